/*
 * Decides how the main window opens from the stored display settings. The settings text is read
 * and parsed into a mode, and the caller's chooser steps in when parsing fails. The mode is then
 * looked up among the display's modes, which gives either a full-screen plan or a window with a
 * notice.
 */
#include "screen_mode_file.h"

#include <cstdio>
#include <string>

std::optional<ScreenMode> ParseScreenModeFile(std::string_view text)
{
    if (text.empty() || text.front() != 'D')
        return std::nullopt;
    size_t position = 1;
    int fields[3] = {};
    const char delimiters[3] = {',', ',', ';'};
    for (int i = 0; i < 3; ++i) {
        const size_t end = text.find(delimiters[i], position);
        // For "D800,600,16;" the first pass finds the comma at 4, takes the three characters from
        // 1 and goes on at 5. A field of 199 characters passes, one of 200 is refused.
        if (end == std::string_view::npos || end - position > kMaxSettingsFieldLength)
            return std::nullopt;
        fields[i] = ReadDecimal(text.substr(position, end - position));
        position = end + 1;
    }
    return ScreenMode{fields[0], fields[1], fields[2]};
}

void ReadScreenModeFile(ScreenMode& mode, const std::function<void(ScreenMode&)>& choose)
{
    std::string text;
    if (std::FILE* file = std::fopen(kSettingsFileName, "r")) {
        // A valid file ends within three full fields; more is never needed.
        char buffer[4 * (kMaxSettingsFieldLength + 1)];
        text.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    // A file that could not be opened leaves the text empty, which the parser refuses, so both
    // failures end in the chooser.
    if (const std::optional<ScreenMode> stored = ParseScreenModeFile(text))
        mode = *stored;
    else
        choose(mode);
}

std::string WindowedNotice(const ScreenMode& chosen, int width, int height)
{
    return "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card.\n"
           "Full screen at " + std::to_string(chosen.width) + " x " + std::to_string(chosen.height) +
           " is not possible here: Zoetropica runs\nin a window of the desktop's size, " + std::to_string(width) +
           " x " + std::to_string(height) + ".\nRun Vidmodo to choose another mode.";
}

ScreenPlan PlanScreen(const ScreenMode& chosen, const std::vector<DisplayMode>& modes,
                      const std::optional<DisplayMode>& desktop)
{
    // Only width and height are matched; the depth plays no part in the plan.
    if (FindExactDisplayMode(modes, chosen.width, chosen.height) >= 0)
        return {chosen.width, chosen.height, true, {}};
    ScreenPlan plan{chosen.width, chosen.height, false, {}};
    if (desktop) {
        plan.width = desktop->width;
        plan.height = desktop->height;
    }
    plan.notice = WindowedNotice(chosen, plan.width, plan.height);
    return plan;
}
