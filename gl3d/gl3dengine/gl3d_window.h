#pragma once
// A textured panel of the 2D interface (the map window, the information
// panel, the title bar, and the base of every menu). Its picture is loaded
// with its opacity picture, so its edges can be soft. A window rests at its
// open rectangle when shown and at its closed rectangle when hidden; with
// sliding on, Show only sets the target and each Draw moves it a step.
//
// The placement rules are plain functions of a viewport, so they can be
// checked without a window; the members read the current viewport.

#include "gl2d_object.h"

// Placement codes of Anchor (also kept in GL3DWindow::anchor).
enum GL2DAnchor : int {
    kAnchorNone = 0,
    kAnchorRightCentred = 3, // right edge on the viewport's, centred at height x scale
    kAnchorBottomRight = 5,
    kAnchorBottomLeft = 6,
    kAnchorTopRight = 7,
    kAnchorTopLeft = 8,
};

// Directions of SetClosedRect: where a hidden window rests, off the viewport.
enum GL2DCloseDirection : int {
    kCloseUp = 1,
    kCloseDown = 2,
    kCloseRight = 3,
    kCloseLeft = 4,
};

// A rectangle of size's width and height placed against the viewport by an
// anchor code; false, with placed left alone, for a code that is not one.
bool AnchorRect(const GL2DRect& size, int mode, float scale, const GL2DViewport& viewport,
                GL2DRect& placed);

// rect moved just off the viewport in that direction; any other direction
// gives rect itself.
GL2DRect ClosedRect(const GL2DRect& rect, int direction, const GL2DViewport& viewport);

// One frame of a slide: each edge moves a step toward target (bottom and top
// by stepY, right and left by stepX), then snaps onto it once less than a
// step remains. True when rect has reached target.
bool SlideStep(GL2DRect& rect, const GL2DRect& target, int stepX, int stepY);

class GL3DWindow : public GL2DObject {
public:
    static constexpr int kSlideStep = 15;

    // Builds the unit-square display list, loads the picture (with its "_o"
    // opacity picture; no path, no picture) and rests open at the rectangle.
    // Needs a current OpenGL context.
    GL3DWindow(int windowId, int left, int top, int right, int bottom, const char* picturePath);
    ~GL3DWindow() override;
    GL3DWindow(const GL3DWindow&) = delete;
    GL3DWindow& operator=(const GL3DWindow&) = delete;

    // Sets both rect and openRect.
    void SetOpenRect(int left, int top, int right, int bottom);
    // Takes the size of the rectangle and places the window against the
    // current viewport by mode (see GL2DAnchor); any other mode keeps the
    // rectangle as given. The result becomes the open rectangle.
    void Anchor(int left, int top, int right, int bottom, int mode, float scale);
    // The closed rectangle becomes rect moved off the viewport (see
    // GL2DCloseDirection); any other direction closes it where it is.
    void SetClosedRect(int direction);
    // Without sliding: jumps to the open or closed rectangle. With sliding:
    // a change starts a slide that Draw carries out.
    void Show(bool show);
    // A window anchored at the bottom right follows that corner. A window at
    // rest and shown takes its rectangle as its open one; a hidden or sliding
    // window keeps its open rectangle (moved with the corner when anchored).
    void OnResize(int width, int height);
    // Moves a sliding window one step, then draws the panel unless the
    // window is hidden and at rest.
    void Draw();

    // Drawn by Draw in its present state: shown, or on its way out.
    bool IsDrawn() const { return slides ? (visible || !arrived) : visible; }

    int picture = 0;      // texture handle
    unsigned quadList = 0; // unit square (0,0)-(1,1), texture coordinates alike
    int fontIndex = 0;    // font of a menu's items
    GL2DRect closedRect;  // where it rests when hidden
    GL2DRect openRect;    // where it rests when shown
    bool arrived = true;  // the slide has reached its target
    int anchor = kAnchorNone;
    int slideStepX = kSlideStep;
    int slideStepY = kSlideStep;
    bool slides = true;

protected:
    // The picture over rect, blended with what is below.
    void DrawPanel() const;
};
