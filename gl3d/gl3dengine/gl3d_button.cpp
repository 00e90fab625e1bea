/*
 * Handles a button's press, drawing and menu placement. A press inside the rectangle flips the
 * menu's visibility, and a press elsewhere is passed on to the menu while it shows. AttachMenu
 * places the menu from the button's current rectangle, so the button has to be laid out before it
 * is called.
 */
#include "gl3d_button.h"

#include "font_mgr.h"
#include "gl3d_menu.h"

#include <cstring>

namespace {

constexpr int kMenuGap = 5; // between a button's top and the bottom of its menu

} // namespace

GL3DButton::GL3DButton(int buttonId, GL3DMenu* opens, const char* text)
    : GL2DObject(buttonId, {}), menu(opens)
{
    SetCaption(text);
}

GL3DButton::~GL3DButton() = default;

void GL3DButton::SetCaption(const char* text)
{
    const size_t length = text != nullptr ? strnlen(text, kCaptionSize - 1) : 0;
    if (length > 0)
        std::memmove(caption, text, length); // the text may be the caption itself
    caption[length] = '\0';
}

void GL3DButton::AttachMenu(GL3DMenu* opens)
{
    menu = opens;
    if (menu == nullptr)
        return;
    // The size is read before SetOpenRect replaces the rectangle. With y growing upwards, a button
    // top of 40 and a menu 200 high give an open menu from 45 to 245.
    const int w = menu->openRect.Width(), h = menu->openRect.Height();
    const int bottom = rect.top + kMenuGap;
    menu->SetOpenRect(rect.left, bottom + h, rect.right + w, bottom);
    menu->SetClosedRect(kCloseDown);
    menu->rect = menu->closedRect;
    menu->visible = false;
    menu->arrived = true;
}

int GL3DButton::HitTest(int x, int y)
{
    if (rect.Contains(x, y)) {
        if (menu != nullptr)
            menu->Show(!menu->visible);
        return id;
    }
    if (menu != nullptr && menu->visible)
        return menu->HitTest(x, y);
    return -1;
}

void GL3DButton::Draw()
{
    if (menu != nullptr)
        menu->Draw();
    if (FontMgr* fonts = FontMgr::GetSingletonPtr())
        fonts->Print(fontIndex, static_cast<float>(rect.left), static_cast<float>(rect.bottom),
                     caption, 1.0f);
}
