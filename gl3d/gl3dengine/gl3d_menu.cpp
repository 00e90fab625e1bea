/*
 * Arranges a menu's buttons in a row or a column inside its rectangle, and draws and asks them in
 * that order. The layout is worked out from the current rectangle, captions and font both when an
 * item is added and at each draw. The menu owns its items and deletes them.
 */
#include "gl3d_menu.h"

#include "font_mgr.h"
#include "gl3d_button.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMargin = 5;       // between the menu's edges and its items
constexpr int kFirstInset = 10;  // before the first item of a row, left of every item of a column
constexpr int kItemPadding = 15; // after a caption, and between items of a row

} // namespace

// Places one item after the previous one. In a row with menu.left 0 and characters 8 wide, a
// caption of 4 spans 10 to 57 (10 + 32 + 15) and the next item starts at 72. In a column with
// menu.bottom 100 and a font 12 high, the first item spans 105 to 117 and the next starts at 122.
GL2DRect LayoutMenuItem(const GL2DRect& menu, bool horizontal, const GL2DRect* previous,
                        size_t captionLength, float charWidth, float fontHeight)
{
    GL2DRect item;
    if (horizontal) {
        item.top = menu.top - kMargin;
        item.bottom = menu.bottom + kMargin;
        item.left = previous != nullptr ? previous->right + kItemPadding : menu.left + kFirstInset;
        item.right = static_cast<int>(static_cast<float>(item.left) +
                                      static_cast<float>(captionLength) * charWidth +
                                      static_cast<float>(kItemPadding));
    } else {
        item.left = menu.left + kFirstInset;
        item.right = menu.right - kMargin;
        item.bottom = previous != nullptr ? previous->top + kMargin : menu.bottom + kMargin;
        item.top = static_cast<int>(static_cast<float>(item.bottom) + fontHeight);
    }
    return item;
}

GL3DMenu::GL3DMenu(int menuId, int left, int top, int right, int bottom, const char* picturePath,
                   int capacity)
    : GL3DWindow(menuId, left, top, right, bottom, picturePath),
      items(static_cast<size_t>(std::max(capacity, 0)), nullptr)
{
}

GL3DMenu::~GL3DMenu()
{
    for (GL3DButton* item : items)
        delete item;
}

bool GL3DMenu::AddItem(GL3DButton* button)
{
    // A refused button stays the caller's to delete; an accepted one belongs to the menu and takes
    // its font.
    if (button == nullptr || itemCount >= Capacity())
        return false;
    button->fontIndex = fontIndex;
    items[static_cast<size_t>(itemCount++)] = button;
    // Laying out now gives the new item a rectangle, so it can be hit before the first draw.
    LayoutItemsInMenuFont();
    return true;
}

int GL3DMenu::HitTest(int x, int y)
{
    const int own = GL2DObject::HitTest(x, y);
    // Without items the menu answers like a plain window. With items only they can answer, and a
    // press on the background between them gives -1.
    if (itemCount == 0)
        return own;
    for (int i = 0; i < itemCount; ++i) {
        const int answer = items[static_cast<size_t>(i)]->HitTest(x, y);
        if (answer != -1)
            return answer;
    }
    return -1;
}

void GL3DMenu::Draw()
{
    GL3DWindow::Draw();
    if (!IsDrawn())
        return;
    // Items hold absolute coordinates, so they are placed again each time to follow a menu that
    // has moved.
    LayoutItemsInMenuFont();
    for (int i = 0; i < itemCount; ++i)
        items[static_cast<size_t>(i)]->Draw();
}

void GL3DMenu::LayoutItems(float charWidth, float fontHeight)
{
    const GL2DRect* previous = nullptr;
    for (int i = 0; i < itemCount; ++i) {
        GL3DButton& item = *items[static_cast<size_t>(i)];
        item.rect = LayoutMenuItem(rect, horizontal, previous, std::strlen(item.caption),
                                   charWidth, fontHeight);
        // The next item is measured from this one's finished rectangle, so the items must be laid
        // out in order.
        previous = &item.rect;
    }
}

void GL3DMenu::LayoutItemsInMenuFont()
{
    const FontMgr* fonts = FontMgr::GetSingletonPtr();
    // The index is checked against the loaded fonts before GetFont is called with it.
    if (fonts != nullptr && fontIndex >= 0 && fontIndex < fonts->Count()) {
        const Font& font = fonts->GetFont(fontIndex);
        LayoutItems(font.charWidth, font.height);
    } else {
        LayoutItems(0, 0); // no such font: the captions take no room
    }
}
