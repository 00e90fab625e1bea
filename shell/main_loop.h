#pragma once
#include "display_mode_choice.h"
#include "events.h"
#include "window.h"
#include "world.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The main window's state and what its inputs mean, apart from the event loop
// that feeds them (application.cpp).

constexpr int kKeyCount = kPlatformKeyCount; // one flag per key of the keyboard

struct ShellState {
    int displayWidth = 1280;
    int displayHeight = 1050;
    int displayDepth = 32;
    bool windowActive = true;          // false while minimised: no rounds run
    std::array<bool, kKeyCount> keys{}; // held between key down and key up
    // Pressed since the last round, held or not: when a round takes long, a
    // quick press and its release both arrive before the next round, and
    // the key would otherwise never be seen down.
    std::array<bool, kKeyCount> pressed{};
    bool quitRequested = false;
    // No rounds run, the view goes on (camera, picking, drawing).
    bool worldPaused = false;
    int autoSaveTicks = 0;
    // The main window, which takes the keyboard back after a dialog (none in
    // tests without windows).
    const PlatformWindow* mainWindow = nullptr;
};

ShellState& Shell();

// What a pass of the main loop does when no event waits: a round while the
// window is active (Escape held ends the loop instead), or only a frame of
// the view while the world is paused; nothing while it is minimised, so the
// simulation pauses.
enum class IdlePass { RunRound, ViewOnly, Quit, Pause };
IdlePass NextIdlePass(const ShellState& state);

// The chosen mode for this run. Whatever depth the settings hold, the window
// is made with 32-bit colour.
void ApplyScreenMode(const ScreenMode& mode, ShellState& state);

// One tick of the 100 ms timer. When the count exceeds kAutoSaveTicks (on the
// 18001st tick, about half an hour) it starts again and the world is saved as
// "AutoSave", without a dialog; the save's result is not looked at.
constexpr int kAutoSaveTicks = 18000;
inline constexpr const char* kAutoSaveName = "AutoSave";
void OnTimerTick(ShellState& state);

// The 100 ms ticks of a millisecond clock.
class TickClock {
public:
    explicit TickClock(uint64_t startMs) : nextTickMs_(startMs + kTickMs) {}
    // Ticks that fell due up to `nowMs` since the last call.
    int TicksDue(uint64_t nowMs);
    uint32_t MsUntilNextTick(uint64_t nowMs) const;

    static constexpr uint64_t kTickMs = 100;

private:
    uint64_t nextTickMs_;
};

// Camera commands (view_codes.h) of the held keys, in the order they are
// sent after a round: Up forward, Down backward, Right and Left turns, "A"
// closer, "Q" farther (keys by their place on the keyboard).
std::vector<int32_t> CameraCommandsForHeldKeys(const std::array<bool, kKeyCount>& keys);
// The keys held now or pressed since the last round (which this forgets).
std::array<bool, kKeyCount> TakeKeysOfTheRound(ShellState& state);

// The camera commands of the mouse wheel turned that many notches: each
// notch away from the user brings the camera closer by kWheelSteps of the
// "A" key's steps, each towards the user takes it farther as "Q" does, with
// the keys' limits on its height.
constexpr int kWheelSteps = 3;
std::vector<int32_t> CameraCommandsForWheel(int notches);

// What the view tells the user of a round's event for kNoticeMs, or nothing.
constexpr uint64_t kNoticeMs = 4000;
const char* NoticeForRoundEvent(RoundEvent event);

// A round and what the view shows of it, in the order the World module
// asks (world.h): its frame, then its statistics and selection, and after
// them the camera moves of the keys of the round. A restart or a session's
// end is told in a notice, and its new world shown on the map when the
// World draws only every so many rounds (ShowTheMapWhenDrawingSeldom). The
// round that concluded the experiment left no world to show: only its
// notice follows it. One that stopped it ends the program: nothing follows.
RoundEvent RunRound(ShellState& state);
// A frame of the paused world: the view draws, and the camera moves for the
// keys, as after a round.
void RunViewFrame(ShellState& state);

// What the shell does for a click code of the view or a window command.
struct ShellAction {
    enum Kind { None, Quit, OpenDialog, About, UpdateInfo };
    Kind kind = None;
    int dialog = 0; // for OpenDialog
    bool operator==(const ShellAction&) const = default;
};
ShellAction ActionForClickCode(int32_t code);
ShellAction ActionForWindowCommand(int command);

// The window's accelerators: Alt+"?" and Alt+"/" give command 104 (About);
// other keys give 0. `symbol` is what the key types, `modifiers` the
// PlatformModifier bits held.
int CommandForKey(char32_t symbol, unsigned modifiers);

// Carries out a click's or a command's action. After a dialog the keys are
// all released (the dialog took their releases) and the view is drawn once,
// so the main window shows the world again at once instead of the dialog's
// leftover image, even when the world draws only every so many rounds.
void PerformShellAction(const ShellAction& action, ShellState& state);

// The window procedure: what one event of the main window does. Quit and the
// window's close button end the loop; keys are held between down and up (a
// release counts in any window) and Alt+"/" asks for the About box; a left
// click goes to the view, a drag turns its camera and the wheel moves it
// closer or farther; a new size goes to the view; minimising pauses the
// rounds, and when the window is restored or must be painted again the view
// draws it. Events of the program's other windows are passed over.
void HandleWindowEvent(const PlatformEvent& event, ShellState& state);

// How a run ends once its loop is over: the Save dialog is offered, from
// which the user may also go back to the world (then nothing is returned, the
// end is no longer asked for and the loop runs again, as after any dialog).
// When the program has been asked to end from outside (a logout, `kill`,
// Ctrl-C; asked through `endRequested`), before the dialog or while it was
// open, nobody is there to answer it, so the world is saved as "AutoSave"
// without one, as the timer saves it; a world whose building the request cut
// short is not the user's and is not saved. Returns the exit status: 0, or 1
// when that save failed (the world is then lost, and whoever ended the
// program should know).
std::optional<int> EndRun(ShellState& state, const std::function<bool()>& endRequested);
