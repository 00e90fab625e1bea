// The installed display-mode tool, started under the virtual X server (one
// 1280 x 1024 mode at 24 bits) and driven with real key presses.
#include "full_disk.h"
#include "program_driver.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One run of the tool: the settings file it starts with, the keys pressed in its dialog and the
// file expected afterwards. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct ToolCase {
    const char* name;
    const char* settingsBefore; // nullptr: no file
    std::vector<const char*> keys;
    const char* settingsAfter;  // nullptr: still no file
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.name;
}

class VidmodoTool : public TempDirTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(VidmodoTool, WritesTheSettingsFileOnlyForAChosenMode)
{
    const ToolCase& c = GetParam();
    // The relative path works because SetUp made Dir() the working directory, and Dir() is also
    // the folder passed to the tool below.
    if (c.settingsBefore != nullptr)
        WriteFileBytes("Vidmodo.txt", c.settingsBefore);
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram tool;
    ASSERT_TRUE(tool.Start(std::string(std::getenv("ZOE_DIST_DIR")) + "/Vidmodo", Dir().string()));
    const auto dialog = input.WaitForWindow("Choose Full Screen Display Setting", 60s);
    // An ASSERT, since the dialog is dereferenced for every key press that follows.
    ASSERT_TRUE(dialog.has_value());
    for (const char* key : c.keys)
        input.KeyOnWindow(*dialog, key);

    // Cancelling must end with code 0 just as choosing does. Waiting for the exit first also means
    // that the file is compared only after the tool has finished with it.
    EXPECT_EQ(tool.WaitForExit(60s), 0);
    if (c.settingsAfter == nullptr)
        EXPECT_FALSE(std::filesystem::exists("Vidmodo.txt"));
    else
        EXPECT_EQ(ReadFileBytes("Vidmodo.txt"), c.settingsAfter);
}

// The server has a single mode, so Down followed by Return must write the same line as Return
// alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, VidmodoTool,
    ::testing::Values(
        ToolCase{"ChosenModeReplacesTheFile", "D1024, 768, 32;", {"Down", "Return"}, "D1280, 1024, 24;"},
        ToolCase{"ChosenModeMakesTheFile", nullptr, {"Down", "Return"}, "D1280, 1024, 24;"},
        ToolCase{"CancelLeavesTheFileUntouched", "D1024, 768, 32;", {"Down", "Escape"}, "D1024, 768, 32;"},
        // The list opens with the desktop's mode chosen.
        ToolCase{"OkAtOnceTakesTheDesktopMode", nullptr, {"Return"}, "D1280, 1024, 24;"},
        ToolCase{"CancelAtOnceWritesNothing", nullptr, {"Escape"}, nullptr}),
    [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

using VidmodoFullDisk = FullDiskTest;

TEST_F(VidmodoFullDisk, AChoiceTheDiskCannotHoldKeepsTheFileThatWasThereAndSaysSo)
{
    const std::string refused = MountDisk("16k");
    if (!refused.empty())
        GTEST_SKIP() << refused;
    // The order matters: the old settings need their space before FillDisk takes the rest, so the
    // tool finds an existing file but no room for a new one.
    WriteFileBytes(Disk() / "Vidmodo.txt", "D1024, 768, 32;");
    FillDisk();
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram tool;
    ASSERT_TRUE(tool.Start(std::string(std::getenv("ZOE_DIST_DIR")) + "/Vidmodo", Disk().string()));
    const auto dialog = input.WaitForWindow("Choose Full Screen Display Setting", 60s);
    ASSERT_TRUE(dialog.has_value());
    input.KeyOnWindow(*dialog, "Down");
    input.KeyOnWindow(*dialog, "Return");
    const auto problem = input.WaitForWindow("FILE ACCESS PROBLEM", 60s);
    ASSERT_TRUE(problem.has_value()) << "the failed write is told";
    input.KeyOnWindow(*problem, "Return");
    EXPECT_EQ(tool.WaitForExit(60s), 0);
    EXPECT_EQ(ReadFileBytes(Disk() / "Vidmodo.txt"), "D1024, 768, 32;") << "the file that was there, whole";
    // A failed save must not leave a partial file under this name either.
    EXPECT_FALSE(std::filesystem::exists(Disk() / "Vidmodo.txt.saving"));
}

using VidmodoWithoutDisplay = TempDirTest;

// Without a display the tool must exit with code 1 instead of hanging, and give the reason on its
// error output, which is captured in a file here.
TEST_F(VidmodoWithoutDisplay, TellsSoAndEndsAtOnce)
{
    RunningProgram tool;
    ProgramStart how;
    how.withoutDisplay = true;
    how.errorFile = (Dir() / "stderr.txt").string();
    ASSERT_TRUE(tool.Start(std::string(std::getenv("ZOE_DIST_DIR")) + "/Vidmodo", Dir().string(), how));
    EXPECT_EQ(tool.WaitForExit(30s), 1) << "still running without a display";
    const std::string said = ReadFileBytes("stderr.txt");
    EXPECT_NE(said.find("Vidmodo: no display (DISPLAY is not set"), std::string::npos) << said;
}

} // namespace
