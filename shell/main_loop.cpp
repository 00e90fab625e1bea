/*
 * Turns the main window's events and idle time into rounds, drawing, camera moves and dialogs.
 * Events change the ShellState passed in: HandleWindowEvent records keys and translates clicks and
 * key commands into a ShellAction, which PerformShellAction carries out. Between events
 * NextIdlePass reads that state to choose the next pass, and RunRound or RunViewFrame uses up the
 * recorded keys. Once quitRequested is set or a pass says Quit, EndRun decides whether the run is
 * really over.
 */
#include "main_loop.h"

#include "dialogs.h"
#include "errorlog.h"
#include "progress_window.h"
#include "view_actions.h"
#include "view_codes.h"
#include "watch_keys.h"
#include "world_actions.h"
#include "world_dialogs.h"

#include <cstdio>
#include <cstdlib>

// Made on the first call and kept until the program ends. The other functions take the state as a
// parameter, so they also work on a separate ShellState.
ShellState& Shell()
{
    static ShellState state;
    return state;
}

// The order of the tests is the rule: a minimised window pauses even with Escape recorded, and
// Escape quits even while the world is paused.
IdlePass NextIdlePass(const ShellState& state)
{
    if (!state.windowActive)
        return IdlePass::Pause;
    if (state.keys[kKeyEscape] || state.pressed[kKeyEscape])
        return IdlePass::Quit;
    return state.worldPaused ? IdlePass::ViewOnly : IdlePass::RunRound;
}

// Call it once a round: it empties `pressed`, so a second call would miss the short taps and
// report only the keys still held.
std::array<bool, kKeyCount> TakeKeysOfTheRound(ShellState& state)
{
    std::array<bool, kKeyCount> keys = state.keys;
    for (size_t k = 0; k < keys.size(); ++k)
        keys[k] = keys[k] || state.pressed[k];
    state.pressed.fill(false);
    return keys;
}

void ApplyScreenMode(const ScreenMode& mode, ShellState& state)
{
    state.displayWidth = mode.width;
    state.displayHeight = mode.height;
    state.displayDepth = 32;
}

void OnTimerTick(ShellState& state)
{
    state.autoSaveTicks += 1;
    if (state.autoSaveTicks > kAutoSaveTicks) {
        // Reset whatever the save's result, so a failed save is tried again only after another
        // full count.
        state.autoSaveTicks = 0;
        ShellWorld().save(kAutoSaveName);
    }
}

// Catches up after a late call and keeps to the original schedule. Started at 0 and asked at 350,
// it counts the ticks at 100, 200 and 300, returns 3 and leaves the next one at 400.
int TickClock::TicksDue(uint64_t nowMs)
{
    int ticks = 0;
    while (nowMs >= nextTickMs_) {
        nextTickMs_ += kTickMs;
        ++ticks;
    }
    return ticks;
}

uint32_t TickClock::MsUntilNextTick(uint64_t nowMs) const
{
    // The times are unsigned, so an overdue tick must be caught before the subtraction, which
    // would otherwise wrap to a huge wait. At 350 with the next tick at 400 the answer is 50.
    return nowMs >= nextTickMs_ ? 0 : static_cast<uint32_t>(nextTickMs_ - nowMs);
}

std::vector<int32_t> CameraCommandsForHeldKeys(const std::array<bool, kKeyCount>& keys)
{
    static constexpr struct {
        int key;
        int32_t command;
    } kCameraKeys[] = {
        {kKeyUp, kCameraForward},   {kKeyDown, kCameraBackward}, {kKeyRight, kCameraTurnRight},
        {kKeyLeft, kCameraTurnLeft}, {kKeyA, kCameraCloser},     {kKeyQ, kCameraFarther},
    };
    // Opposite keys held together both send their command; neither cancels the other here.
    std::vector<int32_t> commands;
    for (const auto& camera : kCameraKeys) {
        if (keys[camera.key])
            commands.push_back(camera.command);
    }
    return commands;
}

std::vector<int32_t> CameraCommandsForWheel(int notches)
{
    const int32_t command = notches > 0 ? kCameraCloser : kCameraFarther;
    // The sign has already chosen the command, so only the size counts: -2 notches give 6 steps
    // farther, and 0 notches an empty list.
    return std::vector<int32_t>(static_cast<size_t>(std::abs(notches) * kWheelSteps), command);
}

const char* NoticeForRoundEvent(RoundEvent event)
{
    switch (event) {
    case RoundEvent::ExtinctionRestart:
        return "Total Extinction Event!\nA new world begins.";
    case RoundEvent::SessionEnded:
        return "World reached session Max!\nThe next session begins.";
    case RoundEvent::ExperimentConcluded:
        return "Experiment Concluded!";
    case RoundEvent::ExperimentStopped: // its message box says why
    case RoundEvent::Continued:
        break;
    }
    return nullptr;
}

namespace {

// Uses up the short taps through TakeKeysOfTheRound, so it belongs at most once in a round or view
// frame.
void MoveCameraForKeys(ShellState& state)
{
    for (const int32_t command : CameraCommandsForHeldKeys(TakeKeysOfTheRound(state)))
        ShellView().cameraCommand(command);
}

} // namespace

RoundEvent RunRound(ShellState& state)
{
    const RoundEvent event = ShellWorld().step();
    NoteRoundEvent(event);
    if (const char* notice = NoticeForRoundEvent(event))
        ShellView().showNotice(notice, kNoticeMs);
    // Leaves before the round is counted, drawn or followed by camera moves; the caller must look
    // at the returned event.
    if (event == RoundEvent::ExperimentConcluded || event == RoundEvent::ExperimentStopped)
        return event;
    if (event != RoundEvent::Continued)
        ShowTheMapWhenDrawingSeldom();
    WatchState& watch = Watch();
    // Counted before FrameAtSpeed is asked, so the watch state it gets already includes this
    // round.
    watch.roundsRun += 1;
    // Faster than a frame a round, the camera moves once a drawn frame.
    const bool drawn = ShellWorld().frameDue() && FrameAtSpeed(watch);
    if (drawn)
        ShellView().drawFrame();
    // Independent of drawing: the statistics may be due in a round that shows no frame.
    if (ShellWorld().infoDue()) {
        ShellWorld().updateInfo();
        ShellView().watchRound();
    }
    // At one round per frame the camera moves every round, even if the World skips the drawing. At
    // higher speeds the keys are left untaken in undrawn rounds, so a short tap waits in `pressed`
    // for the next drawn frame.
    if (drawn || RoundsPerFrame(watch) == 1)
        MoveCameraForKeys(state);
    return event;
}

void RunViewFrame(ShellState& state)
{
    ShellView().drawFrame();
    MoveCameraForKeys(state);
}

ShellAction ActionForClickCode(int32_t code)
{
    switch (code) {
    case kClickExit:
        return {ShellAction::Quit};
    case kClickNew:
        return {ShellAction::OpenDialog, kNewWorldDialog};
    case kClickSave:
        return {ShellAction::OpenDialog, kSaveDialog};
    case kClickLoad:
        return {ShellAction::OpenDialog, kLoadDialog};
    case kClickOption:
        return {ShellAction::OpenDialog, kUpdateGraphicsDialog};
    case kClickPicked:
        return {ShellAction::UpdateInfo};
    case kClickHelp:
        return {ShellAction::OpenDialog, kHelpDialog};
    default:
        return {}; // the view has already acted (or nothing was hit)
    }
}

// Command 104 is the one CommandForKey produces; its 0 for other keys falls to the default, an
// action of kind None.
ShellAction ActionForWindowCommand(int command)
{
    switch (command) {
    case 104:
        return {ShellAction::About};
    case 105:
        return {ShellAction::Quit};
    case 129:
        return {ShellAction::OpenDialog, kNewWorldDialog};
    case 130:
        return {ShellAction::OpenDialog, kSaveDialog};
    case 131:
        return {ShellAction::OpenDialog, kLoadDialog};
    case 137:
        return {ShellAction::OpenDialog, kUpdateGraphicsDialog};
    default:
        return {};
    }
}

int CommandForKey(char32_t symbol, unsigned modifiers)
{
    // Both symbols are accepted so that it does not matter whether Shift is held, and further
    // modifiers beside Alt are ignored.
    if ((modifiers & kModAlt) != 0 && (symbol == U'/' || symbol == U'?'))
        return 104;
    return 0;
}

namespace {

void AfterDialog(ShellState& state)
{
    // An Escape left in either array would make NextIdlePass quit again at once, for instance
    // right after the user chose to go back to the world.
    state.keys.fill(false);
    state.pressed.fill(false);
    // Without a window manager the keyboard goes nowhere once the dialog
    // that had it is gone.
    if (state.mainWindow != nullptr)
        PlatformRaiseWindow(*state.mainWindow);
    ShowTheMapWhenDrawingSeldom(); // the dialog may have made a new world
    ShellView().drawFrame();
}

} // namespace

void PerformShellAction(const ShellAction& action, ShellState& state)
{
    // Cases that opened a dialog break and so reach AfterDialog; the others return, keeping the
    // held keys and drawing nothing. A new action that opens a window must break as well.
    switch (action.kind) {
    case ShellAction::None:
        return;
    case ShellAction::Quit:
        state.quitRequested = true;
        return;
    case ShellAction::OpenDialog:
        ShowDialog(action.dialog);
        break;
    case ShellAction::About:
        ShowAboutDialog();
        break;
    case ShellAction::UpdateInfo:
        ShellWorld().updateInfo();
        return;
    }
    AfterDialog(state);
}

void HandleWindowEvent(const PlatformEvent& event, ShellState& state)
{
    if (event.type == PlatformEventType::Quit) {
        state.quitRequested = true;
        return;
    }
    // A key released over another window is no longer held either.
    if (event.type == PlatformEventType::KeyUp) {
        // Only the held flag is cleared. `pressed` keeps the key until the next round takes it, so
        // a quick tap still counts.
        state.keys[static_cast<size_t>(event.key)] = false;
        return;
    }
    // Must stay below the Quit and KeyUp tests, which apply to events of any window.
    if (event.otherWindow)
        return;
    switch (event.type) {
    case PlatformEventType::Close:
        state.quitRequested = true;
        break;
    case PlatformEventType::KeyDown:
        state.keys[static_cast<size_t>(event.key)] = true;
        state.pressed[static_cast<size_t>(event.key)] = true;
        // Auto-repeat refreshes the key flags but starts no commands, or a held key would carry
        // out its command over and over.
        if (!event.repeat) {
            PerformShellAction(ActionForWindowCommand(CommandForKey(event.symbol, event.modifiers)), state);
            PerformWatchCommand(WatchCommandForKey(event.key, event.modifiers), Watch(), state);
        }
        break;
    case PlatformEventType::LeftClick:
        PerformShellAction(ActionForClickCode(ClickTheView(event.x, event.y)), state);
        break;
    case PlatformEventType::Drag:
        ShellView().drag(event.x, event.y);
        break;
    case PlatformEventType::Wheel:
        for (const int32_t command : CameraCommandsForWheel(event.notches))
            ShellView().cameraCommand(command);
        break;
    case PlatformEventType::Resized:
        ShellView().windowResized(event.x, event.y);
        break;
    case PlatformEventType::Minimised:
        state.windowActive = false;
        break;
    case PlatformEventType::Restored:
        state.windowActive = true;
        ShellView().drawFrame();
        break;
    case PlatformEventType::Exposed:
        ShellView().drawFrame();
        break;
    default:
        break;
    }
}

// Asks `endRequested` again after the dialog, because the request may arrive while it is open; the
// user's choice is then ignored and the automatic save below takes over.
std::optional<int> EndRun(ShellState& state, const std::function<bool()>& endRequested)
{
    if (!endRequested()) {
        const int choice = ShowExitDialog();
        // An end request also ends the dialog, unanswered.
        if (!endRequested()) {
            if (choice != kBackToWorld)
                return 0;
            // Both steps are needed to resume: this clears the request, and AfterDialog forgets
            // the Escape that may have ended the loop.
            state.quitRequested = false;
            AfterDialog(state);
            return std::nullopt;
        }
    }
    // Tested before saving, so that an unfinished world does not take the place of an earlier
    // "AutoSave". It counts as a normal end, with status 0.
    if (WorldBuildStopped()) {
        ErrorLogged("Shell: Asked to end while a world was being built or read: "
                    "it may be unfinished and was not saved");
        return 0;
    }
    if (ShellWorld().save(kAutoSaveName))
        return 0;
    std::fprintf(stderr, "Zoetropica: asked to end, but the world could not be saved as \"%s\"\n", kAutoSaveName);
    return 1;
}
