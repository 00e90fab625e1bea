// Vidmodo: picks the full-screen mode for Zoetropica without starting the
// simulation. It shows the display-mode dialog, whose OK writes the settings
// file into the working directory, and ends; it has no window of its own.
#define SDL_MAIN_HANDLED
#include "display_mode_dialog.h"
#include "window.h"

#include <SDL.h>

#include <cstdio>

int main()
{
    SDL_SetMainReady();
    const int code = RunDisplayModeDialog(DisplayModeDialogKind::Tool, nullptr);
    if (code < 0) {
        std::fprintf(stderr, "Vidmodo: cannot show the display-mode dialog: %s\n", PlatformLastError());
        return 1;
    }
    // The display connection closes with the process, as in Zoetropica.
    return 0;
}
