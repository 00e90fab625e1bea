/*
 * Reads the replay arguments, loads the saved state of a run and makes the shell play that run on.
 * ParseProgramArgs gives the options, PrepareReplay turns them into a ReplayStart, and UseReplay
 * stores it in `replay` and replaces entries in the shell's tables. Those tables must be filled
 * before, since UseReplay wraps the existing `open` and a later filling would undo its changes.
 * Opening the view then notes the window, `start` restores the world and runs it to the chosen
 * round, and `step` counts from there. Problems come back as text until StartReplay, which ends
 * the program.
 */
#include "replay.h"

#include "checkpoint.h"
#include "main_loop.h"
#include "message_box.h"
#include "random.h"
#include "run_folder.h"
#include "safe_file.h"
#include "view_actions.h"
#include "watched_record.h"
#include "window.h"
#include "world.h"
#include "world_actions.h"
#include "world_progress.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct ReplayState {
    ReplayStart start;
    const PlatformWindow* viewWindow = nullptr;
    // Stays 0 until StartReplay has brought the world to its opening round.
    int64_t round = 0;
} replay;

std::optional<int64_t> ReadRound(const char* text)
{
    int64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    // The whole text must be a number: an empty text, "12x", "+5", "-3" and a value too large for
    // 64 bits are all refused.
    if (error != std::errc() || at != end || value < 0)
        return std::nullopt;
    return value;
}

// The world state and run round of a checkpoint file: "" or why not.
std::string ReadStateFile(const fs::path& path, std::vector<uint8_t>& world, RunProgress& progress)
{
    std::vector<uint8_t> bytes;
    const std::string unread = ReadWholeFile(path, kRecordFileLimit, bytes);
    // The reader's text completes a sentence that starts with "it".
    if (!unread.empty())
        return "cannot read " + path.string() + ": it " + unread;
    Checkpoint checkpoint;
    std::string problem = DecodeCheckpoint(bytes, checkpoint);
    if (!problem.empty())
        return path.string() + ": " + problem;
    const std::vector<uint8_t>* state = FindSection(checkpoint, "world");
    const std::vector<uint8_t>* run = FindSection(checkpoint, "run");
    if (state == nullptr || run == nullptr || !DecodeRunProgress(*run, progress))
        return path.string() + " lacks the world or the run's progress";
    // Assigned only after both sections were found and the progress decoded, so a failure leaves
    // the caller's `world` as it was.
    world = *state;
    return {};
}

// Runs the world on to the round the window opens at, drawing nothing on
// the way: "" or why not.
std::string RunOn(const ReplayStart& start)
{
    const int64_t total = start.goTo - start.round;
    for (int64_t done = 0; done < total; ++done) {
        // Reported in thousandths every 100 rounds, so the counts fit an int however long the run
        // is: 2500 of 10000 rounds is reported as 250 of 1000.
        if (done % 100 == 0)
            ReportWorldBuildProgress("Replaying", static_cast<int>(done * 1000 / total), 1000);
        // A step that concludes the experiment is not counted as a round, here or in StepReplay,
        // so the message names the last round completed.
        if (World_Step() == RoundEvent::ExperimentConcluded)
            return "the run's experiment concluded at run round " + std::to_string(start.round + done) +
                   ", before round " + std::to_string(start.goTo);
    }
    return {};
}

// The replay's start: the run's world as it stood at the round the window
// opens at, shown by the view. A state that cannot be used ends the program
// (no world is left to show).
void StartReplay()
{
    // This function replaces the table's `start` along with its wrapper, so it has to choose the
    // view's window itself.
    PlatformDrawingScope scope(replay.viewWindow);
    ReplayStart& start = replay.start;
    std::string problem = World_RestoreState(start.worldState);
    if (problem.empty()) {
        // The restored animals enter the watched record as loaded.
        StartWatchedRecord();
        problem = RunOn(start);
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "Zoetropica: cannot replay the run: %s\n", problem.c_str());
        PlatformMessageBox("ERROR", "Cannot replay the run:\n" + problem);
        std::exit(2);
    }
    replay.round = start.goTo;
    // Emptied after use, so a stored start serves for one StartReplay only.
    start.worldState.clear();
    std::fprintf(stderr, "Zoetropica: replaying from run round %lld\n", static_cast<long long>(replay.round));
}

RoundEvent StepReplay()
{
    const RoundEvent event = World_Step();
    if (event == RoundEvent::ExperimentConcluded)
        return event;
    replay.round += 1;
    // Tested after the count goes up and only for equality: with a pause at 500, the step from 499
    // pauses, and going on afterwards does not pause again.
    if (replay.start.pauseAt && replay.round == *replay.start.pauseAt) {
        Shell().worldPaused = true;
        std::fprintf(stderr, "Zoetropica: replay paused at run round %lld\n",
                     static_cast<long long>(replay.round));
    }
    return event;
}

} // namespace

std::string ParseProgramArgs(int argc, const char* const* argv, bool& version,
                             std::optional<ReplayOptions>& replayOptions)
{
    // Both results are reset first, and replayOptions is filled only at the end, so an error never
    // leaves options behind.
    version = false;
    replayOptions.reset();
    ReplayOptions options;
    bool replaying = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--version") {
            version = true;
        } else if (arg == "--replay") {
            if (!hasValue)
                return "--replay needs a run folder";
            options.runDir = argv[++i];
            replaying = true;
        } else if (arg == "--at" || arg == "--pause-at") {
            // Taking the value also moves `i` past it. A missing value and a malformed one get the
            // same message, and a repeated option keeps its last value.
            const std::optional<int64_t> round = hasValue ? ReadRound(argv[++i]) : std::nullopt;
            if (!round)
                return arg + " needs a run round (a whole number from 0)";
            (arg == "--at" ? options.at : options.pauseAt) = round;
        } else {
            return "unknown argument '" + arg + "' (Zoetropica [--version | --replay RUN_DIR [--at ROUND] [--pause-at ROUND]])";
        }
    }
    if (!replaying && (options.at || options.pauseAt))
        return "--at and --pause-at go with --replay RUN_DIR";
    // Covers only the case where both are given. Without --at the opening round is not known until
    // the state is read, so PrepareReplay tests again.
    if (options.at && options.pauseAt && *options.pauseAt <= *options.at)
        return "--pause-at must come after --at";
    if (replaying)
        replayOptions = options;
    return {};
}

std::string PrepareReplay(const ReplayOptions& options, ReplayStart& start)
{
    const fs::path dir = options.runDir;
    // With an error code these file tests do not throw; a path that cannot be examined counts as
    // missing.
    std::error_code error;
    if (!fs::is_directory(dir, error))
        return "no run folder " + dir.string();
    if (!fs::exists(dir / kStartState, error))
        return dir.string() + " holds no " + kStartState +
               " (not a run folder of zoetropica-headless --out, or one made before runs kept their start)";
    RunProgress progress;
    std::string problem = ReadStateFile(dir / kStartState, start.worldState, progress);
    if (!problem.empty())
        return problem;
    // Taken from the start state now, because `progress` is used again for the checkpoint below.
    start.round = progress.rounds;
    start.seed = progress.seed;
    start.runUsedPond = progress.pondPath.has_value();
    start.goTo = options.at.value_or(start.round);
    start.pauseAt = options.pauseAt;
    // The checkpoint of an unfinished run, when it stands nearer.
    if (options.at && fs::exists(dir / kCheckpointDir / kCheckpointState, error)) {
        // Read into a vector of its own, so the start state survives if the checkpoint turns out
        // to be too late. A checkpoint that cannot be read is an error, not a reason to fall back.
        std::vector<uint8_t> world;
        problem = ReadStateFile(dir / kCheckpointDir / kCheckpointState, world, progress);
        if (!problem.empty())
            return problem;
        // With --at 5000 and a start at 0, a checkpoint at 4000 leaves 1000 rounds to run instead
        // of 5000; one at 6000 is passed over, as the world cannot be run backwards.
        if (progress.rounds <= *options.at) {
            start.worldState = std::move(world);
            start.round = progress.rounds;
        }
    }
    // A pause at the opening round itself would never come, since StepReplay counts a round before
    // it compares.
    if (start.pauseAt && *start.pauseAt <= start.goTo)
        return "--pause-at " + std::to_string(*start.pauseAt) + " is not after the start, run round " +
               std::to_string(start.goTo);
    return {};
}

void UseReplay(ReplayStart start)
{
    replay.start = std::move(start);
    SeparateViewRandom(replay.start.seed);
    // The pond has changed since the run (and is no replay's to change).
    World_UsePond(false);
    if (replay.start.runUsedPond)
        std::fprintf(stderr, "Zoetropica: the run exchanged animals with its pond; the replay uses none "
                             "and goes its own way from the run's first exchange\n");
    ViewActions& view = ShellView();
    // The capture copies the present `open` before the entry is overwritten, so the new function
    // calls the old one and not itself. The window is noted first, ready for StartReplay.
    view.open = [open = view.open](PlatformWindow& window) {
        replay.viewWindow = &window;
        open(window);
    };
    WorldActions& world = ShellWorld();
    world.start = StartReplay;
    world.step = StepReplay;
    world.save = World_SaveKeepingWalks;
}

int64_t ReplayRound()
{
    return replay.round;
}
