/*
 * Keeps a view's windows, menus and buttons in fixed slots and passes drawing, resizes and presses
 * on to them. Empty slots are skipped throughout, so a slot may be cleared at any time between
 * calls and is filled again by a later add. An element must be taken out of its slot before it is
 * deleted if the interface is still in use.
 */
#include "gl3d_interface.h"

#include "texture_mgr.h"

#include <GL/gl.h>

namespace {

template <typename Element, size_t N>
int PutInFirstEmptySlot(std::array<Element*, N>& slots, Element* element)
{
    if (element == nullptr)
        return -1;
    // There is no check for duplicates: an element added twice takes two slots and is drawn twice.
    for (size_t i = 0; i < N; ++i)
        if (slots[i] == nullptr) {
            slots[i] = element;
            return static_cast<int>(i);
        }
    return -1;
}

// The first answer other than -1 of the filled slots, in slot order.
template <typename Element, size_t N, typename Ask>
int FirstAnswer(const std::array<Element*, N>& slots, Ask ask)
{
    for (Element* element : slots)
        if (element != nullptr) {
            // Asking can have effects, as a pressed button toggles its menu, so the search stops
            // at the first answer. An element whose id is -1 cannot end it.
            const int answer = ask(*element);
            if (answer != -1)
                return answer;
        }
    return -1;
}

} // namespace

GL3DInterface::GL3DInterface()
{
    if (TextureMgr::GetSingletonPtr() == nullptr)
        new TextureMgr();
    windowPicture =
        TextureMgr::GetSingleton().LoadTextureAuto("Window.bmp", true, GL_NEAREST, GL_NEAREST, GL_CLAMP);
}

GL3DInterface::~GL3DInterface() = default;

int GL3DInterface::AddWindow(GL3DWindow* window)
{
    return PutInFirstEmptySlot(windows, window);
}

int GL3DInterface::AddMenu(GL3DMenu* menu)
{
    return PutInFirstEmptySlot(menus, menu);
}

int GL3DInterface::AddButton(GL3DButton* button)
{
    return PutInFirstEmptySlot(buttons, button);
}

void GL3DInterface::Draw(float /*frameTime*/)
{
    // The pass lasts as long as this named object, so it has to be declared before the first
    // element is drawn and stay in scope until the last.
    const GL2DPass pass;
    for (GL3DWindow* window : windows)
        if (window != nullptr)
            window->Draw();
    for (GL3DMenu* menu : menus)
        if (menu != nullptr)
            menu->Draw();
    for (GL3DButton* button : buttons)
        if (button != nullptr)
            button->Draw();
}

void GL3DInterface::OnResize(int width, int height)
{
    for (GL3DWindow* window : windows)
        if (window != nullptr)
            window->OnResize(width, height);
    for (GL3DMenu* menu : menus)
        if (menu != nullptr)
            menu->OnResize(width, height);
}

int GL3DInterface::HitTest(int x, int y)
{
    // Windows answer by their rectangle alone, even one that is a menu.
    int answer = FirstAnswer(windows, [&](GL3DWindow& window) { return window.GL2DObject::HitTest(x, y); });
    // Menus are asked only when no window answered, and buttons only when no menu did, so a press
    // toggles nothing behind an earlier answer.
    if (answer == -1)
        answer = FirstAnswer(menus, [&](GL3DMenu& menu) { return menu.HitTest(x, y); });
    if (answer == -1)
        answer = FirstAnswer(buttons, [&](GL3DButton& button) { return button.HitTest(x, y); });
    return answer;
}
