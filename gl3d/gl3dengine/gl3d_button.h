#pragma once
// A text button of the 2D interface, usually an item of a menu, which lays it
// out. A button can open and close a menu of its own: pressing it toggles
// the menu, which then slides up from below the screen to sit above the
// button, and down again. The button does not own that menu.

#include "gl2d_object.h"

class GL3DMenu;

class GL3DButton : public GL2DObject {
public:
    static constexpr int kCaptionSize = 264; // at most 263 characters and a NUL

    // A null caption is an empty one; a longer one is cut to 263 characters.
    GL3DButton(int buttonId, GL3DMenu* opens, const char* text);
    ~GL3DButton() override;

    void SetCaption(const char* text);
    // Puts the menu above the button (its open rectangle) and hides it just
    // below the screen; none detaches the menu.
    void AttachMenu(GL3DMenu* opens);
    // Inside the button: toggles its menu and answers the button's id.
    // Elsewhere: the answer of its menu while that is shown, else -1.
    int HitTest(int x, int y);
    // Its menu first, then the caption at the bottom left corner.
    void Draw();

    char caption[kCaptionSize] = {};
    int fontIndex = 0;
    GL3DMenu* menu = nullptr; // the menu it opens, or none
};
