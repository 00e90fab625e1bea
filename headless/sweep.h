#pragma once
#include "param_table.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A sweep: a grid of parameter values times replicates (times islands), each
// task one headless run in a folder of its own. The sweep file, in the text
// form of the parameters:
//
//   WorldSizeX = 800                      # the same for every task
//   vary StartNumAnimals = 100, 200       # one grid axis
//   vary PlantFoodMult = 300, 500
//   replicates = 2                        # runs per grid point (default 1)
//   rounds = 20000                        # rounds per run (required)
//   seed = 7                              # base seed (default 0)
//   islands = 2                           # worlds per run sharing a pond (default 1)
//   pond_every = 5000                     # an extra pond exchange every N rounds
//
// Tasks are numbered from 0: the island counts fastest, then the replicate,
// then the grid point, whose last axis counts fastest. Values are checked
// against the parameter table when the file is read.

// The most islands a run may have: they all run at once, each a world in a
// process of its own, on one machine (the sweep starts an island group
// together even beyond --jobs) or as one job array's tasks.
constexpr int64_t kMaxIslands = 64;
// The longest task folder name, the limit of the common file systems. A task
// whose name would be longer shows each value of more than kShortValue
// characters shortened to its start, '~' and a digest (its params.txt and
// sweep.csv hold the whole values); a sweep still too long is refused.
constexpr size_t kMaxFolderName = 255;
constexpr size_t kShortValue = 25;

struct SweepAxis {
    const ParamField* field;
    std::vector<std::string> values;
};

struct SweepPlan {
    std::vector<std::pair<const ParamField*, std::string>> fixed;
    std::vector<SweepAxis> axes;
    int64_t replicates = 1;
    int64_t rounds = 0;
    uint32_t seed = 0;
    int64_t islands = 1;
    int64_t pondEvery = 0; // 0: only the world's own exchange every 100000th round
};

// "" or "SOURCE:LINE: ..." (or "SOURCE: ..." for what no line says).
std::string ParseSweep(std::string_view text, std::string_view source, SweepPlan& plan);
// The sweep in a normal form (no comments, fixed values in record order, the
// axes in file order),
// which the sweep folder keeps so a resumed sweep is known to be the same.
std::string FormatSweep(const SweepPlan& plan);

int64_t TaskCount(const SweepPlan& plan);

struct SweepTask {
    int64_t number = 0;
    std::vector<std::string> values; // one per axis
    int64_t replicate = 0;
    int64_t island = 0;
    int64_t group = 0; // tasks of one group share a pond (islands)
    uint32_t seed = 0;
    std::string folder;                // "<number>-<NAME=value>...-rep<k>[-isl<i>]"
    std::vector<std::string> settings; // NAME=VALUE for the runner's --set
};
SweepTask TaskOf(const SweepPlan& plan, int64_t number);
// The length of the longest task folder name (from the last task's number,
// replicate and island and the longest value of each axis as shortened).
size_t LongestFolderName(const SweepPlan& plan);

// A task's seed: the first 32 bits (big-endian) of the SHA-256 of the text
//   "seed=<base>\nreplicate=<k>\nisland=<i>\n<Name>=<value>\n..."
// with one line per varied parameter, in the order of their names, the
// value as the sweep file writes it. It depends on nothing else, so adding
// replicates, islands or values keeps the seed of every task there was, and
// every task can be run alone.
uint32_t TaskSeed(const SweepPlan& plan, const std::vector<std::string>& values, int64_t replicate,
                  int64_t island);

// The runner's command line for a task in `taskDir` (absolute).
std::vector<std::string> RunnerArguments(const SweepPlan& plan, const SweepTask& task,
                                         const std::string& runner,
                                         const std::filesystem::path& taskDir);

// The world parameters a task runs with (the built-in defaults with its
// settings), to know its data directory and pond.
WorldParams TaskParams(const SweepTask& task);

// The pond the islands of a group share, in the sweep folder.
std::string GroupPondName(const SweepPlan& plan, const SweepTask& task);
