// What checkpoints cost. The default world after 20000 rounds (compiled-in
// defaults, seed 1): the rounds' time, then one checkpoint as the runner
// writes it (the state taken, world.lif and state.bin written and flushed to
// the device) and read back; its share is its time against the time of the
// rounds between two checkpoints at the default interval, at the rate of
// those 20000 rounds. Beside it the runner itself on the same 20000 rounds
// without a run folder, with one and no checkpoints, and with one at the
// default interval (which writes none in 20000 rounds: the round loop's own
// cost), timed by the CPU time the runner used (cpu_s), which other work on
// the machine disturbs less than the wall clock.
#include "checkpoint.h"
#include "net.h"
#include "random.h"
#include "world.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 20000;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CheckpointOfTheDefaultWorld(benchmark::State& state)
{
    const fs::path folder = fs::temp_directory_path() / "zoe-checkpoint-bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "DataDir");
    fs::current_path(folder);
    NET_Init();
    SetRandomSeed(1);
    World_Init();
    WorldParams params;
    SetCompiledInDefaults(params);
    World_New(&params);
    auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round)
        World_Step();
    const double roundSeconds = SecondsSince(start) / kRounds;

    double writeSeconds = 0, readSeconds = 0;
    size_t stateBytes = 0, worldBytes = 0;
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        WorldCheckpoint world = World_Checkpoint();
        worldBytes = world.world.size();
        const Checkpoint checkpoint = {{"world", std::move(world.state)}, {"run", {}}};
        stateBytes = checkpoint[0].bytes.size();
        if (!WriteCheckpoint(folder / "run", world.world, checkpoint).empty())
            state.SkipWithError("cannot write the checkpoint");
        writeSeconds += SecondsSince(start);
        start = std::chrono::steady_clock::now();
        Checkpoint read;
        if (!ReadCheckpoint(folder / "run", read).empty())
            state.SkipWithError("cannot read the checkpoint");
        readSeconds += SecondsSince(start);
    }
    World_Shutdown();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["write_ms"] = writeSeconds / iterations * 1e3;
    state.counters["read_ms"] = readSeconds / iterations * 1e3;
    state.counters["state_MB"] = static_cast<double>(stateBytes) / 1e6;
    state.counters["world_MB"] = static_cast<double>(worldBytes) / 1e6;
    state.counters["round_ms"] = roundSeconds * 1e3;
    state.counters["share_pct"] = 100.0 * writeSeconds / iterations /
                                  (roundSeconds * static_cast<double>(kDefaultCheckpointRounds));
}
BENCHMARK(BM_CheckpointOfTheDefaultWorld)->Iterations(5)->Unit(benchmark::kMillisecond);

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The installed runner, 20000 rounds of the default world.
enum class RunFolder { None, NoCheckpoints, DefaultInterval };

void BM_Runner(benchmark::State& state, RunFolder runFolder)
{
    const fs::path folder = fs::temp_directory_path() / "zoe-checkpoint-bench-runner";
    const std::string out = " --out " + (folder / "run").string();
    const std::string options = runFolder == RunFolder::None            ? std::string()
                                : runFolder == RunFolder::NoCheckpoints ? out + " --checkpoint-every 0"
                                                                        : out;
    double cpuSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder / "DataDir");
        const double before = ChildrenCpuSeconds();
        const std::string command = std::string(ZOE_HEADLESS) + " --dir " + folder.string() +
                                    " --new --no-pond --seed 1 --quiet --rounds " +
                                    std::to_string(kRounds) + options + " > /dev/null";
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the runner failed");
        cpuSeconds += ChildrenCpuSeconds() - before;
    }
    state.counters["cpu_s"] = cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Runner, no_run_folder, RunFolder::None)->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Runner, run_folder_no_checkpoints, RunFolder::NoCheckpoints)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Runner, run_folder_default_interval, RunFolder::DefaultInterval)
    ->Iterations(3)
    ->Unit(benchmark::kSecond);

} // namespace
