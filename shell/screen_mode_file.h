#pragma once
#include "display_mode_choice.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading the settings file at start-up: "D", then width up to a comma,
// height up to the next comma and depth up to a semicolon, each a decimal
// number read as ReadDecimal does.

// The longest field the reader takes (it reads into a 200-character buffer
// with its terminator).
constexpr size_t kMaxSettingsFieldLength = 199;

// The mode the settings hold, or nothing when they are not a whole settings
// text: the first character is not "D", the text ends before the semicolon,
// or a field is longer than kMaxSettingsFieldLength. Whatever follows the
// semicolon is not read.
std::optional<ScreenMode> ParseScreenModeFile(std::string_view text);

// Fills `mode` from the settings file in the working directory. When the file
// is missing or not valid, `choose` is asked instead (the display-mode
// dialog), which leaves `mode` as it was if the user cancels.
void ReadScreenModeFile(ScreenMode& mode, const std::function<void(ScreenMode&)>& choose);

// How the main window shows the chosen mode: full screen in it when the
// display has it; otherwise, rather than not at all, as a window of the
// desktop's size (of the chosen size when the desktop's is not known), with
// a notice that says so and names the tool that chooses another mode.
struct ScreenPlan {
    int width = 0;
    int height = 0;
    bool fullScreen = true;
    std::string notice; // empty for full screen
};
ScreenPlan PlanScreen(const ScreenMode& chosen, const std::vector<DisplayMode>& modes,
                      const std::optional<DisplayMode>& desktop);
// The notice of a window in place of full screen at the chosen mode.
std::string WindowedNotice(const ScreenMode& chosen, int width, int height);
