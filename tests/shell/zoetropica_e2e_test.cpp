// The whole program from the installed tree under the virtual X server,
// driven by real key presses, clicks and signals: the end through the Save
// dialog and the way back from it, loading and saving through the dialogs,
// the first start without settings, a mode the display lacks, an experiment
// that concludes (told on screen), the end a logout, `kill` or Ctrl-C asks
// for wherever the program is, and a start without a display.
#include "installed_program.h"
#include "net.h"
#include "random.h"
#include "world.h"
#include "world_params.h"

#include <sys/mount.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST_F(ZoetropicaProgram, TheSaveDialogAtTheEndLeadsBackToTheRunningWorldAndItsCancelEndsWithoutSaving)
{
    XInputDriver input;
    RunningProgram program;
    ASSERT_TRUE(StartShowingTheWorld(program, input).has_value());

    auto saveDialog = EscapeToTheSaveDialog(input);
    ASSERT_TRUE(saveDialog.has_value()) << "no main window, or Escape did not lead to the Save dialog";
    EXPECT_FALSE(StatisticsChange(input, 3s)) << "the world runs on behind the dialog";
    KeepShot(input, "save-at-the-end");
    input.KeyOnWindow(*saveDialog, "Escape");
    ASSERT_TRUE(WaitUntilGone(input, "Save")) << "Escape did not go back to the world";
    EXPECT_TRUE(StatisticsChange(input, 60s)) << "the world does not run after the way back";
    KeepShot(input, "back-in-the-world");

    EndWithoutSaving(program, input);
    EXPECT_FALSE(fs::exists("DataDir/EndToEnd.lif")) << "cancelled, yet saved";
    ExpectCleanErrorLog();
}

// The program starts with a world that has run a while (its defaults name
// it); the data directory also holds a copy of it, "Alpha", first in the Load
// list, and "Broken", random bytes, second.
class ProgramWithWorlds : public ZoetropicaProgram {
protected:
    void SetUp() override
    {
        ZoetropicaProgram::SetUp();
        NET_Init();
        SetRandomSeed(7);
        World_Init();
        WorldParams params = SmallWorldParams();
        World_New(&params);
        for (int round = 0; round < 2000; ++round)
            World_Step();
        ASSERT_TRUE(World_Save("EndToEnd"));
        ASSERT_TRUE(World_Save("Alpha"));
        World_Shutdown();
        fs::remove("ErrorLog.txt");
        std::mt19937 random(5);
        std::string noise(20000, '\0');
        for (char& c : noise)
            c = static_cast<char>(random());
        WriteFileBytes("DataDir/Broken.lif", noise);
    }

    // What a saved world holds, and its name.
    static WorldInfo SavedWorld(const char* name, std::string& worldName)
    {
        SetCompiledInDefaults(World_Header().params);
        NET_Init();
        EXPECT_TRUE(World_Load(name)) << name << ": " << World_LastLoadProblem();
        const WorldInfo info = World_Info();
        worldName = World_Header().params.WorldName;
        World_Shutdown();
        return info;
    }

    static constexpr int kFirstListRow = 38; // below the dialog's top
};

TEST_F(ProgramWithWorlds, AFailedLoadKeepsTheRunningWorldAndSaysWhy)
{
    XInputDriver input;
    RunningProgram program;
    ASSERT_TRUE(StartShowingTheWorld(program, input).has_value());

    // The running world, saved over its own file: the dialog asks first.
    ChooseFromFileMenu(input, FileEntry::Save);
    const auto save = input.WaitForWindow("Save", 60s);
    ASSERT_TRUE(save.has_value()) << "\"save\" did not open the Save dialog";
    input.KeyOnWindow(*save, "Return");
    const auto replace = input.WaitForWindow("REPLACE WORLD", 30s);
    ASSERT_TRUE(replace.has_value()) << "saving over a saved world did not ask";
    KeepShot(input, "replace-question");
    input.KeyOnWindow(*replace, "Return");
    ASSERT_TRUE(WaitUntilGone(input, "Save"));
    std::string name;
    const WorldInfo before = SavedWorld("EndToEnd", name);
    EXPECT_GE(before.timestep, 2000);

    // The broken file is refused with its reason; Enter closes the box.
    ChooseFromFileMenu(input, FileEntry::Load);
    const auto load = input.WaitForWindow("Load", 60s);
    ASSERT_TRUE(load.has_value()) << "\"load\" did not open the Load dialog";
    input.KeyOnWindow(*load, "Down");
    input.KeyOnWindow(*load, "Down");
    input.KeyOnWindow(*load, "Return");
    const auto refused = input.WaitForWindow("FILE ACCESS PROBLEM", 60s);
    ASSERT_TRUE(refused.has_value()) << "the refused file was not reported";
    KeepShot(input, "load-refused");
    input.KeyOnWindow(*refused, "Return");
    EXPECT_TRUE(WaitUntilGone(input, "FILE ACCESS PROBLEM", 20s)) << "Enter did not close the message box";
    EXPECT_TRUE(WaitUntilGone(input, "Load", 20s));
    EXPECT_TRUE(StatisticsChange(input, 60s)) << "the world does not run after the refused load";
    KeepShot(input, "after-the-refused-load");

    // The same world went on: a terminate signal saves it as AutoSave.
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(30s), 0);
    const WorldInfo after = SavedWorld("AutoSave", name);
    EXPECT_EQ(name, "EndToEnd");
    EXPECT_GE(after.timestep, before.timestep) << "a new world began";
    EXPECT_LT(after.timestep, before.timestep + 2000) << "not the world saved a moment before";
    // A few seconds of rounds lie between the two saves; a new world would
    // have its 60 animals of the defaults.
    EXPECT_NEAR(after.animals, before.animals, std::max(10, before.animals / 2));
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("--> LOGGED: "), std::string::npos) << log;
    EXPECT_NE(log.find("Dialog: Couldn't load the world \"Broken\": "), std::string::npos) << log;
}

TEST_F(ProgramWithWorlds, ADoubleClickInTheLoadListLoadsAndTheEndAsksBeforeReplacingItsFile)
{
    XInputDriver input;
    RunningProgram program;
    ASSERT_TRUE(StartShowingTheWorld(program, input).has_value());

    ChooseFromFileMenu(input, FileEntry::Load);
    const auto load = input.WaitForWindow("Load", 60s);
    ASSERT_TRUE(load.has_value()) << "\"load\" did not open the Load dialog";
    KeepShot(input, "load-list");
    input.DoubleClickAt(load->x + 60, load->y + kFirstListRow);
    ASSERT_TRUE(WaitUntilGone(input, "Load", 20s)) << "the double click did not load";
    ASSERT_TRUE(WaitUntilGone(input, "Loading ...", 60s));
    // Nothing of the dialogs stays on screen: the world is drawn where they stood.
    const auto dialogLeft = [&] {
        const datakit::Image shot = input.Screenshot();
        int dark = 0;
        for (int y = load->y; y < load->y + load->height; ++y)
            for (int x = load->x; x < load->x + load->width; ++x) {
                const datakit::Rgba p = shot.Get(x, y);
                dark += p[0] < 40 && p[1] < 40 && p[2] < 45 ? 1 : 0;
            }
        return dark > load->width * load->height / 10;
    };
    EXPECT_TRUE(WaitUntil([&] { return !dialogLeft(); }, 30s, kShotInterval)) << "the Load dialog is still painted over the world";
    KeepShot(input, "after-the-load");

    // The Save dialog at the end proposes the loaded file's name, and saving
    // over it asks first.
    const std::string alpha = ReadFileBytes("DataDir/Alpha.lif");
    const std::string endToEnd = ReadFileBytes("DataDir/EndToEnd.lif");
    const auto save = EscapeToTheSaveDialog(input);
    ASSERT_TRUE(save.has_value());
    input.KeyOnWindow(*save, "Return");
    const auto replace = input.WaitForWindow("REPLACE WORLD", 30s);
    ASSERT_TRUE(replace.has_value()) << "saving over a saved world did not ask";
    input.KeyOnWindow(*replace, "Return");
    EXPECT_EQ(program.WaitForExit(60s), 0);
    EXPECT_NE(ReadFileBytes("DataDir/Alpha.lif"), alpha) << "the loaded world was not saved under its name";
    EXPECT_EQ(ReadFileBytes("DataDir/EndToEnd.lif"), endToEnd);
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
    ASSERT_TRUE(input.WaitForWindow("Zoetropica", 180s).has_value()) << "the chosen mode did not start the program";
    EndWithoutSaving(program, input);
    EXPECT_EQ(ReadFileBytes("Vidmodo.txt"), kOnlyMode);
    ExpectCleanErrorLog();
}

TEST_F(ZoetropicaProgram, AModeTheDisplayLacksRunsInAWindowOfTheDesktopsSizeAndSaysSo)
{
    WriteFileBytes("Vidmodo.txt", "D1600, 1200, 32;"); // the server has only 1280 x 1024
    XInputDriver input;
    RunningProgram program;
    ProgramStart how;
    how.errorFile = (Dir() / "stderr.txt").string();
    const auto window = StartShowingTheWorld(program, input, how);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 1024);
    // It runs as in full screen: Escape leads to the Save dialog.
    EndWithoutSaving(program, input);
    ExpectCleanErrorLog();
    const std::string said = ReadFileBytes("stderr.txt");
    EXPECT_NE(said.find("Full screen at 1600 x 1200 is not possible here"), std::string::npos) << said;
    EXPECT_NE(said.find("Run Vidmodo to choose another mode."), std::string::npos) << said;
}

// The notice's box over the view, rimmed in the glass's light cyan, across
// the middle of the window.
bool NoticeShown(const datakit::Image& shot)
{
    int rim = 0;
    for (int y = 200; y < 500; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const datakit::Rgba p = shot.Get(x, y);
            rim += std::abs(p[0] - 143) < 8 && std::abs(p[1] - 214) < 8 && std::abs(p[2] - 232) < 8 ? 1 : 0;
        }
    return rim > 200;
}

// A world whose only session ends after 150 rounds: the program saves that
// world as the session's file, tells on screen that the experiment
// concluded, and with no world left it ends by itself, with no Save dialog
// waiting for an answer, through its normal shutdown.
TEST_F(ZoetropicaProgram, AnExperimentThatConcludesEndsTheProgramWithoutTheSaveDialog)
{
    WorldParams params = SmallWorldParams();
    params.CreateLogFile = 1;
    params.SessionMaxTimesteps = 150;
    params.NumSessions = 0;
    WriteDefaults(params);
    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));
    ASSERT_TRUE(input.WaitForWindow("Zoetropica", 180s).has_value()) << "the main window never appeared";

    bool told = false;
    WaitUntil(
        [&] {
            told = NoticeShown(input.Screenshot());
            return told || !program.Running();
        },
        120s, kShotInterval);
    EXPECT_TRUE(told) << "no notice on screen before the end";
    EXPECT_EQ(program.WaitForExit(180s), 0) << "still running (a dialog waits?), or ended badly";
    EXPECT_TRUE(fs::exists("DataDir/EndToEnd0.lif"));
    EXPECT_TRUE(fs::exists("DataDir/EndToEnd0.txt"));
    EXPECT_FALSE(fs::exists("DataDir/EndToEnd.lif")) << "saved through the Save dialog";
    EXPECT_FALSE(fs::exists("DataDir/AutoSave.lif")) << "saved as if asked to end from outside";
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("World reached session Max!"), std::string::npos) << log;
    EXPECT_NE(log.find("Experiment Concluded!"), std::string::npos) << log;
    EXPECT_EQ(log.find("--> ERROR"), std::string::npos) << log;
    // The session's world, whole, at the session's last round.
    SetCompiledInDefaults(World_Header().params);
    NET_Init();
    ASSERT_TRUE(World_Load("EndToEnd0")) << World_LastLoadProblem();
    EXPECT_EQ(World_Header().Timestep, 150);
    World_Shutdown();
}

// Where the program is when the signal comes.
enum class Waiting { InTheWorld, InTheSaveDialog, InTheLoadDialog, InAMessageBox };

struct EndCase {
    const char* name;
    int signal;
    Waiting where;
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
    RunningProgram program;
    const auto mainWindow = StartShowingTheWorld(program, input);
    ASSERT_TRUE(mainWindow.has_value());
    switch (c.where) {
    case Waiting::InTheWorld:
        break;
    case Waiting::InTheSaveDialog:
        ASSERT_TRUE(EscapeToTheSaveDialog(input).has_value());
        break;
    case Waiting::InTheLoadDialog:
        ChooseFromFileMenu(input, FileEntry::Load);
        ASSERT_TRUE(input.WaitForWindow("Load", 60s).has_value());
        break;
    case Waiting::InAMessageBox: {
        // "option" opens Update Graphics; 0 is out of its range.
        input.ClickAt(144, mainWindow->height - 16);
        const auto option = input.WaitForWindow("Update Graphics", 60s);
        ASSERT_TRUE(option.has_value()) << "\"option\" did not open the Update Graphics dialog";
        for (const char* key : {"End", "BackSpace", "BackSpace", "0", "Return"})
            input.KeyOnWindow(*option, key);
        ASSERT_TRUE(input.WaitForWindow("Value out of Bounds", 30s).has_value());
        break;
    }
    }

    program.Signal(c.signal);
    // A dialog that waited for an answer would keep it running for good; a
    // busy machine takes a while to save even a small world.
    EXPECT_EQ(program.WaitForExit(30s), 0) << "still running, or ended badly";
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
    ::testing::Values(EndCase{"Terminate", SIGTERM, Waiting::InTheWorld},
                      EndCase{"HangUp", SIGHUP, Waiting::InTheWorld},
                      EndCase{"Interrupt", SIGINT, Waiting::InTheWorld},
                      EndCase{"TerminateDuringTheSaveDialog", SIGTERM, Waiting::InTheSaveDialog},
                      EndCase{"HangUpDuringTheLoadDialog", SIGHUP, Waiting::InTheLoadDialog},
                      EndCase{"InterruptDuringAMessageBox", SIGINT, Waiting::InAMessageBox},
                      EndCase{"TerminateDuringAMessageBox", SIGTERM, Waiting::InAMessageBox}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(ZoetropicaProgram, ASignalWhileTheStartUpWorldIsBuiltEndsAtOnceWithoutSavingIt)
{
    // The largest world the New World dialog allows, with every start count
    // at its largest: building it takes many seconds.
    WorldParams params = SmallWorldParams();
    params.WorldSizeX = params.WorldSizeY = 16000;
    params.NumEnergySources = 50;
    params.StartNumBlocks = 5000;
    params.StartNumPlants = 100000;
    params.PlantHeadStart = 10000;
    params.StartNumAnimals = 4000;
    WriteDefaults(params);

    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));
    const auto starting = input.WaitForWindow("Starting... Zoetropica", 60s);
    ASSERT_TRUE(starting.has_value());
    // The building under way: its progress moves on (the first change may be
    // the window's first paint).
    const ScreenBox progress{starting->x, starting->y, starting->x + starting->width, starting->y + starting->height};
    for (int moves = 0; moves < 2; ++moves) {
        const datakit::Image before = input.Screenshot();
        ASSERT_TRUE(WaitUntil([&] { return Changed(before, input.Screenshot(), progress) > 0; }, 60s, kShotInterval))
            << "the start-up window shows no progress";
    }
    KeepShot(input, "building");
    program.Signal(SIGTERM);
    // Building the whole world takes minutes.
    EXPECT_EQ(program.WaitForExit(20s), 0) << "still building, or ended badly";
    EXPECT_FALSE(fs::exists("DataDir/AutoSave.lif")) << "a world cut short was saved";
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("it may be unfinished and was not saved"), std::string::npos) << log;
}

TEST_F(ZoetropicaProgram, WithoutADisplayTellsSoAndEndsAtOnce)
{
    RunningProgram program;
    ProgramStart how;
    how.withoutDisplay = true;
    how.errorFile = (Dir() / "stderr.txt").string();
    ASSERT_TRUE(Start(program, how));
    EXPECT_EQ(program.WaitForExit(30s), 1);
    const std::string said = ReadFileBytes("stderr.txt");
    EXPECT_NE(said.find("Zoetropica: no display (DISPLAY is not set"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists("ErrorLog.txt")) << "nothing more was started";
}

struct BrokenInstallCase {
    const char* name;
    bool damaged; // a cut copy in its place, else the file is gone
    const char* says;
};

void PrintTo(const BrokenInstallCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZoetropicaBrokenInstall : public ZoetropicaProgram,
                                public ::testing::WithParamInterface<BrokenInstallCase> {};

TEST_P(ZoetropicaBrokenInstall, NamesTheFileOnceAndEndsCleanly)
{
    const BrokenInstallCase& c = GetParam();
    // The models seen through links of their own, one of them broken.
    const fs::path installed = fs::read_symlink("ALifeScene");
    fs::remove("ALifeScene");
    fs::create_directory("ALifeScene");
    for (const fs::directory_entry& entry : fs::directory_iterator(installed))
        if (entry.path().filename() != "AntL2G1.3oc")
            fs::create_symlink(entry.path(), fs::path("ALifeScene") / entry.path().filename());
    if (c.damaged)
        WriteFileBytes("ALifeScene/AntL2G1.3oc", ReadFileBytes(installed / "AntL2G1.3oc").substr(0, 300));

    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));
    const auto box = input.WaitForWindow("Zoetropica: the installation is incomplete", 120s);
    ASSERT_TRUE(box.has_value()) << "no message naming the broken file";
    input.KeyOnWindow(*box, "Return");
    EXPECT_EQ(program.WaitForExit(30s), 1) << "still running after its one message, or ended badly";
    const std::string named = std::string("The installed file ALifeScene/AntL2G1.3oc ") + c.says;
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("--> ERROR: "), std::string::npos) << log;
    EXPECT_NE(log.find("Life view: " + named), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoetropicaBrokenInstall,
    ::testing::Values(BrokenInstallCase{"ModelRemoved", false, "is missing or cannot be read"},
                      BrokenInstallCase{"ModelCut", true, "is damaged (not a whole model file)"}),
    [](const ::testing::TestParamInfo<BrokenInstallCase>& info) { return std::string(info.param.name); });

// The data folder on a small tmpfs of its own (the tests run as root here
// and in CI; elsewhere the test skips and says why).
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at)
    {
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=72m") != 0)
            problem_ = std::string("cannot mount a small tmpfs (") + std::strerror(errno) + "): this test needs root";
    }
    ~SmallDisk()
    {
        if (problem_.empty())
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    const std::string& Problem() const { return problem_; }

private:
    fs::path at_;
    std::string problem_;
};

TEST_F(ZoetropicaProgram, AnExperimentThatWouldFillTheDiskStopsWithOneMessage)
{
    const SmallDisk disk("DataDir");
    if (!disk.Problem().empty())
        GTEST_SKIP() << disk.Problem();
    // Within range, yet a session's world every round without end.
    WorldParams params = SmallWorldParams();
    params.CreateLogFile = 1;
    params.SessionMaxTimesteps = 0;
    params.NumSessions = 2000000000;
    WriteDefaults(params);

    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ASSERT_TRUE(Start(program));
    const auto box = input.WaitForWindow("Zoetropica: the disk is full", 120s);
    ASSERT_TRUE(box.has_value()) << "no message that the disk is full";
    input.KeyOnWindow(*box, "Return");
    EXPECT_EQ(program.WaitForExit(30s), 1) << "still running after its one message, or ended badly";
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("World: the experiment stopped before its session's world was "
                                                 "saved: the disk holding DataDir has "),
              std::string::npos);
    EXPECT_TRUE(fs::exists("DataDir/EndToEnd0.lif"));
    // The reserve is kept by each save; the statistics log's last lines,
    // appended after the last check, may take a block or two of it.
    EXPECT_GE(fs::space("DataDir").available, (uintmax_t{64} << 20) - (uintmax_t{64} << 10));
}

} // namespace
