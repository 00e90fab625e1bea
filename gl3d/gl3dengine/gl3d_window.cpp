/*
 * Places, slides and draws the textured panels of the 2D interface. Heights count upward from the
 * viewport's bottom, so a rectangle's top is the larger number. Show picks the open or closed
 * rectangle as the target, and Draw moves rect toward it by SlideStep until arrived is set.
 * SetClosedRect works from the present rect, so the window should be placed by SetOpenRect or
 * Anchor first.
 */
#include "gl3d_window.h"

#include "texture_mgr.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

bool AnchorRect(const GL2DRect& size, int mode, float scale, const GL2DViewport& viewport,
                GL2DRect& placed)
{
    // Sizes are read before placed is written, so both may be the same rectangle, as in Anchor.
    const int w = size.Width(), h = size.Height();
    const int W = viewport.width, H = viewport.height;
    switch (mode) {
    case kAnchorRightCentred: {
        // With height 600, scale 0.5 and h 100 the centre is 300, giving top 350 and bottom 250.
        // An odd h loses a pixel, since h / 2 is rounded down twice.
        const float centre = static_cast<float>(H) * scale;
        placed = {W - w, static_cast<int>(centre + static_cast<float>(h / 2)), W,
                  static_cast<int>(centre - static_cast<float>(h / 2))};
        return true;
    }
    case kAnchorBottomRight: placed = {W - w, h, W, 0}; return true;
    case kAnchorBottomLeft: placed = {0, h, w, 0}; return true;
    case kAnchorTopRight: placed = {W - w, H, W, H - h}; return true;
    case kAnchorTopLeft: placed = {0, H, w, H - h}; return true;
    default: return false;
    }
}

// Only one axis changes: a window 100 high closed downward gets top 0 and bottom -100.
GL2DRect ClosedRect(const GL2DRect& rect, int direction, const GL2DViewport& viewport)
{
    const int w = rect.Width(), h = rect.Height();
    GL2DRect closed = rect;
    switch (direction) {
    case kCloseUp: closed.bottom = viewport.height; closed.top = viewport.height + h; break;
    case kCloseDown: closed.top = 0; closed.bottom = -h; break;
    case kCloseRight: closed.left = viewport.width; closed.right = viewport.width + w; break;
    case kCloseLeft: closed.right = 0; closed.left = -w; break;
    default: break;
    }
    return closed;
}

namespace {

// May step past the target; SlideStep's snap corrects that.
void StepToward(int& edge, int target, int step)
{
    if (edge < target)
        edge += step;
    else if (edge > target)
        edge -= step;
}

} // namespace

bool SlideStep(GL2DRect& rect, const GL2DRect& target, int stepX, int stepY)
{
    // A step below one pixel would never arrive.
    stepX = std::max(stepX, 1);
    stepY = std::max(stepY, 1);
    StepToward(rect.bottom, target.bottom, stepY);
    StepToward(rect.top, target.top, stepY);
    StepToward(rect.right, target.right, stepX);
    StepToward(rect.left, target.left, stepX);
    // Bottom decides for top too, which suits rectangles of equal size. From 40 away with step 15
    // the distance goes 25, then 10, and snaps.
    if (std::abs(rect.bottom - target.bottom) < stepY) {
        rect.bottom = target.bottom;
        rect.top = target.top;
    }
    if (std::abs(rect.right - target.right) < stepX) {
        rect.right = target.right;
        rect.left = target.left;
    }
    return rect == target;
}

GL3DWindow::GL3DWindow(int windowId, int left, int top, int right, int bottom,
                       const char* picturePath)
    : GL2DObject(windowId, {left, top, right, bottom})
{
    // Until SetClosedRect is called, the window closes where it stands.
    closedRect = rect;
    openRect = rect;
    quadList = glGenLists(1);
    glNewList(quadList, GL_COMPILE);
    glColor3f(0, 0, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glEndList();
    if (picturePath != nullptr) {
        if (TextureMgr::GetSingletonPtr() == nullptr)
            new TextureMgr();
        picture = TextureMgr::GetSingleton().LoadTextureAuto(picturePath, true, GL_LINEAR,
                                                             GL_LINEAR, GL_CLAMP);
    }
}

GL3DWindow::~GL3DWindow()
{
    if (quadList != 0)
        glDeleteLists(quadList, 1);
}

void GL3DWindow::SetOpenRect(int left, int top, int right, int bottom)
{
    rect = {left, top, right, bottom};
    openRect = rect;
}

void GL3DWindow::Anchor(int left, int top, int right, int bottom, int mode, float scale)
{
    rect = {left, top, right, bottom};
    // An unknown mode leaves the earlier anchor code in place.
    if (AnchorRect(rect, mode, scale, ReadViewport(), rect))
        anchor = mode;
    openRect = rect;
}

void GL3DWindow::SetClosedRect(int direction)
{
    closedRect = ClosedRect(rect, direction, ReadViewport());
}

void GL3DWindow::Show(bool show)
{
    if (!slides) {
        visible = show;
        // Without sliding, rect jumps at once and arrived is not touched.
        rect = show ? openRect : closedRect;
    } else if (show != visible) {
        visible = show;
        arrived = false;
    }
}

void GL3DWindow::OnResize(int width, int height)
{
    const GL2DViewport resized{0, 0, width, height};
    const bool atRestShown = visible && (arrived || !slides);
    // A sliding or hidden window has only its target moved, so Draw or Show brings rect there
    // later.
    GL2DRect& follower = atRestShown ? rect : openRect;
    if (anchor == kAnchorBottomRight)
        AnchorRect(follower, kAnchorBottomRight, 0, resized, follower);
    if (atRestShown)
        openRect = rect;
}

void GL3DWindow::Draw()
{
    if (slides && !arrived)
        arrived = SlideStep(rect, visible ? openRect : closedRect, slideStepX, slideStepY);
    // Tested after the step, so a closing window is no longer drawn in the frame it arrives.
    if (IsDrawn())
        DrawPanel();
}

void GL3DWindow::DrawPanel() const
{
    glPushMatrix();
    glTranslatef(static_cast<float>(rect.left), static_cast<float>(rect.bottom), 0);
    // The unit square is scaled first and then moved, as OpenGL applies the last transform first.
    glScalef(static_cast<float>(rect.Width()), static_cast<float>(rect.Height()), 0);
    if (TextureMgr* textures = TextureMgr::GetSingletonPtr())
        textures->Bind(picture);
    glEnable(GL_BLEND);
    glCallList(quadList);
    glDisable(GL_BLEND);
    glPopMatrix();
}
