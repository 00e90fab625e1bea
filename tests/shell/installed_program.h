#pragma once
// The installed program started by an end-to-end test under its virtual X
// server: the installed tree seen through links from a working folder of the
// test's own, with a small world's parameter defaults, a data directory, the
// settings of the server's one display mode and an error log of its own.
//
// A busy machine draws late, so every step here waits for what it looks for
// (a window, a change on screen), for tens of seconds at most, rather than
// for a fixed time.
#include "image.h"
#include "program_driver.h"
#include "temp_dir.h"
#include "world_params.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using namespace std::chrono_literals;

// A box of the screen in pixels, y downward: [x0, x1) x [y0, y1).
struct ScreenBox {
    int x0, y0, x1, y1;
};

// Pixels of a box that differ clearly (by more than 30 over their three
// channels) between two shots.
int Changed(const datakit::Image& a, const datakit::Image& b, const ScreenBox& box);

// The red of the world's title and of the statistics' text.
bool Red(const datakit::Rgba& p);

// Asks `holds` every `interval` until it is true or `timeout` has passed;
// whether it came true.
bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = 100ms);

// Between two shots of a poll: a shot is the whole screen read through the
// X server, which draws the program's frames too.
constexpr std::chrono::milliseconds kShotInterval = 250ms;

class ZoetropicaProgram : public TempDirTest {
protected:
    using Path = std::filesystem::path;

    // The installed tree seen through links, with a data directory, settings
    // and error log of the test's own.
    void SetUp() override;

    static constexpr const char* kOnlyMode = "D1280, 1024, 24;";
    // The statistics' values at the top left of the main window; they are
    // counted anew every 50 rounds.
    static constexpr ScreenBox kStatisticValues{1280 / 6, 0, 1280 * 3 / 10, 1024 / 12};
    // The world's title at the top right.
    static constexpr ScreenBox kTitle{1280 * 56 / 100, 0, 1280 * 95 / 100, 1024 / 16};

    static WorldParams SmallWorldParams();
    static void WriteSmallWorldDefaults();
    // Writes DataDir/ParamDefaults.prm, the defaults a new world starts from.
    static void WriteDefaults(const WorldParams& params);

    // The run began and ended its error log, with no entry between.
    static void ExpectCleanErrorLog();

    bool Start(RunningProgram& program, const ProgramStart& how = {});

    // Starts the program and waits until its main window shows the world.
    // The main window, or nothing (the reason is reported as a failure).
    std::optional<XWindowBox> StartShowingTheWorld(RunningProgram& program, XInputDriver& input,
                                                   const ProgramStart& how = {});

    // Whether the statistics change within `timeout`: the world runs.
    static bool StatisticsChange(XInputDriver& input, std::chrono::milliseconds timeout);

    // Escape on the main window, which leads to the Save dialog.
    static std::optional<XWindowBox> EscapeToTheSaveDialog(XInputDriver& input);

    // CANCEL of the Save dialog at the end, the middle one of the three
    // buttons under its edit and its line of text: it ends the program
    // without saving.
    static void ClickCancelOfTheSaveDialogAtTheEnd(XInputDriver& input, const XWindowBox& dialog);

    // Escape, then CANCEL of the Save dialog: the program ends, with status
    // 0, without a save.
    static void EndWithoutSaving(RunningProgram& program, XInputDriver& input);

    static bool WaitUntilGone(XInputDriver& input, const std::string& title, std::chrono::seconds timeout = 60s);

    // The file menu's entries, from its bottom up, where the main window of
    // 1280 x 1024 shows them once the menu has come up.
    enum class FileEntry { New, Save, Load, Exit };

    // Clicks "file" in the main menu of a running world, waits until the
    // file menu has come to rest and clicks the entry.
    static void ChooseFromFileMenu(XInputDriver& input, FileEntry entry);

    // The screen now; with ZOE_SHOT_DIR set, also kept there as NAME.png.
    static datakit::Image KeepShot(XInputDriver& input, const std::string& name);

    // Shots until one passes `check`, for `timeout` at most; the last one
    // either way.
    static datakit::Image WaitForShot(XInputDriver& input, const std::string& name,
                                      const std::function<bool(const datakit::Image&)>& check,
                                      std::chrono::seconds timeout = 60s);

    // Holds the key down on the window, a second at a time, until a shot
    // passes `check`, for `timeout` at most; the last shot. A held key moves
    // the camera a step each frame, and a busy machine draws few.
    static datakit::Image HoldKeyUntil(XInputDriver& input, const XWindowBox& window, const char* key,
                                       const std::string& name,
                                       const std::function<bool(const datakit::Image&)>& check,
                                       std::chrono::seconds timeout = 30s);

    // The first shot that differs anywhere from `before`: the program has
    // shown a new frame since (in a world that runs, every frame differs).
    // The last shot when none came within `timeout`.
    static datakit::Image NextFrame(XInputDriver& input, const datakit::Image& before,
                                    std::chrono::seconds timeout = 30s);
};
