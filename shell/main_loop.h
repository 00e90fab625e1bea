#pragma once
#include "display_mode_choice.h"

#include <array>
#include <cstdint>
#include <vector>

// The main window's state and what its inputs mean, apart from the event loop
// that feeds them (application.cpp).

constexpr int kKeyCount = 512; // one flag per SDL scancode

struct ShellState {
    int displayWidth = 1280;
    int displayHeight = 1050;
    int displayDepth = 32;
    bool windowActive = true;          // false while minimised: no rounds run
    std::array<bool, kKeyCount> keys{}; // held between key down and key up
    bool quitRequested = false;
    int autoSaveTicks = 0;
};

ShellState& Shell();

// What a pass of the main loop does when no event waits: a round while the
// window is active (Escape held ends the loop instead); nothing while it is
// minimised, so the simulation pauses.
enum class IdlePass { RunRound, Quit, Pause };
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

// Camera commands of the held keys, in the order they are sent after a
// round: Up 0, Down 2, Right 1, Left 3, "A" 6, "Q" 7 (keys by their place on
// the keyboard).
std::vector<int32_t> CameraCommandsForHeldKeys(const std::array<bool, kKeyCount>& keys);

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
// other keys give 0. `keycode` and `modifiers` as SDL reports them.
int CommandForKey(int32_t keycode, uint16_t modifiers);
