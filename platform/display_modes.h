#pragma once
#include <optional>
#include <vector>

struct PlatformWindow;

// One display mode of an adapter as the system reports it.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// The modes of display 0, the primary adapter, in the order SDL reports them;
// empty when there is no display.
std::vector<DisplayMode> PlatformDisplayModes();

// The mode the desktop of display 0 is in now; nothing without a display.
std::optional<DisplayMode> PlatformDesktopDisplayMode();

// The mode of `modes` that is exactly width x height (the first one reported,
// which SDL lists with the highest refresh rate), or -1. Full screen is only
// ever switched to a mode the display really has, never to a nearby one.
int FindExactDisplayMode(const std::vector<DisplayMode>& modes, int width, int height);

// Switches `window` to full screen in the display's width x height mode,
// showing it if it is hidden; false (window left as it was) when the display
// has no such mode or the switch fails. The system undoes the change when the
// program ends.
bool PlatformEnterFullscreen(PlatformWindow& window, int width, int height);
// Shows `window` over the whole desktop without changing the display's mode
// (the desktop's own full screen), resized to the desktop; false when that
// fails (the window is then shown as it is).
bool PlatformShowOnDesktop(PlatformWindow& window);
// Back to the desktop mode (a no-op for a window that is not full screen).
void PlatformLeaveFullscreen(PlatformWindow& window);
