#pragma once
#include "stats_log.h"
#include "world_params.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The World module: owns the one world that exists at a time (its header and
// its block, plant and animal populations), builds it from parameters, loads
// and saves it, and advances it one round at a time.

// Once at start-up (in the program after its view is installed, world_view.h):
// seeds the random generator once, opens the error log and reads the
// parameter defaults.
void World_Init();
// Loads the world named by the current WorldName, or makes a new one.
void World_Start();
// Discards any world and builds a new one from `params`, or from the
// parameter defaults when `params` is nullptr.
void World_New(const WorldParams* params);
// Builds and seeds a world from the current parameters.
void World_Create();
void World_Free();
void World_Shutdown();
// Reads and checks the whole file first: a file that cannot be loaded is
// refused (false) and the running world stays as it was.
bool World_Load(const char* name);
// Why the last World_Load refused its file (empty after a load that worked).
const std::string& World_LastLoadProblem();
// Writes beside the old file and renames over it: false, with the old file
// untouched, on any failure.
bool World_Save(const char* name);
// World_Save leaves the walks of the lists where its writing put them, as
// the program always has, which changes the rounds that follow; this save
// puts them back, so the run goes on as if nothing was saved (a replay's
// rounds must follow the recorded run's).
bool World_SaveKeepingWalks(const char* name);
// The running world in its stored form: the bytes World_Save writes.
std::vector<uint8_t> World_Encode();
// The rounds from one frame of the view to the next (below 1: refused).
void World_SetGraphicsUpdate(int32_t n);

// A checkpoint of the running world. `world` is what World_Save writes, for
// other readers; `state` is what that file leaves out and a world needs to go
// on exactly as it would have: the header, which slot each record holds and
// where the walks stand, what free net records still hold, the statistics
// sums since the last line, the statistics log's length, the pond traffic
// and the random generator. Taking one changes nothing in the run.
struct WorldCheckpoint {
    std::vector<uint8_t> world;
    std::vector<uint8_t> state;
};
WorldCheckpoint World_Checkpoint();
// Replaces any world by the one of a checkpoint's `state` (the statistics log
// cut back to where it stood): "" or why it cannot. After a refusal no
// usable world is left; the caller ends.
std::string World_RestoreState(const std::vector<uint8_t>& state);
// True when the last round exchanged animals with the pond, or built a world
// that may have taken one from it: a checkpoint taken right after agrees with
// the pond as others see it.
bool World_PondTouchedLastRound();

// Asks the world being built to stop building; safe in a signal handler.
// Creation then ends its loops early (fewer blocks, plants or animals) and
// returns, so a program told to end does not first build a large world.
// The request stays until cleared.
void World_Interrupt();
bool World_Interrupted();
void World_ClearInterrupt();

// What a round did to the world besides advancing it. One event per round:
// a session's end whose new world also finds no animal reports only the
// session's end.
enum class RoundEvent {
    Continued,
    // The session's rounds were done: its file was saved, its world freed and
    // the next session's world built.
    SessionEnded,
    // No animal was left: the world was built anew, in the same session.
    ExtinctionRestart,
    // The last session's rounds were done: its file was saved (the final
    // world) and its world freed before the round's animals stepped; no
    // world is left, and the program ends its run.
    ExperimentConcluded,
    // The round would have ended a session, but its world would not leave
    // the disk of the data directory its reserve (kDiskReserveBytes): the
    // round changed nothing, nothing was saved, the error log says why, and
    // the program ends its run.
    ExperimentStopped,
};
// A round. It draws nothing: the program shows it (below).
RoundEvent World_Step();
// After a round that did not conclude the experiment, what the program's
// view shows of it, in this order: a frame when World_FrameDue (every
// GraphicsUpdate-th round of the world), then, when World_InfoDue (every
// 50th), the statistics (World_Info) and World_UpdateSelection. The view's
// particles and grass draw from the simulation's random generator, so a run
// with a view gives the same worlds only when it draws at these points.
bool World_FrameDue();
bool World_InfoDue();
// Sends the facts of the creature the view has selected to the view.
void World_UpdateSelection();

// The figures the view's statistics overlay shows: living animals, plants and
// the world's age in rounds.
struct WorldInfo {
    int32_t animals;
    int32_t plants;
    int32_t timestep;
};
WorldInfo World_Info();

// false: the world neither imports animals from its pond nor exports to it,
// as if ImportAnimals and ExportAnimals were 0 (its parameters stay as they
// are), so its results depend on nothing outside the run. true by default.
void World_UsePond(bool used);
// The pond exchange of every 100000th round, between two rounds: for runs
// whose worlds exchange more often than the round does by itself. Nothing
// happens in a world made without animals.
void World_ExchangeWithPond();

// Receives every statistics line as the log writes it, with the session it
// belongs to. While the log is off the same figures are taken at the same
// point of every 1000th round counted from the start of the watched run,
// `roundsDone` rounds before (0 for a run that starts now), so the samples
// stay 1000 rounds apart across extinction restarts; and in a way that
// leaves the run exactly as it would be unwatched. nullptr stops it. Tools
// that keep their own copy of the statistics (the headless runner's table)
// watch through this.
using StatsObserver = std::function<void(const StatsSample& sample, int32_t session)>;
void World_SetStatsObserver(StatsObserver observer, int64_t roundsDone = 0);
// The figures of a statistics line as they stand, between rounds: the period
// figures so far, without starting a new period, and nothing else changed.
StatsSample World_StatisticsNow();

enum class StatsLogMode { New, Append };
void OpenStatsLog(StatsLogMode mode);
