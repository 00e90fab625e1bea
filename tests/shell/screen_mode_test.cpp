// The display-mode list, the settings file and its reading at start-up.
#include "display_mode_dialog.h"
#include "main_loop.h"
#include "message_box.h"
#include "screen_mode_file.h"
#include "temp_dir.h"

#include <filesystem>

namespace {

// Follows a display mode from the list the user picks from to the screen the program opens. Modes
// become text entries, the chosen entry goes to Vidmodo.txt and into a ScreenMode, and at start-up
// the file is parsed back, with the dialog asked when that fails. The last test checks how the
// mode is matched against the display's modes to give full screen or a window. The tests on the
// file share a temporary folder fixture.
struct EntriesCase {
    const char* name;
    std::vector<DisplayMode> modes;
    std::vector<std::string> entries;
};

// GoogleTest finds this by argument type and shows the case's name in its messages instead of the
// struct's bytes.
void PrintTo(const EntriesCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModeEntries : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(ModeEntries, KeepWideEnoughModesInTextOrderOnce)
{
    EXPECT_EQ(DisplayModeEntries(GetParam().modes), GetParam().entries);
}

// Order is that of the text, not of the numbers: "1280, 1024, 32" comes before "800, 600, 32"
// because '1' sorts before '8'. The mode given twice is listed once, and 1600 x 1200 is dropped
// for its depth of 4 although it is wide enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeEntries,
    ::testing::Values(
        EntriesCase{"NarrowModesLeftOut",
                    {{640, 480, 16}, {640, 480, 32}, {800, 600, 16}, {800, 600, 32}},
                    {"800, 600, 16", "800, 600, 32"}},
        EntriesCase{"TextOrderAndRefreshRatesMerged",
                    {{800, 600, 32}, {1280, 1024, 32}, {1024, 768, 32}, {1280, 1024, 32}, {1600, 1200, 4}},
                    {"1024, 768, 32", "1280, 1024, 32", "800, 600, 32"}},
        EntriesCase{"NoDisplay", {}, {}}),
    [](const ::testing::TestParamInfo<EntriesCase>& info) { return std::string(info.param.name); });

// The desktop's mode must match an entry in width, height and depth; otherwise index 0 is chosen,
// and -1 when the list is empty.
TEST(ModeEntries, OpenWithTheDesktopModeChosenElseTheFirst)
{
    const std::vector<std::string> entries = {"1024, 768, 32", "1280, 1024, 24", "800, 600, 32"};
    const struct {
        std::optional<DisplayMode> desktop;
        int selected;
    } table[] = {
        {DisplayMode{1280, 1024, 24}, 1},
        {DisplayMode{800, 600, 32}, 2},
        {DisplayMode{1280, 1024, 32}, 0}, // a depth the list lacks
        {DisplayMode{640, 480, 32}, 0},   // too narrow to be listed
        {std::nullopt, 0},                // the desktop's mode is not known
    };
    for (const auto& row : table)
        EXPECT_EQ(InitialModeSelection(entries, row.desktop), row.selected)
            << (row.desktop ? DisplayModeEntry(*row.desktop) : "none");
    EXPECT_EQ(InitialModeSelection({}, DisplayMode{1280, 1024, 24}), -1); // no display: nothing to choose
}

// The mode is compared only when valid is true, so refused cases leave it empty.
struct ParseCase {
    const char* name;
    std::string text;
    bool valid;
    ScreenMode mode;
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SettingsParsing, TakesThreeDelimitedNumbersAfterD)
{
    const ParseCase& c = GetParam();
    const std::optional<ScreenMode> mode = ParseScreenModeFile(c.text);
    // An assertion rather than an expectation, since the lines below read through the optional and
    // must not run when it is empty.
    ASSERT_EQ(mode.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(mode->width, c.mode.width);
        EXPECT_EQ(mode->height, c.mode.height);
        EXPECT_EQ(mode->depth, c.mode.depth);
    }
}

// The two long cases mark the limit of a field: 195 blanks and "1280" make 199 characters, which
// are taken, and one blank more makes 200, which are refused. Digits are read up to the first
// other character, so "1024x" gives 1024 and "abc" gives 0 without making the file invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsParsing,
    ::testing::Values(
        ParseCase{"AsWritten", "D1280, 1024, 32;", true, {1280, 1024, 32}},
        ParseCase{"NoBlanksAndTrailingText", "D800,600,16;\r\nmore", true, {800, 600, 16}},
        ParseCase{"ReadingStopsAtNonDigits", "D 1024x, 768 px, abc;", true, {1024, 768, 0}},
        ParseCase{"LongestField", "D" + std::string(195, ' ') + "1280, 1024, 32;", true, {1280, 1024, 32}},
        ParseCase{"FieldBeyondTheBuffer", "D" + std::string(196, ' ') + "1280, 1024, 32;", false, {}},
        ParseCase{"NotD", "X1280, 1024, 32;", false, {}},
        ParseCase{"LowerCaseD", "d1280, 1024, 32;", false, {}},
        ParseCase{"Empty", "", false, {}},
        ParseCase{"EndsBeforeTheSemicolon", "D1280, 1024, 32", false, {}},
        ParseCase{"EndsAfterTheWidth", "D1280,", false, {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

class SettingsFile : public TempDirTest {
protected:
    // Reads the file into a mode that starts at the program's defaults; true
    // when the display-mode dialog had to be asked.
    bool Read(ScreenMode& mode)
    {
        // Set anew on every call, so a value left from an earlier read cannot pass for one just
        // read.
        mode = {1280, 1050, 32};
        bool asked = false;
        ReadScreenModeFile(mode, [&](ScreenMode&) { asked = true; }); // the user cancels
        return asked;
    }
};

TEST_F(SettingsFile, ValidFileIsUsedAndAnythingElseAsksTheDialog)
{
    ScreenMode mode;
    EXPECT_TRUE(Read(mode)); // no file
    EXPECT_EQ(mode.width, 1280);
    EXPECT_EQ(mode.height, 1050);

    // One file has the wrong first letter, one ends before its third number, and one is empty;
    // each must ask the dialog just as a missing file does.
    for (const char* invalid : {"Q1024, 768, 32;", "D1024, 768", ""}) {
        WriteFileBytes("Vidmodo.txt", invalid);
        EXPECT_TRUE(Read(mode)) << invalid;
        EXPECT_EQ(mode.width, 1280) << "a cancelled dialog keeps the defaults";
    }

    WriteFileBytes("Vidmodo.txt", "D1024, 768, 16;");
    EXPECT_FALSE(Read(mode));
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.depth, 16);
    // The depth is kept in the file, but the window always gets 32 bits.
    ShellState state;
    // The mode read has a depth of 16, yet the state must end up with 32.
    ApplyScreenMode(mode, state);
    EXPECT_EQ(state.displayWidth, 1024);
    EXPECT_EQ(state.displayHeight, 768);
    EXPECT_EQ(state.displayDepth, 32);
}

// The steps share one form and one file: the first must leave no file, the second writes it, and
// the third must leave that text as it was.
TEST_F(SettingsFile, OkWritesTheEntryAsDTextSemicolonOnlyWhenAsked)
{
    DisplayModeForm form;
    form.entries = {"1024, 768, 32", "800, 600, 16"};
    form.selected = 1;
    ScreenMode chosen{1, 1, 1};

    // "Save Settings" cleared: the choice lasts for this run only.
    EXPECT_EQ(DisplayModeOk(form, false, &chosen), 1);
    EXPECT_EQ(chosen.width, 800);
    EXPECT_EQ(chosen.height, 600);
    EXPECT_EQ(chosen.depth, 16);
    EXPECT_FALSE(std::filesystem::exists("Vidmodo.txt"));

    form.selected = 0;
    // Without a place for the choice only the file is written, so a null pointer has to be
    // accepted here.
    EXPECT_EQ(DisplayModeOk(form, true, nullptr), 1);
    EXPECT_EQ(ReadFileBytes("Vidmodo.txt"), "D1024, 768, 32;");

    // No selection: nothing changes.
    form.selected = -1;
    // Reset to a size no entry has, so that any change made without a selection would show.
    chosen = {1, 1, 1};
    EXPECT_EQ(DisplayModeOk(form, true, &chosen), 1);
    EXPECT_EQ(chosen.width, 1);
    EXPECT_EQ(ReadFileBytes("Vidmodo.txt"), "D1024, 768, 32;");
}

TEST_F(SettingsFile, AFileThatCannotBeWrittenStillLeavesTheChoiceForThisRun)
{
    std::filesystem::create_directory("Vidmodo.txt"); // cannot be opened as a file
    DisplayModeForm form;
    form.entries = {"1024, 768, 32"};
    form.selected = 0;
    ScreenMode chosen;
    std::string told;
    // The hook catches the message as text, so the test can read it without anyone closing a box.
    SetMessageBoxHook([&](const std::string& caption, const std::string& text) { told = caption + ": " + text; });
    EXPECT_EQ(DisplayModeOk(form, true, &chosen), 1);
    // Taken out before the test ends, because the hook refers to the local string told.
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(chosen.width, 1024);
    EXPECT_NE(told.find("FILE ACCESS PROBLEM: Couldn't save the display setting: Vidmodo.txt"), std::string::npos)
        << told;
    // The writer itself reports the failure, while DisplayModeOk above still returned 1 and kept
    // the choice.
    EXPECT_FALSE(WriteSettingsFile("1024, 768, 32"));
}

TEST(ScreenPlan, AModeTheDisplayLacksGivesAWindowOfTheDesktopsSizeAndSaysSo)
{
    // Both modes have a depth of 24 while the table asks for 32, so the first row shows that only
    // width and height decide.
    const std::vector<DisplayMode> modes = {{1280, 1024, 24}, {1024, 768, 24}};
    const DisplayMode desktop{1280, 1024, 24};
    const struct {
        ScreenMode chosen;
        std::optional<DisplayMode> desktop;
        int width, height;
        bool fullScreen;
    } table[] = {
        {{1024, 768, 32}, desktop, 1024, 768, true}, // a depth it lacks still counts
        {{1600, 1200, 32}, desktop, 1280, 1024, false},
        {{1600, 1200, 32}, std::nullopt, 1600, 1200, false}, // the desktop's size unknown
    };
    for (const auto& row : table) {
        const ScreenPlan plan = PlanScreen(row.chosen, modes, row.desktop);
        EXPECT_EQ(plan.width, row.width) << row.chosen.width;
        EXPECT_EQ(plan.height, row.height) << row.chosen.width;
        EXPECT_EQ(plan.fullScreen, row.fullScreen) << row.chosen.width;
        // A notice goes with every window and with no full screen, also when the desktop's size is
        // unknown and the window keeps the size asked for.
        EXPECT_EQ(plan.notice.empty(), row.fullScreen) << row.chosen.width;
    }
    EXPECT_EQ(PlanScreen({1600, 1200, 32}, modes, desktop).notice,
              "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card.\n"
              "Full screen at 1600 x 1200 is not possible here: Zoetropica runs\n"
              "in a window of the desktop's size, 1280 x 1024.\nRun Vidmodo to choose another mode.");
    // With an empty list even a small mode cannot be matched, so the plan is a window.
    EXPECT_FALSE(PlanScreen({800, 600, 32}, {}, desktop).fullScreen); // no display modes known at all
}

} // namespace
