#pragma once
#include "main_loop.h"

#include <array>
#include <cstdint>

// The watcher's keys, none of which the program had before: Space pauses
// and resumes the world (the view stays live), "+" and "-" step the rounds
// run per drawn frame, F2 shows the speed and the rates, F12 writes the
// frame as a PNG, F11 starts and stops a recording of the frames drawn, G the live graph, I the creature panel, Tab and Shift+Tab
// the next and previous animal, O the oldest, H the one of the highest
// generation, C the maps coloured by species, F1 the keys.

enum class WatchCommand {
    None,
    PauseOrResume,
    Faster,
    Slower,
    ShowFigures,
    Screenshot,
    StartOrStopRecording,
    ShowGraph,
    ShowCreaturePanel,
    NextAnimal,
    PreviousAnimal,
    OldestAnimal,
    HighestGeneration,
    SpeciesColours,
    ShowKeys,
};

// The command of a key pressed (a PlatformKey code, the PlatformModifier
// bits held).
WatchCommand WatchCommandForKey(int key, unsigned modifiers);

// Rounds run per drawn frame, step by step.
inline constexpr std::array<int, 7> kRoundsPerFrameSteps = {1, 2, 5, 10, 20, 50, 100};

struct WatchState {
    int speedStep = 0; // into kRoundsPerFrameSteps
    int roundsSinceFrame = 0;
    int64_t roundsRun = 0; // since the program started, for the rate
    bool figuresShown = false;
    bool keysShown = false;
    bool graphShown = false;
    bool creaturePanelShown = false;
    bool speciesColours = false;
    bool screenshotAsked = false;
    bool recordingAsked = false; // to start or stop one on the next frame
};

WatchState& Watch();

int RoundsPerFrame(const WatchState& watch);
// Called for every round whose frame the World module asks for: true when
// the frame is drawn at the current speed (the first of every so many).
bool FrameAtSpeed(WatchState& watch);

// What a command does to the watcher's state and the shell's (the pause);
// the commands that choose a creature go to `choose`.
void PerformWatchCommand(WatchCommand command, WatchState& watch, ShellState& state);
