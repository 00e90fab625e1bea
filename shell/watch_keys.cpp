/*
 * Turns key presses into commands and applies them to the shared watch state, the shell's pause
 * flag or the choice of an animal. Mapping a key changes nothing by itself. Screenshot and
 * recording commands only leave a request in the state, for the drawing code to take up, while the
 * speed step decides which rounds get a frame.
 */
#include "watch_keys.h"

#include "creature_finder.h"
#include "events.h"

#include <algorithm>

WatchState& Watch()
{
    static WatchState watch;
    return watch;
}

WatchCommand WatchCommandForKey(int key, unsigned modifiers)
{
    // Alt and Ctrl chords are the window's accelerators, not the watcher's.
    if ((modifiers & (kModAlt | kModCtrl)) != 0)
        return WatchCommand::None;
    const bool shift = (modifiers & kModShift) != 0;
    switch (key) {
    case kKeySpace: return WatchCommand::PauseOrResume;
    case kKeyEquals:
    case kKeyKeypadPlus: return WatchCommand::Faster;
    case kKeyMinus:
    case kKeyKeypadMinus: return WatchCommand::Slower;
    case kKeyF1: return WatchCommand::ShowKeys;
    case kKeyF2: return WatchCommand::ShowFigures;
    case kKeyF11: return WatchCommand::StartOrStopRecording;
    case kKeyF12: return WatchCommand::Screenshot;
    case kKeyG: return WatchCommand::ShowGraph;
    case kKeyI: return WatchCommand::ShowCreaturePanel;
    case kKeyTab: return shift ? WatchCommand::PreviousAnimal : WatchCommand::NextAnimal;
    case kKeyO: return WatchCommand::OldestAnimal;
    case kKeyH: return WatchCommand::HighestGeneration;
    case kKeyC: return WatchCommand::SpeciesColours;
    default: return WatchCommand::None;
    }
}

int RoundsPerFrame(const WatchState& watch)
{
    // The index is not checked here; PerformWatchCommand keeps speedStep within the table.
    return kRoundsPerFrameSteps[static_cast<size_t>(watch.speedStep)];
}

bool FrameAtSpeed(WatchState& watch)
{
    // At 5 rounds per frame the counter goes 0, 1, 2, 3, 4 and back to 0, and the round that finds
    // it at 0 is drawn.
    const bool drawn = watch.roundsSinceFrame == 0;
    watch.roundsSinceFrame = (watch.roundsSinceFrame + 1) % RoundsPerFrame(watch);
    return drawn;
}

void PerformWatchCommand(WatchCommand command, WatchState& watch, ShellState& state)
{
    const int lastStep = static_cast<int>(kRoundsPerFrameSteps.size()) - 1;
    switch (command) {
    case WatchCommand::PauseOrResume: state.worldPaused = !state.worldPaused; break;
    case WatchCommand::Faster:
    case WatchCommand::Slower:
        // Clamping holds the ends: Slower at step 0 stays at 1 round per frame, Faster at step 6
        // stays at 100.
        watch.speedStep = std::clamp(watch.speedStep + (command == WatchCommand::Faster ? 1 : -1), 0, lastStep);
        // The next round is drawn at once. Otherwise a count of 60 left from a period of 100 would
        // become 11 at a period of 50 and put the next frame off.
        watch.roundsSinceFrame = 0;
        break;
    case WatchCommand::ShowFigures: watch.figuresShown = !watch.figuresShown; break;
    case WatchCommand::Screenshot: watch.screenshotAsked = true; break;
    // This toggles, so two presses before the next frame cancel out, whereas two screenshot
    // presses give one picture.
    case WatchCommand::StartOrStopRecording: watch.recordingAsked = !watch.recordingAsked; break;
    case WatchCommand::ShowGraph: watch.graphShown = !watch.graphShown; break;
    case WatchCommand::SpeciesColours: watch.speciesColours = !watch.speciesColours; break;
    case WatchCommand::ShowCreaturePanel: watch.creaturePanelShown = !watch.creaturePanelShown; break;
    case WatchCommand::ShowKeys: watch.keysShown = !watch.keysShown; break;
    case WatchCommand::NextAnimal:
    case WatchCommand::PreviousAnimal:
    case WatchCommand::OldestAnimal:
    case WatchCommand::HighestGeneration: SelectChosenAnimal(command); break;
    case WatchCommand::None: break;
    }
}
