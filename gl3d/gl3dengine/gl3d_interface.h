#pragma once
// The 2D interface of one view: slots for its windows, menus and buttons,
// drawn in one orthographic pass over the 3D scene, told of window resizes,
// and asked what lies under the mouse. The slots only point at the
// elements: whoever creates an element deletes it, after the interface.

#include "gl3d_button.h"
#include "gl3d_menu.h"
#include "gl3d_window.h"

#include <array>

class GL3DInterface {
public:
    static constexpr int kMenuSlots = 5;
    static constexpr int kWindowSlots = 10;
    static constexpr int kButtonSlots = 5;

    // Loads "Window.bmp" with its opacity picture. Needs a current OpenGL
    // context.
    GL3DInterface();
    virtual ~GL3DInterface();
    GL3DInterface(const GL3DInterface&) = delete;
    GL3DInterface& operator=(const GL3DInterface&) = delete;

    // The element goes into the first empty slot; the answer is that slot,
    // or -1 when all are taken (or there is no element).
    int AddWindow(GL3DWindow* window);
    int AddMenu(GL3DMenu* menu);
    int AddButton(GL3DButton* button);
    // The 2D pass: windows, then menus, then buttons, in slot order, over
    // whatever is drawn, with lighting, depth state and both matrices as
    // they were afterwards. The frame time is not used.
    void Draw(float frameTime);
    // Every window and menu learns the new size; buttons need not.
    void OnResize(int width, int height);
    // The id of the first window (by its rectangle alone), menu or button
    // that takes the point, in that order; -1 when none does.
    int HitTest(int x, int y);

    std::array<GL3DMenu*, kMenuSlots> menus{};
    std::array<GL3DWindow*, kWindowSlots> windows{};
    std::array<GL3DButton*, kButtonSlots> buttons{};
    int windowPicture = 0; // "Window.bmp": loaded, not drawn
};
