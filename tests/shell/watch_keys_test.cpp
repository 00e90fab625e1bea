// The watcher's keys: which key does what, the pause, the speed steps, and
// rounds run faster than frames with the camera moving once a frame.
#include "creature_facts.h"
#include "creature_finder.h"
#include "net.h"
#include "random.h"
#include "shell_fixture.h"
#include "view_actions.h"
#include "watch_keys.h"
#include "watch_overlay.h"
#include "world_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the watcher's commands from the key down to the world. WatchCommandForKey turns a key and
// its modifiers into a command, PerformWatchCommand applies one to a WatchState and a ShellState,
// and RunRound then follows the chosen speed. The middle tests record callbacks or look at file
// names, while the last one steps a real small world and compares ChooseAnimal and NetFactsOf with
// what ForEachAnimal and the NET functions report.
TEST(WatchKeys, EachKeyHasItsCommandAndChordsOfTheWindowAreLeftAlone)
{
    // The modifiers are part of the lookup: Tab alone gives NextAnimal but with Shift
    // PreviousAnimal, and G gives ShowGraph but with Ctrl None.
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
        {kKeyF11, 0, WatchCommand::StartOrStopRecording},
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
    // A fresh state is already at the lowest speed, so Slower must leave it at one round a frame.
    PerformWatchCommand(WatchCommand::Slower, watch, state);
    EXPECT_EQ(RoundsPerFrame(watch), 1);
    std::vector<int> steps;
    // Six presses reach 100 from 1; the last two show that the top speed holds.
    for (int i = 0; i < 8; ++i) {
        PerformWatchCommand(WatchCommand::Faster, watch, state);
        steps.push_back(RoundsPerFrame(watch));
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 5, 10, 20, 50, 100, 100, 100}));
    // One step down from 100 gives 50 at once, so the presses made at the top were not stored up.
    PerformWatchCommand(WatchCommand::Slower, watch, state);
    EXPECT_EQ(RoundsPerFrame(watch), 50);
}

TEST_F(ShellTest, AtFiveRoundsAFrameEveryFifthFrameIsDrawnAndTheCameraMovesWithIt)
{
    // World and view callbacks write to one list, which makes the order between them testable.
    std::vector<std::string> calls;
    ShellWorld().step = [&] {
        calls.push_back("step");
        return RoundEvent::Continued;
    };
    // A frame is due every time it is asked, so the rounds without one are skipped for the speed
    // alone.
    ShellWorld().frameDue = [] { return true; };
    ShellWorld().infoDue = [] { return false; };
    ShellView().drawFrame = [&] { calls.push_back("frame"); };
    ShellView().cameraCommand = [&](int32_t) { calls.push_back("camera"); };
    ShellState state;
    // Watch() is shared by the whole process and the fixture's SetUp does not reset it, so this
    // test clears it before and after; otherwise its speed and round count would reach later
    // tests.
    Watch() = WatchState{};
    Watch().speedStep = 2; // 5 rounds a frame
    for (int round = 0; round < 10; ++round) {
        // The key is pressed again before each round, so a round without a camera call cannot be
        // put down to a released key.
        state.keys[kKeyUp] = true;
        RunRound(state);
    }
    // The frame comes in the first round of each five, after that round's step and before the
    // camera moves. Over ten rounds that means rounds 0 and 5.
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
    // The plain name and its "-2" are both taken, so the next free one is "-3".
    WriteFileBytes("Screenshots/Garden-round1200-20260301-120005.png", "x");
    WriteFileBytes("Screenshots/Garden-round1200-20260301-120005-2.png", "x");
    EXPECT_EQ(ScreenshotPath("Garden", 1200, "20260301-120005"), "Screenshots/Garden-round1200-20260301-120005-3.png");
}

} // namespace

namespace {

// A small world's animals: Tab goes round them in id order, Shift+Tab back,
// O and H find the oldest and the highest generation; their nets read back
// with every neuron.
TEST_F(ShellTest, FindingCommandsChooseAnimalsRoundTheListAndTheirNetsReadWhole)
{
    // A fixed seed makes the run repeatable.
    SetRandomSeed(3);
    World_Init();
    WorldParams params = World_Header().params;
    params.WorldSizeX = params.WorldSizeY = 500;
    params.StartNumAnimals = 30;
    params.StartNumPlants = 100;
    params.PlantHeadStart = 10;
    params.ImportAnimals = params.ExportAnimals = 0;
    World_New(&params);
    for (int round = 0; round < 300; ++round)
        World_Step();
    // Collected after the last step: the ids and ages below hold only while the world stands
    // still.
    std::vector<AnimalFacts> animals;
    ForEachAnimal([&](const AnimalFacts& animal) { animals.push_back(animal); });
    // The second animal is read next, and the steps forward and back need two different ids.
    ASSERT_GE(animals.size(), 2u);
    const int32_t first = animals.front().id, second = animals[1].id, last = animals.back().id;
    // An id of -1 means nothing is selected: NextAnimal then starts at the front of the list and
    // PreviousAnimal at its end.
    EXPECT_EQ(ChooseAnimal(WatchCommand::NextAnimal, -1), first);
    EXPECT_EQ(ChooseAnimal(WatchCommand::NextAnimal, first), second);
    EXPECT_EQ(ChooseAnimal(WatchCommand::NextAnimal, last), first);
    EXPECT_EQ(ChooseAnimal(WatchCommand::PreviousAnimal, second), first);
    EXPECT_EQ(ChooseAnimal(WatchCommand::PreviousAnimal, first), last);
    EXPECT_EQ(ChooseAnimal(WatchCommand::PreviousAnimal, -1), last);
    // max_element returns the first of equal ages, so on a tie ChooseAnimal has to pick the
    // earliest in list order too.
    const auto oldest = std::max_element(animals.begin(), animals.end(),
                                         [](const AnimalFacts& a, const AnimalFacts& b) { return a.age < b.age; });
    EXPECT_EQ(ChooseAnimal(WatchCommand::OldestAnimal, first), oldest->id);
    const auto highest = std::max_element(animals.begin(), animals.end(), [](const AnimalFacts& a, const AnimalFacts& b) {
        return a.generation < b.generation;
    });
    EXPECT_EQ(ChooseAnimal(WatchCommand::HighestGeneration, first), highest->id);
    for (const AnimalFacts& animal : animals) {
        NetFacts net{};
        ASSERT_TRUE(NetFactsOf(animal.id, net));
        // hiddenCount leaves out two of the net's neurons: with 5 hidden there are 7 nodes, and
        // the loop below reads neurons 0 to 6.
        EXPECT_EQ(net.hiddenCount + 2, NET_NumNodes(animal.netId));
        int32_t connections = 0;
        for (int32_t n = 0; n < net.hiddenCount + 2; ++n)
            connections += net.neurons[n].connectionCount;
        // The sum matches only if each connection is counted at exactly one neuron.
        EXPECT_EQ(connections, NET_NumCons(animal.netId));
    }
    NetFacts none{};
    EXPECT_FALSE(NetFactsOf(-1, none));
    EXPECT_EQ(AnimalOfViewSlot(-1), -1);
    World_Shutdown();
}

} // namespace
