// The main window's timer, keys, clicks and commands, without a window.
#include "dialogs.h"
#include "main_loop.h"
#include "shell_fixture.h"


namespace {

TEST_F(ShellTest, TheAutomaticSaveComesOnThe18001stTickAndThenEvery18001)
{
    ShellState state;
    for (int tick = 1; tick <= 18000; ++tick)
        OnTimerTick(state);
    EXPECT_TRUE(saved.empty());
    OnTimerTick(state);
    EXPECT_EQ(saved, std::vector<std::string>{"AutoSave"});
    EXPECT_EQ(state.autoSaveTicks, 0);

    for (int tick = 1; tick <= 18000; ++tick)
        OnTimerTick(state);
    EXPECT_EQ(saved.size(), 1u);
    OnTimerTick(state);
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_TRUE(boxes.empty()); // no dialog, and a failed save is not looked at
}

TEST(TickClock, CountsEveryHundredMillisecondsEvenAfterALongPause)
{
    TickClock clock(1000);
    EXPECT_EQ(clock.TicksDue(1099), 0);
    EXPECT_EQ(clock.MsUntilNextTick(1099), 1u);
    EXPECT_EQ(clock.TicksDue(1100), 1);
    EXPECT_EQ(clock.TicksDue(1150), 0);
    // A modal dialog held the loop for ten minutes: the ticks are not lost.
    EXPECT_EQ(clock.TicksDue(1100 + 600000), 6000);
}

TEST(MainLoop, RunsRoundsOnlyWhileActiveAndEndsOnEscape)
{
    ShellState state;
    EXPECT_EQ(NextIdlePass(state), IdlePass::RunRound);
    state.keys[kKeyUp] = true;
    EXPECT_EQ(NextIdlePass(state), IdlePass::RunRound);
    state.worldPaused = true; // the view goes on without rounds
    EXPECT_EQ(NextIdlePass(state), IdlePass::ViewOnly);
    state.keys[kKeyEscape] = true;
    EXPECT_EQ(NextIdlePass(state), IdlePass::Quit);
    state.windowActive = false; // minimised: not even Escape is looked at
    EXPECT_EQ(NextIdlePass(state), IdlePass::Pause);
    state.keys[kKeyEscape] = false;
    EXPECT_EQ(NextIdlePass(state), IdlePass::Pause);
}

struct KeysCase {
    std::vector<int> held;
    std::vector<int32_t> commands;
};

void PrintTo(const KeysCase& c, std::ostream* os)
{
    *os << c.held.size() << " keys";
}

class CameraKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(CameraKeys, EveryHeldKeySendsItsCommandInFixedOrder)
{
    std::array<bool, kKeyCount> keys{};
    for (const int key : GetParam().held)
        keys[key] = true;
    EXPECT_EQ(CameraCommandsForHeldKeys(keys), GetParam().commands);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraKeys,
    ::testing::Values(KeysCase{{}, {}}, KeysCase{{kKeyDown, kKeyUp}, {0, 2}},
                      KeysCase{{kKeyQ, kKeyA, kKeyLeft, kKeyRight,
                                kKeyDown, kKeyUp},
                               {0, 2, 1, 3, 6, 7}},
                      KeysCase{{kKeyA, kKeyEscape, kKeyW}, {6}}));

TEST(ViewClicks, EachCodeHasItsAction)
{
    using A = ShellAction;
    const std::vector<std::pair<int32_t, ShellAction>> table = {
        {-2, {A::Quit}},
        {2, {A::OpenDialog, kNewWorldDialog}},
        {3, {A::OpenDialog, kSaveDialog}},
        {4, {A::OpenDialog, kLoadDialog}},
        {5, {A::OpenDialog, kUpdateGraphicsDialog}},
        {7, {A::UpdateInfo}},
        {8, {A::OpenDialog, kHelpDialog}},
        // The view has acted already (file menu, map) or nothing was hit.
        {1, {}}, {6, {}}, {0, {}}, {-1, {}}, {9, {}},
    };
    for (const auto& [code, action] : table)
        EXPECT_EQ(ActionForClickCode(code), action) << "code " << code;
}

TEST(WindowCommands, EachCommandHasItsActionAndTheAcceleratorsAskForAbout)
{
    using A = ShellAction;
    const std::vector<std::pair<int, ShellAction>> table = {
        {104, {A::About}},
        {105, {A::Quit}},
        {129, {A::OpenDialog, kNewWorldDialog}},
        {130, {A::OpenDialog, kSaveDialog}},
        {131, {A::OpenDialog, kLoadDialog}},
        {137, {A::OpenDialog, kUpdateGraphicsDialog}},
        {140, {}}, {0, {}}, {999, {}},
    };
    for (const auto& [command, action] : table)
        EXPECT_EQ(ActionForWindowCommand(command), action) << "command " << command;

    EXPECT_EQ(CommandForKey(U'/', kModAlt), 104);
    EXPECT_EQ(CommandForKey(U'?', kModAlt | kModShift), 104);
    EXPECT_EQ(CommandForKey(U'/', 0), 0);
    EXPECT_EQ(CommandForKey(U'a', kModAlt), 0);
}

struct EventCase {
    const char* name;
    PlatformEvent event;
    bool quit = false;   // the loop ends
    bool upHeld = true;  // the Up key, held before the event
    bool active = true;  // the window, minimised before a Restored event
    int draws = 0;       // frames the view draws
};

void PrintTo(const EventCase& c, std::ostream* os)
{
    *os << c.name;
}

PlatformEvent Event(PlatformEventType type, bool otherWindow = false, int key = 0)
{
    PlatformEvent event;
    event.type = type;
    event.otherWindow = otherWindow;
    event.key = key;
    return event;
}

class WindowEvents : public ShellTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(WindowEvents, EachEventOfTheMainWindowHasItsEffect)
{
    const EventCase& c = GetParam();
    ShellState state;
    state.keys[kKeyUp] = true;
    state.windowActive = c.event.type != PlatformEventType::Restored;
    HandleWindowEvent(c.event, state);
    EXPECT_EQ(state.quitRequested, c.quit);
    EXPECT_EQ(state.keys[kKeyUp], c.upHeld);
    EXPECT_EQ(state.windowActive, c.active);
    EXPECT_EQ(draws, c.draws);
    EXPECT_TRUE(boxes.empty());
}

PlatformEvent Click()
{
    PlatformEvent click = Event(PlatformEventType::LeftClick);
    click.x = 10;
    click.y = 20;
    return click;
}

using T = PlatformEventType;
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEvents,
    ::testing::Values(
        EventCase{"Quit", Event(T::Quit), true},
        EventCase{"QuitPassedOnByADialog", Event(T::Quit, true), true},
        EventCase{"CloseButton", Event(T::Close), true},
        EventCase{"CloseOfAnotherWindow", Event(T::Close, true)},
        EventCase{"KeyUp", Event(T::KeyUp, false, kKeyUp), false, false},
        EventCase{"KeyUpOverAnotherWindow", Event(T::KeyUp, true, kKeyUp), false, false},
        EventCase{"Minimised", Event(T::Minimised), false, true, false},
        EventCase{"RestoredRedraws", Event(T::Restored), false, true, true, 1},
        EventCase{"ExposedRedraws", Event(T::Exposed), false, true, true, 1},
        EventCase{"ExposedOtherWindow", Event(T::Exposed, true)},
        EventCase{"FocusLostKeepsRunning", Event(T::FocusLost)},
        // No view answers in these tests: the click hits nothing.
        EventCase{"ClickOnNothing", Click()},
        EventCase{"Resized", Event(T::Resized)}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, ClicksAndSizesGoToTheViewAndLeavingTheMapDrawsEveryRound)
{
    ShellState state;
    PlatformEvent resized = Event(PlatformEventType::Resized);
    resized.x = 640;
    resized.y = 480;
    HandleWindowEvent(resized, state);
    HandleWindowEvent(Click(), state);
    EXPECT_EQ(viewCalls, (std::vector<std::string>{"resized 640 480", "click 10 20"}));
    clickCode = kClickMap; // into the map and out of it
    HandleWindowEvent(Click(), state);
    EXPECT_TRUE(mapMode);
    EXPECT_TRUE(graphicsUpdates.empty());
    HandleWindowEvent(Click(), state);
    EXPECT_FALSE(mapMode);
    EXPECT_EQ(graphicsUpdates, std::vector<int32_t>{1});
    EXPECT_EQ(draws, 0);
    EXPECT_FALSE(state.quitRequested);
}

// The view's particles and grass draw from the simulation's random
// generator: where a frame comes among the round's work decides the worlds.
TEST_F(ShellTest, ARoundDrawsWhenItsFrameIsDueThenUpdatesTheInformationThenMovesTheCamera)
{
    const struct {
        RoundEvent event;
        bool frameDue, infoDue;
        std::vector<std::string> calls;
    } cases[] = {
        {RoundEvent::Continued, false, false, {"step", "camera 0"}},
        {RoundEvent::Continued, true, false, {"step", "frame", "camera 0"}},
        {RoundEvent::Continued, true, true, {"step", "frame", "info", "watch", "camera 0"}},
        {RoundEvent::ExtinctionRestart, false, true, {"step", "notice", "info", "watch", "camera 0"}},
        {RoundEvent::SessionEnded, true, false, {"step", "notice", "frame", "camera 0"}},
        // No world is left to show, and the keys stay for nothing.
        {RoundEvent::ExperimentConcluded, true, true, {"step", "notice"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> calls;
        ShellWorld().step = [&] {
            calls.push_back("step");
            return c.event;
        };
        ShellWorld().frameDue = [&] { return c.frameDue; };
        ShellWorld().infoDue = [&] { return c.infoDue; };
        ShellWorld().updateInfo = [&] { calls.push_back("info"); };
        ShellView().watchRound = [&] { calls.push_back("watch"); };
        ShellView().drawFrame = [&] { calls.push_back("frame"); };
        ShellView().cameraCommand = [&](int32_t command) { calls.push_back("camera " + std::to_string(command)); };
        ShellView().showNotice = [&](const std::string&, uint64_t) { calls.push_back("notice"); };
        ShellState state;
        state.pressed[kKeyUp] = true;
        EXPECT_EQ(RunRound(state), c.event);
        EXPECT_EQ(calls, c.calls) << static_cast<int>(c.event) << c.frameDue << c.infoDue;
        EXPECT_EQ(state.pressed[kKeyUp], c.event == RoundEvent::ExperimentConcluded);
    }
}

TEST(RoundNotices, EachEventButARoundThatContinuedIsTold)
{
    EXPECT_EQ(NoticeForRoundEvent(RoundEvent::Continued), nullptr);
    EXPECT_STREQ(NoticeForRoundEvent(RoundEvent::ExtinctionRestart), "Total Extinction Event!\nA new world begins.");
    EXPECT_STREQ(NoticeForRoundEvent(RoundEvent::SessionEnded),
                 "World reached session Max!\nThe next session begins.");
    EXPECT_STREQ(NoticeForRoundEvent(RoundEvent::ExperimentConcluded), "Experiment Concluded!");
}

// A restart's new world comes with its view in the 3D view: at a drawing
// period above one the map comes back, so the 3D view never jumps that many
// rounds a frame; at one the 3D view stays.
TEST_F(ShellTest, ANewWorldOfARestartIsShownOnTheMapWhenTheWorldDrawsSeldom)
{
    const struct {
        RoundEvent event;
        int32_t period;
        bool map;
    } cases[] = {
        {RoundEvent::ExtinctionRestart, 50, true}, {RoundEvent::SessionEnded, 50, true},
        {RoundEvent::ExtinctionRestart, 1, false}, {RoundEvent::Continued, 50, false},
    };
    for (const auto& c : cases) {
        World_Header().params.GraphicsUpdate = c.period;
        mapMode = false; // what a new world's view starts with
        ShellWorld().step = [&] { return c.event; };
        ShellWorld().frameDue = [] { return false; };
        ShellWorld().infoDue = [] { return false; };
        ShellState state;
        RunRound(state);
        EXPECT_EQ(mapMode, c.map) << static_cast<int>(c.event) << " " << c.period;
    }
    EXPECT_EQ(notices.size(), 3u);
}

TEST_F(ShellTest, DraggingTurnsTheCameraAndTheWheelMovesItAsTheKeysDo)
{
    ShellState state;
    PlatformEvent drag = Event(PlatformEventType::Drag);
    drag.x = 12;
    drag.y = -3;
    HandleWindowEvent(drag, state);
    PlatformEvent wheel = Event(PlatformEventType::Wheel);
    wheel.notches = 1; // away from the user: closer, as "A"
    HandleWindowEvent(wheel, state);
    wheel.notches = -2; // towards the user: farther, as "Q"
    HandleWindowEvent(wheel, state);
    wheel.otherWindow = true; // over a dialog: nothing
    HandleWindowEvent(wheel, state);
    std::vector<std::string> expected{"drag 12 -3"};
    for (int i = 0; i < kWheelSteps; ++i)
        expected.push_back("camera " + std::to_string(kCameraCloser));
    for (int i = 0; i < 2 * kWheelSteps; ++i)
        expected.push_back("camera " + std::to_string(kCameraFarther));
    EXPECT_EQ(viewCalls, expected);
    EXPECT_TRUE(CameraCommandsForWheel(0).empty());
    EXPECT_EQ(draws, 0);
}

TEST_F(ShellTest, KeyDownIsHeldUntilKeyUpAndOnlyItsFirstPressIsACommand)
{
    ShellState state;
    PlatformEvent down = Event(PlatformEventType::KeyDown, true, kKeyDown);
    HandleWindowEvent(down, state); // another window's key
    EXPECT_FALSE(state.keys[kKeyDown]);
    down.otherWindow = false;
    HandleWindowEvent(down, state);
    EXPECT_TRUE(state.keys[kKeyDown]);
    down.repeat = true;
    down.symbol = U'/';
    down.modifiers = kModAlt; // a held accelerator does not open About again and again
    HandleWindowEvent(down, state);
    EXPECT_TRUE(state.keys[kKeyDown]);
    EXPECT_EQ(draws, 0);
    HandleWindowEvent(Event(PlatformEventType::KeyUp, false, kKeyDown), state);
    EXPECT_FALSE(state.keys[kKeyDown]);
}

// A round can take longer than a quick key press: the press and its
// release both arrive before the next round, which still sees the key.
TEST_F(ShellTest, AKeyPressedAndReleasedBetweenTwoRoundsCountsForTheNextRound)
{
    ShellState state;
    for (const int key : {kKeyEscape, kKeyUp}) {
        HandleWindowEvent(Event(PlatformEventType::KeyDown, false, key), state);
        HandleWindowEvent(Event(PlatformEventType::KeyUp, false, key), state);
    }
    EXPECT_FALSE(state.keys[kKeyEscape]);
    EXPECT_EQ(NextIdlePass(state), IdlePass::Quit);
    EXPECT_EQ(CameraCommandsForHeldKeys(TakeKeysOfTheRound(state)), std::vector<int32_t>{0});
    // Counted once: the round after knows nothing of it.
    EXPECT_EQ(NextIdlePass(state), IdlePass::RunRound);
    EXPECT_TRUE(CameraCommandsForHeldKeys(TakeKeysOfTheRound(state)).empty());
}

TEST_F(ShellTest, ActionsWithoutADialogDrawNothing)
{
    int infos = 0;
    ShellWorld().updateInfo = [&] { ++infos; };
    ShellState state;
    state.keys[kKeyUp] = true;
    PerformShellAction({ShellAction::None}, state);
    PerformShellAction({ShellAction::UpdateInfo}, state);
    EXPECT_EQ(infos, 1);
    EXPECT_FALSE(state.quitRequested);
    PerformShellAction({ShellAction::Quit}, state);
    EXPECT_TRUE(state.quitRequested);
    EXPECT_TRUE(state.keys[kKeyUp]);
    EXPECT_EQ(draws, 0);
}

TEST_F(ShellTest, AnEndFromOutsideSavesAsAutoSaveWithoutADialog)
{
    ShellState state;
    EXPECT_EQ(EndRun(state, [] { return true; }), 0);
    EXPECT_EQ(saved, std::vector<std::string>{"AutoSave"});
    EXPECT_TRUE(boxes.empty());

    saveSucceeds = false; // the world is lost: the exit status says so
    EXPECT_EQ(EndRun(state, [] { return true; }), 1);
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
