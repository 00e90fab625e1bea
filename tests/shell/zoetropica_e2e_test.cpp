// The whole program from the installed tree under the virtual X server,
// driven by real key presses and signals: the normal end through the Save
// dialog, the first start without settings, the end a logout or `kill` asks
// for, and a start without a display.
#include "installed_program.h"
#include "net.h"
#include "world.h"
#include "world_params.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST_F(ZoetropicaProgram, EscapeThenCancellingTheSaveDialogEndsCleanly)
{
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));

    const auto saveDialog = EscapeToTheSaveDialog(input);
    ASSERT_TRUE(saveDialog.has_value()) << "no main window, or Escape did not lead to the Save dialog";
    input.KeyOnWindow(*saveDialog, "Escape");

    EXPECT_EQ(program.WaitForExit(60s), 0);
    EXPECT_FALSE(fs::exists("DataDir/EndToEnd.lif")) << "cancelled, yet saved";
    ExpectCleanErrorLog();
}

TEST_F(ZoetropicaProgram, WithoutSettingsOkInTheModeListStartsInTheDesktopMode)
{
    fs::remove("Vidmodo.txt");
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));

    const auto modeList = input.WaitForWindow("Choose Full Screen Display Setting", 30s);
    ASSERT_TRUE(modeList.has_value()) << "no display-mode dialog without settings";
    input.KeyOnWindow(*modeList, "Return");
    const auto saveDialog = EscapeToTheSaveDialog(input);
    ASSERT_TRUE(saveDialog.has_value()) << "the chosen mode did not start the program";
    EXPECT_EQ(ReadFileBytes("Vidmodo.txt"), kOnlyMode);
    input.KeyOnWindow(*saveDialog, "Escape");
    EXPECT_EQ(program.WaitForExit(60s), 0);
    ExpectCleanErrorLog();
}

struct EndCase {
    const char* name;
    int signal;
    bool saveDialogOpen; // the signal comes while the Save dialog waits for an answer
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZoetropicaEnd : public ZoetropicaProgram, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ZoetropicaEnd, SavesTheWorldAsAutoSaveAndExitsAtOnceWithoutADialog)
{
    const EndCase& c = GetParam();
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));
    if (c.saveDialogOpen)
        ASSERT_TRUE(EscapeToTheSaveDialog(input).has_value());
    else
        ASSERT_TRUE(input.WaitForWindow("Zoetropica", 180s).has_value()) << "the main window never appeared";

    program.Signal(c.signal);
    EXPECT_EQ(program.WaitForExit(10s), 0) << "still running, or ended badly";
    ASSERT_TRUE(fs::exists("DataDir/AutoSave.lif"));
    ExpectCleanErrorLog();
    // The world that ran, whole.
    SetCompiledInDefaults(World_Header().params);
    NET_Init();
    ASSERT_TRUE(World_Load("AutoSave")) << World_LastLoadProblem();
    EXPECT_STREQ(World_Header().params.WorldName, "EndToEnd");
    EXPECT_EQ(World_Header().params.WorldSizeX, 500);
    World_Shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoetropicaEnd,
    ::testing::Values(EndCase{"Terminate", SIGTERM, false}, EndCase{"HangUp", SIGHUP, false},
                      EndCase{"TerminateDuringTheSaveDialog", SIGTERM, true}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ZoetropicaProgram, WithoutADisplayTellsSoAndEndsAtOnce)
{
    RunningProgram program;
    ProgramStart how;
    how.withoutDisplay = true;
    how.errorFile = (Dir() / "stderr.txt").string();
    ASSERT_TRUE(Start(program, how));
    EXPECT_EQ(program.WaitForExit(10s), 1);
    const std::string said = ReadFileBytes("stderr.txt");
    EXPECT_NE(said.find("Zoetropica: no display (DISPLAY is not set"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists("ErrorLog.txt")) << "nothing more was started";
}

} // namespace
