// The round on the installed sample worlds, as the headless runner runs them:
// - each sample world loaded, seeded and run, and a new world made from the
//   parameter defaults (as `--new`), in ns per animal-round and as a ratio to
//   the floor kernel (floor_kernel.h) run in turns with it: a tenth of the
//   rounds, then a slice of the kernel, and so on;
// - the default world run by 1, 2, 4, ... processes at once (one per core at
//   most), in total animal-rounds per second and as a share of that many
//   times one process.
// Times are the processes' own processor time: on a shared machine the other
// programs' turns on a core are left out, while waiting for memory (which a
// process sharing the caches with others does more of) counts.
// ZOE_BENCH_ROUNDS sets the rounds of every run (default 20000).
#include "floor_kernel.h"
#include "net.h"
#include "random.h"
#include "world.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kSampleWorlds[] = {"DefaultWorld", "SmallWorld", "MediumWorld", "LargeWorld",
                                     "HugeWorld"};
// The world made from the parameter defaults, after the sample worlds.
constexpr int64_t kNewWorld = 5;
// The floor kernel's rounds between two pieces of a world's run.
constexpr int32_t kFloorRoundsPerPiece = 500;
constexpr int32_t kPieces = 10;

int32_t Rounds()
{
    const char* text = std::getenv("ZOE_BENCH_ROUNDS");
    const int32_t rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 20000;
}

// A working folder of this process whose DataDir is the installed one (the
// runs only read it; each process writes its own error log).
void EnterWorkFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() /
                            ("zoe-sample-bench-" + std::to_string(getpid())) / name;
    fs::create_directories(folder);
    std::error_code ignored;
    fs::create_directory_symlink(ZOE_INSTALLED_DATA_DIR, folder / "DataDir", ignored);
    fs::current_path(folder);
}

struct RunFigures {
    int64_t animalRounds = 0;
    double seconds = 0;
    // The floor kernel's, run in turns with the world.
    int64_t floorAnimalRounds = 0;
    double floorSeconds = 0;
};

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Loads `world` afresh (a blank net table, as at program start), or makes a
// new one from the parameter defaults for nullptr, seeds the generator and
// times `rounds` rounds; with a floor kernel, in pieces with a slice of the
// kernel before each.
RunFigures RunWorld(const char* world, int32_t rounds, FloorKernel* floor)
{
    NET_Init();
    if (world == nullptr) {
        World_UsePond(false);
        SetRandomSeed(1);
        World_New(nullptr);
    } else {
        World_UsePond(true);
        if (!World_Load(world)) {
            std::fprintf(stderr, "sample_worlds_bench: cannot load %s from %s: %s\n", world,
                         ZOE_INSTALLED_DATA_DIR, World_LastLoadProblem().c_str());
            std::exit(1);
        }
        SetRandomSeed(1);
    }
    RunFigures figures;
    const int32_t pieces = floor != nullptr ? kPieces : 1;
    for (int32_t piece = 0; piece < pieces; ++piece) {
        if (floor != nullptr) {
            const double floorStart = ProcessorSeconds();
            figures.floorAnimalRounds += floor->Run(kFloorRoundsPerPiece);
            figures.floorSeconds += ProcessorSeconds() - floorStart;
        }
        const int32_t end = static_cast<int32_t>(static_cast<int64_t>(rounds) * (piece + 1) / pieces);
        const int32_t begin = static_cast<int32_t>(static_cast<int64_t>(rounds) * piece / pieces);
        const double start = ProcessorSeconds();
        for (int32_t round = begin; round < end; ++round) {
            World_Step();
            figures.animalRounds += World_Info().animals;
        }
        figures.seconds += ProcessorSeconds() - start;
    }
    World_Shutdown();
    return figures;
}

void StartWorlds()
{
    static bool started = false;
    if (!started) {
        EnterWorkFolder("main");
        World_Init();
        started = true;
    }
}

void BM_SampleWorld(benchmark::State& state)
{
    StartWorlds();
    const char* world = state.range(0) == kNewWorld ? nullptr : kSampleWorlds[state.range(0)];
    state.SetLabel(world != nullptr ? world : "--new");
    const int32_t rounds = Rounds();
    static FloorKernel floor;
    RunFigures total;
    for (auto _ : state) {
        const RunFigures run = RunWorld(world, rounds, &floor);
        total.animalRounds += run.animalRounds;
        total.seconds += run.seconds;
        total.floorAnimalRounds += run.floorAnimalRounds;
        total.floorSeconds += run.floorSeconds;
    }
    benchmark::DoNotOptimize(floor.Checksum());
    const double perAnimalRound = total.seconds / static_cast<double>(total.animalRounds);
    const double floorPerAnimalRound =
        total.floorSeconds / static_cast<double>(total.floorAnimalRounds);
    state.counters["mean_animals"] = static_cast<double>(total.animalRounds) /
                                     (static_cast<double>(rounds) * static_cast<double>(state.iterations()));
    state.counters["ns_per_animal_round"] = perAnimalRound * 1e9;
    state.counters["floor_ns"] = floorPerAnimalRound * 1e9;
    state.counters["floor_ratio"] = perAnimalRound / floorPerAnimalRound;
}
BENCHMARK(BM_SampleWorld)->DenseRange(0, kNewWorld)->Iterations(1)->Unit(benchmark::kSecond);

// Total animal-rounds per second of the first run, with one process.
double onePerSecond = 0;

void BM_DefaultWorldInProcesses(benchmark::State& state)
{
    const int processes = static_cast<int>(state.range(0));
    const int32_t rounds = Rounds();
    double perSecond = 0;
    for (auto _ : state) {
        // Every child waits at the gate until all are forked, runs its world
        // and reports its figures through its own pipe.
        int gate[2];
        if (pipe(gate) != 0)
            std::abort();
        std::vector<int> reports;
        std::vector<pid_t> children;
        for (int p = 0; p < processes; ++p) {
            int report[2];
            if (pipe(report) != 0)
                std::abort();
            const pid_t child = fork();
            if (child == 0) {
                close(gate[1]);
                close(report[0]);
                char go = 0;
                if (read(gate[0], &go, 1) < 0)
                    _exit(1);
                EnterWorkFolder("process" + std::to_string(p));
                World_Init();
                const RunFigures run = RunWorld("DefaultWorld", rounds, nullptr);
                const bool written = write(report[1], &run, sizeof run) == sizeof run;
                _exit(written ? 0 : 1);
            }
            close(report[1]);
            reports.push_back(report[0]);
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]); // opens the gate: every read returns
        // Each process's rate, summed: what the machine does per second.
        perSecond = 0;
        double slowest = 0;
        for (int p = 0; p < processes; ++p) {
            RunFigures run;
            if (read(reports[p], &run, sizeof run) != sizeof run)
                state.SkipWithError("a process did not report");
            close(reports[p]);
            waitpid(children[p], nullptr, 0);
            perSecond += static_cast<double>(run.animalRounds) / run.seconds;
            slowest = std::max(slowest, run.seconds);
        }
        state.SetIterationTime(slowest);
    }
    if (processes == 1)
        onePerSecond = perSecond;
    state.counters["animal_rounds_per_s"] = perSecond;
    if (onePerSecond > 0)
        state.counters["share_of_n_times_one"] = perSecond / (processes * onePerSecond);
}

void ProcessCounts(benchmark::internal::Benchmark* b)
{
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int n = 1; n < cores; n *= 2)
        b->Arg(n);
    b->Arg(cores > 0 ? cores : 1);
}
BENCHMARK(BM_DefaultWorldInProcesses)
    ->Apply(ProcessCounts)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
