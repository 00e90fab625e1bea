#pragma once
#include "display_modes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The full-screen mode the user picks, the list the choice is made from and
// the settings file that keeps it ("D", width, ", ", height, ", ", depth,
// ";"), shared by the main program and the display-mode tool.

inline constexpr const char* kSettingsFileName = "Vidmodo.txt";

struct ScreenMode {
    int width = 0;
    int height = 0;
    int depth = 0;
};

// An entry's text: width + ", " + height + ", " + depth.
std::string DisplayModeEntry(const DisplayMode& mode);

// The list entries for `modes`: only modes at least 800 pixels wide with at
// least 8 bits per pixel, each as width + ", " + height + ", " + depth, in
// text order (so "1024, 768, 32" comes before "800, 600, 32"). Modes that
// differ only in their refresh rate give the same text; it is listed once.
std::vector<std::string> DisplayModeEntries(const std::vector<DisplayMode>& modes);

// The entry the list opens with: the desktop's current mode when the list
// has it, else the first entry; -1 for an empty list. So OK at once keeps the
// mode the screen is in, and never asks for a mode the display lacks.
int InitialModeSelection(const std::vector<std::string>& entries, const std::optional<DisplayMode>& desktop);

// A decimal number as the settings are written: leading blanks are skipped,
// reading stops at the first non-digit, no digits give 0 (values too large
// for an int give the largest int).
int ReadDecimal(std::string_view text);

// Splits an entry at its two commas: width, height, the rest the depth.
ScreenMode ParseModeEntry(std::string_view entry);

// The settings file's content for an entry: "D" + entry + ";", no line break.
std::string SettingsFileText(std::string_view entry);

// Writes the settings file in the working directory, beside it first and
// then renamed over it; false when it cannot be written (the file is then as
// it was).
bool WriteSettingsFile(std::string_view entry);
