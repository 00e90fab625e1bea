// The whole program from the installed tree under the virtual X server,
// driven by real key presses and signals: the normal end through the Save
// dialog, the first start without settings, the end a logout or `kill` asks
// for, and a start without a display.
#include "net.h"
#include "program_driver.h"
#include "temp_dir.h"
#include "world.h"
#include "world_params.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ZoetropicaProgram : public TempDirTest {
protected:
    // The installed tree seen through links, with a data directory, settings
    // and error log of the test's own.
    void SetUp() override
    {
        TempDirTest::SetUp();
        const fs::path dist = std::getenv("ZOE_DIST_DIR");
        for (const fs::directory_entry& entry : fs::directory_iterator(dist)) {
            const std::string name = entry.path().filename().string();
            if (name != "DataDir" && name != "ErrorLog.txt" && name != "Vidmodo.txt")
                fs::create_symlink(entry.path(), Dir() / name);
        }
        fs::create_directory("DataDir");
        WriteSmallWorldDefaults();
        // The virtual X server has this one mode.
        WriteFileBytes("Vidmodo.txt", kOnlyMode);
    }

    static constexpr const char* kOnlyMode = "D1280, 1024, 24;";

    static void WriteSmallWorldDefaults()
    {
        WorldParams params;
        SetCompiledInDefaults(params);
        params.WorldSizeX = params.WorldSizeY = 500;
        // Small, but with food enough that its animals live through the run
        // (an extinction would be logged).
        params.NumEnergySources = 3;
        params.StartNumBlocks = 5;
        params.StartNumCorpses = 10;
        params.StartNumPlants = 300;
        params.PlantHeadStart = 200;
        params.StartNumAnimals = 60;
        params.PlantFoodMult = 2000;
        params.ImportAnimals = params.ExportAnimals = 0;
        std::strcpy(params.WorldName, "EndToEnd");
        uint8_t bytes[kWorldParamsBytes];
        EncodeWorldParams(params, bytes);
        WriteFileBytes("DataDir/ParamDefaults.prm", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    }

    // The run began and ended its error log, with no entry between.
    static void ExpectCleanErrorLog()
    {
        const std::string log = ReadFileBytes("ErrorLog.txt");
        EXPECT_EQ(log.rfind("ERROR LOG BEGINS: ", 0), 0u) << log;
        const std::string rule(42, '=');
        ASSERT_GE(log.size(), rule.size());
        EXPECT_EQ(log.substr(log.size() - rule.size()), rule) << log;
        EXPECT_EQ(log.find("-->"), std::string::npos) << log;
    }

    bool Start(RunningProgram& program, const ProgramStart& how = {})
    {
        return program.Start((Dir() / "Zoetropica").string(), Dir().string(), how);
    }

    // Escape on the main window, which leads to the Save dialog.
    static std::optional<XWindowBox> EscapeToTheSaveDialog(XInputDriver& input)
    {
        const auto mainWindow = input.WaitForWindow("Zoetropica", 180s);
        if (!mainWindow)
            return std::nullopt;
        input.KeyOnWindow(*mainWindow, "Escape");
        return input.WaitForWindow("Save", 60s);
    }
};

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
    SetCompiledInDefaults(World_Params().params);
    NET_Init();
    ASSERT_TRUE(World_Load("AutoSave")) << World_LastLoadProblem();
    EXPECT_STREQ(World_Params().params.WorldName, "EndToEnd");
    EXPECT_EQ(World_Params().params.WorldSizeX, 500);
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
