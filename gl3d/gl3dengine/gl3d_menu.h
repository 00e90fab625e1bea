#pragma once
// A window that holds a row (horizontal) or a column (vertical, the first
// item at the bottom) of text buttons. The items are laid out from the
// menu's rectangle and its font's character width and height each time the
// menu is drawn, so they follow the menu while it slides. The menu owns and
// deletes its items.

#include "gl3d_window.h"

#include <cstddef>
#include <vector>

class GL3DButton;

// Where an item goes, from the menu's rectangle, the previous item (none for
// the first), the length of its caption and the menu font's metrics.
GL2DRect LayoutMenuItem(const GL2DRect& menu, bool horizontal, const GL2DRect* previous,
                        size_t captionLength, float charWidth, float fontHeight);

class GL3DMenu : public GL3DWindow {
public:
    GL3DMenu(int menuId, int left, int top, int right, int bottom, const char* picturePath,
             int capacity);
    ~GL3DMenu() override;

    // Takes the button (gives it the menu's font and lays it out) when there
    // is room and answers true; a full menu, or no button, answers false and
    // the caller keeps it.
    bool AddItem(GL3DButton* button);
    // The answer of the first item that takes the point (a button toggles its
    // own menu), else -1; a menu without items answers its own id when the
    // point lies inside it.
    int HitTest(int x, int y);
    // The menu as a window, then its items laid out again and drawn, while
    // the menu itself is drawn.
    void Draw();
    // Lays the items out with these font metrics.
    void LayoutItems(float charWidth, float fontHeight);

    int Capacity() const { return static_cast<int>(items.size()); }

    std::vector<GL3DButton*> items; // capacity slots, the first itemCount filled
    int itemCount = 0;
    bool horizontal = true;

private:
    // Lays the items out with the metrics of the menu's font.
    void LayoutItemsInMenuFont();
};
