#pragma once
#include "display_mode_choice.h"

#include <string>
#include <vector>

// The dialog "Choose Full Screen Display Setting": the entries of the primary
// display's modes, "OK" and "Cancel", and in the main program a "Save
// Settings" box. It opens with the desktop's current mode chosen (see
// InitialModeSelection) and ends with 1 (OK) or 2 (Cancel).

struct DisplayModeForm {
    std::vector<std::string> entries;
    int selected = -1; // index into entries, -1 for none
    bool saveSettings = true;
};

// What OK does. Without a selection nothing changes. With one, the entry
// becomes `*chosen` (when given) and the settings file is written when
// `writeFile`; a message box says so when it cannot be. Always ends the
// dialog with 1.
int DisplayModeOk(const DisplayModeForm& form, bool writeFile, ScreenMode* chosen);

enum class DisplayModeDialogKind {
    MainProgram, // with "Save Settings": the choice applies now, the file keeps it if checked
    Tool,        // without it: OK always writes the file and keeps nothing
};

// Shows the dialog modally for the modes of display 0. Returns its end code,
// or -1 when no window could be shown.
int RunDisplayModeDialog(DisplayModeDialogKind kind, ScreenMode* chosen);
