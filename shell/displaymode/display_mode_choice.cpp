/*
 * Turns display modes into text entries, picks the one a list opens with, and parses an entry or
 * saves it. The text from DisplayModeEntry is what the list holds, the desktop lookup compares and
 * the settings file stores, so a change to its form must be matched in ParseModeEntry.
 */
#include "display_mode_choice.h"

#include "safe_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>

std::string DisplayModeEntry(const DisplayMode& mode)
{
    return std::to_string(mode.width) + ", " + std::to_string(mode.height) + ", " + std::to_string(mode.bitsPerPixel);
}

std::vector<std::string> DisplayModeEntries(const std::vector<DisplayMode>& modes)
{
    std::vector<std::string> entries;
    for (const DisplayMode& mode : modes) {
        if (mode.width >= 800 && mode.bitsPerPixel >= 8)
            entries.push_back(DisplayModeEntry(mode));
    }
    // std::unique drops only neighbouring equals, so the sort has to come first.
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

int InitialModeSelection(const std::vector<std::string>& entries, const std::optional<DisplayMode>& desktop)
{
    if (entries.empty())
        return -1;
    if (desktop) {
        // A desktop mode that the list's filter left out, such as one 640 wide, is not found and
        // falls to entry 0.
        const auto found = std::find(entries.begin(), entries.end(), DisplayModeEntry(*desktop));
        if (found != entries.end())
            return static_cast<int>(found - entries.begin());
    }
    return 0;
}

int ReadDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so the long long itself cannot overflow however long the text
        // is.
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

ScreenMode ParseModeEntry(std::string_view entry)
{
    ScreenMode mode;
    // In "800, 600, 32" the commas are at 3 and 8, and ReadDecimal skips the blank after each.
    // With one comma the height takes the rest and the depth stays 0.
    const size_t first = entry.find(',');
    const size_t second = first == std::string_view::npos ? first : entry.find(',', first + 1);
    mode.width = ReadDecimal(entry.substr(0, first));
    if (first != std::string_view::npos)
        mode.height = ReadDecimal(entry.substr(first + 1, second - first - 1));
    if (second != std::string_view::npos)
        mode.depth = ReadDecimal(entry.substr(second + 1));
    return mode;
}

std::string SettingsFileText(std::string_view entry)
{
    std::string text = "D";
    text += entry;
    text += ';';
    return text;
}

bool WriteSettingsFile(std::string_view entry)
{
    const std::string text = SettingsFileText(entry);
    return WriteFileReplacing(kSettingsFileName, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
