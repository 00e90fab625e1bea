#pragma once
// Base of every element of the 2D interface drawn over the 3D view: a
// rectangle in window pixels (origin bottom left, y up, held as left, top,
// right, bottom with top >= bottom), whether it is shown, and the number a
// hit test answers with.

struct GL2DRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return top - bottom; }
    // Strictly inside: a point on an edge is outside.
    bool Contains(int x, int y) const { return left < x && x < right && bottom < y && y < top; }
    bool operator==(const GL2DRect&) const = default;
};

// The OpenGL viewport: origin and size in window pixels.
struct GL2DViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The current viewport of the OpenGL context.
GL2DViewport ReadViewport();

// Drawing in window pixels over the 3D scene for the scope's life: lighting
// and depth testing off, an orthographic projection over the viewport and an
// identity model-view; the state, both matrices and the matrix mode as they
// were afterwards. More attribute groups to keep can be named (OpenGL's
// attribute bits).
class GL2DPass {
public:
    explicit GL2DPass(unsigned alsoKeep = 0);
    ~GL2DPass();
    GL2DPass(const GL2DPass&) = delete;
    GL2DPass& operator=(const GL2DPass&) = delete;

    const GL2DViewport& Viewport() const { return viewport_; }

private:
    GL2DViewport viewport_;
};

class GL2DObject {
public:
    GL2DObject() = default;
    GL2DObject(int objectId, const GL2DRect& where) : id(objectId), rect(where) {}
    virtual ~GL2DObject();

    // id when (x, y) lies strictly inside rect, else -1.
    int HitTest(int x, int y) const { return rect.Contains(x, y) ? id : -1; }

    bool visible = true;
    int id = -1;
    GL2DRect rect; // where it is drawn now
};
