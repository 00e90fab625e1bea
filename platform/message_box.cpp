#include "message_box.h"

#include <SDL.h>

#include <cstdio>

namespace {
MessageBoxHook hook;
}

void SetMessageBoxHook(MessageBoxHook newHook)
{
    hook = std::move(newHook);
}

void PlatformMessageBox(const std::string& caption, const std::string& text)
{
    if (hook) {
        hook(caption, text);
        return;
    }
    // Owned by the window being drawn (a dialog, or the main window), so it
    // stays above it.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.c_str(), text.c_str(),
                                 SDL_GL_GetCurrentWindow()) != 0)
        std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}
