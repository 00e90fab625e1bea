// Vidmodo: picks the full-screen mode for Zoetropica without starting the
// simulation. It shows the display-mode dialog, whose OK writes the settings
// file into the working directory, and ends; it has no window of its own.
#include "build_info.h"
#include "display_mode_dialog.h"
#include "events.h"
#include "window.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(VersionText("Vidmodo").c_str(), stdout);
        return 0;
    }
    // A logout or `kill` ends the dialog as Cancel; nothing is written.
    PlatformCatchEndSignals();
    std::string problem;
    if (!PlatformOpenDisplay(problem)) {
        std::fprintf(stderr, "Vidmodo: no display (%s)\n", problem.c_str());
        return 1;
    }
    const int code = RunDisplayModeDialog(DisplayModeDialogKind::Tool, nullptr);
    if (code < 0) {
        std::fprintf(stderr, "Vidmodo: cannot show the display-mode dialog: %s\n", PlatformLastError());
        return 1;
    }
    // The display connection closes with the process, as in Zoetropica.
    return 0;
}
