/*
 * Reports the modes of display 0 through SDL and moves a window into and out of full screen. The
 * queries start SDL's video subsystem themselves when it is not running, so they work before a
 * window exists. Entering full screen builds the mode list anew, looks for an exact match and
 * hands SDL that entry; nothing is kept between calls.
 */
#include "display_modes.h"

#include "window.h"

#include <SDL.h>

namespace {

bool VideoReady()
{
    // SDL counts the starts of a subsystem, so a running one is left alone and repeated queries
    // add nothing to the count.
    return (SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

std::vector<DisplayMode> PlatformDisplayModes()
{
    std::vector<DisplayMode> modes;
    if (!VideoReady() || SDL_GetNumVideoDisplays() < 1)
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back({mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
    return modes;
}

std::optional<DisplayMode> PlatformDesktopDisplayMode()
{
    SDL_DisplayMode mode;
    if (!VideoReady() || SDL_GetNumVideoDisplays() < 1 || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return std::nullopt;
    return DisplayMode{mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format))};
}

int FindExactDisplayMode(const std::vector<DisplayMode>& modes, int width, int height)
{
    for (size_t i = 0; i < modes.size(); ++i) {
        if (modes[i].width == width && modes[i].height == height)
            return static_cast<int>(i);
    }
    return -1;
}

bool PlatformEnterFullscreen(PlatformWindow& window, int width, int height)
{
    if (window.window == nullptr)
        return false;
    const int index = FindExactDisplayMode(PlatformDisplayModes(), width, height);
    if (index < 0) {
        SDL_SetError("the display has no %d x %d mode", width, height);
        return false;
    }
    SDL_DisplayMode mode;
    // SDL uses a window's display mode for real full screen only, so it must be set before the
    // switch below.
    if (SDL_GetDisplayMode(0, index, &mode) != 0 || SDL_SetWindowDisplayMode(window.window, &mode) != 0)
        return false;
    SDL_SetWindowSize(window.window, width, height);
    SDL_ShowWindow(window.window);
    if (SDL_SetWindowFullscreen(window.window, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    return (SDL_GetWindowFlags(window.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool PlatformShowOnDesktop(PlatformWindow& window)
{
    if (window.window == nullptr)
        return false;
    SDL_ShowWindow(window.window);
    return SDL_SetWindowFullscreen(window.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void PlatformLeaveFullscreen(PlatformWindow& window)
{
    if (window.window != nullptr)
        SDL_SetWindowFullscreen(window.window, 0);
}
