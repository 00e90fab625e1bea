#pragma once
// The opaque objects of a frame gathered into a few draw calls. A software
// OpenGL pays for every draw call and every change of texture, colour or
// program, far more than for the triangles themselves when models are
// small; so the scene asks each opaque object to add its triangles, placed
// in the world, to a bucket of its kind of surface (texture, two-sided or
// not, program), and draws each bucket once at the end of the pass. The
// picture is the one the objects would draw themselves: the same
// triangles, textures and colours, depth-tested.
//
// An object that needs more than that (several textures, a cube map, a
// motion of its own, an opacity texture) keeps drawing itself.
//
// Most of a frame is what the last one was: a bucket keeps its vertices in
// a buffer object from frame to frame and writes again only those of
// objects that moved or changed (and of everything after an object whose
// number of vertices changed), sending the driver just that part.

#include <cstddef>
#include <cstdint>
#include <vector>

struct VA;

// A vertex program that a bucket is drawn with, around its draw call. Its
// vertices carry, in their second texture coordinates, the point in the
// object's own coordinates (x, y, z) and one number of the object's (w).
class GL3DBatchProgram {
public:
    virtual void Begin() = 0;
    virtual void End() = 0;

protected:
    ~GL3DBatchProgram() = default;
};

// An object's placement: translation, then rotations about x, y and z in
// degrees, as the object draws itself.
struct GL3DPlacement {
    double m[3][4];

    bool operator==(const GL3DPlacement&) const = default;

    static GL3DPlacement Of(const double position[3], const double rotation[3]);
    GL3DPlacement Then(const GL3DPlacement& inner) const;
    static GL3DPlacement RotationY(double degrees);
    static GL3DPlacement Scale(double x, double y, double z);
    void Apply(const double in[3], float out[3]) const;
};

class GL3DBatch {
public:
    struct Vertex {
        float position[3];
        float texCoord[2];
        uint8_t colour[4];
        float own[4]; // for a program: the point in the object's coordinates, and its number
    };

    // Adds the triangles of a model level. texture 0 draws the flat colour;
    // a program is given the object's own coordinates and that number.
    void AddModel(const VA& geometry, int triangleCount, const GL3DPlacement& placement, int texture,
                  const float colour[3], bool twoSided, GL3DBatchProgram* program = nullptr,
                  float programValue = 0);
    // Adds a billboard: the triangle (1, 0) -> (0.5, 0, 0), (0.5, 1) -> (0, 1, 0),
    // (0, 0) -> (-0.5, 0, 0) placed by the matrix.
    void AddBillboard(const GL3DPlacement& placement, int texture, const float colour[3]);

    GL3DBatch() = default;
    ~GL3DBatch();
    GL3DBatch(const GL3DBatch&) = delete;
    GL3DBatch& operator=(const GL3DBatch&) = delete;

    // Draws every bucket and empties them for the next frame (keeping their
    // memory and what they drew).
    void Flush();
    bool Empty() const;
    // Draw calls of the last Flush.
    int LastDrawCalls() const { return lastDrawCalls_; }

    // The most vertices one draw of a bucket takes; longer buckets are drawn
    // in pieces this long.
    static constexpr int kPieceVertices = 384;

private:
    // What one AddModel or AddBillboard asked for: the same again means the
    // same vertices.
    struct Item {
        const VA* geometry; // nullptr: a billboard
        size_t vertexCount;
        GL3DPlacement placement;
        uint8_t colour[4];
        float programValue;
        bool operator==(const Item&) const = default;
    };
    struct Bucket {
        int texture;
        bool twoSided;
        GL3DBatchProgram* program;
        std::vector<Vertex> vertices; // this frame's first `filled`, then old ones
        std::vector<Item> items;      // this frame's first `added`, then the last frame's
        size_t filled = 0;
        size_t added = 0;
        size_t changedFrom = 0; // the vertices written anew this frame
        size_t changedTo = 0;
        unsigned buffer = 0;
        size_t bufferVertices = 0;
    };
    Bucket& BucketFor(int texture, bool twoSided, GL3DBatchProgram* program);
    // Where the item's vertices go, or nullptr when the item is the one
    // that was there in the last frame and its vertices still stand.
    Vertex* Place(Bucket& bucket, const Item& item);
    // Brings the bucket's buffer up to date and binds it; answers the
    // address its vertex arrays start at (0: the buffer's start).
    uintptr_t Upload(Bucket& bucket);
    void DrawInPieces(size_t vertices);

    std::vector<Bucket> buckets_;
    std::vector<int> pieceFirsts_;
    std::vector<int> pieceCounts_;
    bool extensionsLoaded_ = false;
    bool buffers_ = false; // whether buckets keep their vertices in buffer objects
    int lastDrawCalls_ = 0;
};
