// The watcher's keys: which key does what, the pause, the speed steps, and
// rounds run faster than frames with the camera moving once a frame.
#include "shell_fixture.h"
#include "view_actions.h"
#include "watch_keys.h"
#include "watch_overlay.h"
#include "world_actions.h"

#include <gtest/gtest.h>

namespace {

TEST(WatchKeys, EachKeyHasItsCommandAndChordsOfTheWindowAreLeftAlone)
{
    const struct {
        int key;
        unsigned modifiers;
        WatchCommand command;
    } cases[] = {
        {kKeySpace, 0, WatchCommand::PauseOrResume},
        {kKeyEquals, kModShift, WatchCommand::Faster},
        {kKeyKeypadPlus, 0, WatchCommand::Faster},
        {kKeyMinus, 0, WatchCommand::Slower},
        {kKeyKeypadMinus, 0, WatchCommand::Slower},
        {kKeyF1, 0, WatchCommand::ShowKeys},
        {kKeyF2, 0, WatchCommand::ShowFigures},
        {kKeyF12, 0, WatchCommand::Screenshot},
        {kKeyG, 0, WatchCommand::ShowGraph},
        {kKeyI, 0, WatchCommand::ShowCreaturePanel},
        {kKeyTab, 0, WatchCommand::NextAnimal},
        {kKeyTab, kModShift, WatchCommand::PreviousAnimal},
        {kKeyO, 0, WatchCommand::OldestAnimal},
        {kKeyH, 0, WatchCommand::HighestGeneration},
        {kKeyC, 0, WatchCommand::SpeciesColours},
        // The camera's keys and the accelerators stay theirs.
        {kKeyA, 0, WatchCommand::None},
        {kKeyQ, 0, WatchCommand::None},
        {kKeyUp, 0, WatchCommand::None},
        {kKeySlash, kModAlt, WatchCommand::None},
        {kKeyG, kModCtrl, WatchCommand::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WatchCommandForKey(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers;
}

TEST(WatchKeys, SpaceTogglesThePauseAndTheSpeedStepsStopAtBothEnds)
{
    WatchState watch;
    ShellState state;
    PerformWatchCommand(WatchCommand::PauseOrResume, watch, state);
    EXPECT_TRUE(state.worldPaused);
    PerformWatchCommand(WatchCommand::PauseOrResume, watch, state);
    EXPECT_FALSE(state.worldPaused);
    PerformWatchCommand(WatchCommand::Slower, watch, state);
    EXPECT_EQ(RoundsPerFrame(watch), 1);
    std::vector<int> steps;
    for (int i = 0; i < 8; ++i) {
        PerformWatchCommand(WatchCommand::Faster, watch, state);
        steps.push_back(RoundsPerFrame(watch));
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 5, 10, 20, 50, 100, 100, 100}));
    PerformWatchCommand(WatchCommand::Slower, watch, state);
    EXPECT_EQ(RoundsPerFrame(watch), 50);
}

TEST_F(ShellTest, AtFiveRoundsAFrameEveryFifthFrameIsDrawnAndTheCameraMovesWithIt)
{
    std::vector<std::string> calls;
    ShellWorld().step = [&] {
        calls.push_back("step");
        return RoundEvent::Continued;
    };
    ShellWorld().frameDue = [] { return true; };
    ShellWorld().infoDue = [] { return false; };
    ShellView().drawFrame = [&] { calls.push_back("frame"); };
    ShellView().cameraCommand = [&](int32_t) { calls.push_back("camera"); };
    ShellState state;
    Watch() = WatchState{};
    Watch().speedStep = 2; // 5 rounds a frame
    for (int round = 0; round < 10; ++round) {
        state.keys[kKeyUp] = true;
        RunRound(state);
    }
    const std::vector<std::string> fiveRounds = {"step", "frame", "camera", "step", "step", "step", "step"};
    std::vector<std::string> expected = fiveRounds;
    expected.insert(expected.end(), fiveRounds.begin(), fiveRounds.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Watch().roundsRun, 10);
    Watch() = WatchState{};
}

TEST_F(ShellTest, ScreenshotsAreNamedAfterTheWorldItsRoundAndTheTimeAndNeverReplaced)
{
    EXPECT_EQ(ScreenshotPath("Garden", 1200, "20260301-120005"), "Screenshots/Garden-round1200-20260301-120005.png");
    std::filesystem::create_directory("Screenshots");
    WriteFileBytes("Screenshots/Garden-round1200-20260301-120005.png", "x");
    WriteFileBytes("Screenshots/Garden-round1200-20260301-120005-2.png", "x");
    EXPECT_EQ(ScreenshotPath("Garden", 1200, "20260301-120005"), "Screenshots/Garden-round1200-20260301-120005-3.png");
}

} // namespace
