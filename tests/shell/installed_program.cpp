/*
 * Builds a private working copy of the installed program out of links, runs it and drives it by
 * clicks and keys, judging its state from screenshots and window titles. SetUp has to come first,
 * since the start, the parameter defaults and the log check all use the folder it fills. Waiting
 * goes through WaitUntil or the input driver's own window wait. The shot helpers hand back their
 * last picture even on a timeout, so a caller has to test that picture itself.
 */
#include "installed_program.h"

#include "png_writer.h"

#include <cstdlib>
#include <cstring>
#include <thread>

// Alpha is ignored and the threshold is exclusive: channel differences of 10, 10 and 10 add up to
// 30 and do not count, while 10, 10 and 11 do. The box is used as given, without clipping it to
// the images.
int Changed(const datakit::Image& a, const datakit::Image& b, const ScreenBox& box)
{
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const datakit::Rgba p = a.Get(x, y), q = b.Get(x, y);
            n += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30 ? 1 : 0;
        }
    return n;
}

bool Red(const datakit::Rgba& p)
{
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

// The condition is asked before the clock is read, so it is tried at least once even with a zero
// timeout, and once more after the last sleep. The deadline does not interrupt a call of `holds`,
// so a slow one can overrun it.
bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

void ZoetropicaProgram::SetUp()
{
    TempDirTest::SetUp();
    const char* distDir = std::getenv("ZOE_DIST_DIR");
    ASSERT_NE(distDir, nullptr) << "ZOE_DIST_DIR names the installed tree (CTest sets it)";
    const Path dist = distDir;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dist)) {
        const std::string name = entry.path().filename().string();
        // These three are made afresh for each test. Linked like the rest, the writes below would
        // go through to the installed tree.
        if (name != "DataDir" && name != "ErrorLog.txt" && name != "Vidmodo.txt")
            std::filesystem::create_symlink(entry.path(), Dir() / name);
    }
    // The names from here on are relative while the links went into Dir(), so the current
    // directory has to be Dir(). The folder must exist before the defaults are written into it.
    std::filesystem::create_directory("DataDir");
    WriteSmallWorldDefaults();
    // The virtual X server has this one mode.
    WriteFileBytes("Vidmodo.txt", kOnlyMode);
}

WorldParams ZoetropicaProgram::SmallWorldParams()
{
    WorldParams params;
    // Fills in the fields that are not set below.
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
    // The life view tests save and load their world under this same name.
    std::strcpy(params.WorldName, "EndToEnd");
    return params;
}

void ZoetropicaProgram::WriteSmallWorldDefaults()
{
    WriteDefaults(SmallWorldParams());
}

void ZoetropicaProgram::WriteDefaults(const WorldParams& params)
{
    uint8_t bytes[kWorldParamsBytes];
    EncodeWorldParams(params, bytes);
    // The length is passed because the encoded bytes may contain zeros, which would otherwise end
    // the string early.
    WriteFileBytes("DataDir/ParamDefaults.prm", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
}

void ZoetropicaProgram::ExpectCleanErrorLog()
{
    const std::string log = ReadFileBytes("ErrorLog.txt");
    // Searching backwards from position 0 can match only at the very start of the log.
    EXPECT_EQ(log.rfind("ERROR LOG BEGINS: ", 0), 0u) << log;
    const std::string rule(42, '=');
    // A shorter log would make the subtraction below wrap around and substr throw.
    ASSERT_GE(log.size(), rule.size());
    EXPECT_EQ(log.substr(log.size() - rule.size()), rule) << log;
    EXPECT_EQ(log.find("-->"), std::string::npos) << log;
}

bool ZoetropicaProgram::Start(RunningProgram& program, const ProgramStart& how)
{
    return program.Start((Dir() / "Zoetropica").string(), Dir().string(), how);
}

std::optional<XWindowBox> ZoetropicaProgram::StartShowingTheWorld(RunningProgram& program, XInputDriver& input,
                                                                  const ProgramStart& how)
{
    if (!input.Connected() || !Start(program, how)) {
        // ADD_FAILURE with a return, because gtest's ASSERT macros work only in functions
        // returning void.
        ADD_FAILURE() << "no virtual X server with XTest, or the program did not start";
        return std::nullopt;
    }
    const auto window = input.WaitForWindow("Zoetropica", 180s);
    if (!window) {
        ADD_FAILURE() << "the main window never appeared";
        return std::nullopt;
    }
    // The world's title comes with the view's first frame.
    const auto titleShown = [&] {
        const datakit::Image shot = input.Screenshot();
        int red = 0;
        for (int y = kTitle.y0; y < kTitle.y1; ++y)
            for (int x = kTitle.x0; x < kTitle.x1; ++x)
                red += Red(shot.Get(x, y)) ? 1 : 0;
        // The title's box is 716 to 1216 by 0 to 64, which is 32000 pixels; more than 500 of them
        // must be red.
        return red > 500;
    };
    if (!WaitUntil(titleShown, 120s, kShotInterval)) {
        ADD_FAILURE() << "the main window does not show the world: no red title at its top";
        return std::nullopt;
    }
    return window;
}

bool ZoetropicaProgram::StatisticsChange(XInputDriver& input, std::chrono::milliseconds timeout)
{
    const datakit::Image first = input.Screenshot();
    // The first shot stays the reference throughout, and a single clearly changed pixel is enough.
    return WaitUntil([&] { return Changed(first, input.Screenshot(), kStatisticValues) > 0; }, timeout,
                     kShotInterval);
}

std::optional<XWindowBox> ZoetropicaProgram::EscapeToTheSaveDialog(XInputDriver& input)
{
    const auto mainWindow = input.WaitForWindow("Zoetropica", 180s);
    if (!mainWindow)
        return std::nullopt;
    input.KeyOnWindow(*mainWindow, "Escape");
    return input.WaitForWindow("Save", 60s);
}

void ZoetropicaProgram::ClickCancelOfTheSaveDialogAtTheEnd(XInputDriver& input, const XWindowBox& dialog)
{
    // The offset counts down from the dialog's top edge, so it depends on the dialog's layout.
    input.ClickAt(dialog.CentreX(), dialog.y + 86);
}

void ZoetropicaProgram::EndWithoutSaving(RunningProgram& program, XInputDriver& input)
{
    const auto save = EscapeToTheSaveDialog(input);
    EXPECT_TRUE(save.has_value()) << "Escape did not lead to the Save dialog";
    if (save)
        ClickCancelOfTheSaveDialogAtTheEnd(input, *save);
    // Where it stays when it does not end tells which step went wrong.
    const bool ended = WaitUntil([&] { return !program.Running(); }, 60s);
    const char* where = ended ? "it ended, but badly"
                        : input.WindowExists("Save")
                            ? "still running, the Save dialog open (the click was lost?)"
                            : "still running without the Save dialog (back in the world, or stuck on its way out)";
    if (!ended)
        KeepShot(input, "end-without-saving-failed");
    EXPECT_EQ(program.WaitForExit(1s), 0) << "CANCEL of the Save dialog did not end the program: " << where;
}

bool ZoetropicaProgram::WaitUntilGone(XInputDriver& input, const std::string& title, std::chrono::seconds timeout)
{
    return WaitUntil([&] { return !input.WindowExists(title); }, timeout);
}

void ZoetropicaProgram::ChooseFromFileMenu(XInputDriver& input, FileEntry entry)
{
    const int height = input.Screenshot().height;
    input.ClickAt(33, height - 16);
    // The enum's order gives the row: at a height of 1024, New is at 979, Save at 954, Load at 929
    // and Exit at 904.
    const int y = height - 45 - 25 * static_cast<int>(entry);
    const auto caption = [y](const datakit::Image& shot) {
        int white = 0;
        for (int v = y - 10; v < y + 10; ++v)
            for (int u = 15; u < 80; ++u) {
                const datakit::Rgba p = shot.Get(u, v);
                white += p[0] > 220 && p[1] > 220 && p[2] > 220 ? 1 : 0;
            }
        return white;
    };
    // The menu slides a step each frame: it has come to rest when a later
    // frame shows the entry's caption as the one before did. Two shots with
    // no frame between them would look alike anywhere on the way.
    datakit::Image last = input.Screenshot();
    WaitUntil(
        [&] {
            const datakit::Image now = NextFrame(input, last);
            // The minimum of 30 white pixels rules out the time before the caption arrives, when
            // two counts of zero would also be equal.
            const bool atRest = caption(now) > 30 && caption(now) == caption(last);
            // Moving on each time compares neighbouring frames, not the first with the latest.
            last = now;
            return atRest;
        },
        60s, kShotInterval);
    // Clicked even if the menu was never seen at rest, so a failure shows up in what the caller
    // waits for next.
    input.ClickAt(40, y);
}

datakit::Image ZoetropicaProgram::KeepShot(XInputDriver& input, const std::string& name)
{
    datakit::Image shot = input.Screenshot();
    if (const char* dir = std::getenv("ZOE_SHOT_DIR"))
        datakit::WritePng(std::filesystem::path(dir) / (name + ".png"), shot);
    return shot;
}

datakit::Image ZoetropicaProgram::WaitForShot(XInputDriver& input, const std::string& name,
                                              const std::function<bool(const datakit::Image&)>& check,
                                              std::chrono::seconds timeout)
{
    datakit::Image shot = KeepShot(input, name);
    WaitUntil(
        [&] {
            if (check(shot))
                return true;
            // On a timeout this newest shot is returned without having been checked.
            shot = KeepShot(input, name);
            return false;
        },
        timeout, kShotInterval);
    return shot;
}

datakit::Image ZoetropicaProgram::HoldKeyUntil(XInputDriver& input, const XWindowBox& window, const char* key,
                                               const std::string& name,
                                               const std::function<bool(const datakit::Image&)>& check,
                                               std::chrono::seconds timeout)
{
    datakit::Image shot;
    WaitUntil(
        [&] {
            // A round that fails takes about six seconds, one holding the key and five watching,
            // so the default 30 seconds allow roughly five rounds.
            input.HoldKeyOnWindow(window, key, 1s);
            // The frames drawn while it was held reach the screen a little later.
            shot = WaitForShot(input, name, check, 5s);
            return check(shot);
        },
        timeout);
    return shot;
}

datakit::Image ZoetropicaProgram::NextFrame(XInputDriver& input, const datakit::Image& before,
                                            std::chrono::seconds timeout)
{
    datakit::Image shot = input.Screenshot();
    WaitUntil(
        [&] {
            // Compares the pixels exactly, without the tolerance of Changed, so the slightest
            // difference counts as a new frame.
            if (shot.pixels != before.pixels)
                return true;
            shot = input.Screenshot();
            return false;
        },
        timeout, kShotInterval);
    return shot;
}
