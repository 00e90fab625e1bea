// Throughput of the sweep driver: total animal-rounds per second of one sweep
// of default worlds (the compiled-in defaults, two tasks per core, 3000
// rounds each) run with --jobs 1, 2, 4, ... up to every core. The same tasks
// run at every width, so the figures differ only by how the cores share the
// machine; the time is the whole sweep's, starting and collecting included.
// Beside the rate per second of the wall clock, the rate per second of CPU
// time the runners used: on a machine that other work shares, the wall-clock
// rate also counts the waits for a core, while the CPU-time rate falls only
// when the runners slow each other down (caches and memory bandwidth).
#include "run_record.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3000;

int Cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int64_t AnimalRounds(const fs::path& sweepDir)
{
    int64_t total = 0;
    for (const fs::directory_entry& task : fs::directory_iterator(sweepDir)) {
        std::ifstream in(task.path() / "summary.json");
        if (!in)
            continue;
        std::ostringstream text;
        text << in.rdbuf();
        std::map<std::string, std::string> fields;
        if (ReadFlatJson(text.str(), fields))
            total += std::stoll(fields["animal_rounds"]);
    }
    return total;
}

// CPU seconds of the finished child processes (the sweeps and their runners).
double ChildCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SweepOnCores(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    const fs::path folder = fs::temp_directory_path() / ("zoe-sweep-bench-" + std::to_string(jobs));
    int64_t animalRounds = 0;
    double seconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "sweep.txt") << "replicates = " << 2 * Cores() << "\nrounds = " << kRounds
                                            << "\nseed = 1\n";
        const std::string command = std::string(ZOE_SWEEP) + " --jobs " + std::to_string(jobs) + " " +
                                    (folder / "sweep.txt").string() + " " + (folder / "runs").string() +
                                    " > /dev/null";
        const double cpuBefore = ChildCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the sweep failed");
            break;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        cpuSeconds += ChildCpuSeconds() - cpuBefore;
        animalRounds += AnimalRounds(folder / "runs");
    }
    fs::remove_all(folder);
    state.counters["jobs"] = jobs;
    state.counters["animal_rounds_per_s"] = seconds > 0 ? static_cast<double>(animalRounds) / seconds : 0;
    state.counters["per_job"] = seconds > 0 ? static_cast<double>(animalRounds) / seconds / jobs : 0;
    state.counters["per_cpu_s"] = cpuSeconds > 0 ? static_cast<double>(animalRounds) / cpuSeconds : 0;
}

BENCHMARK(BM_SweepOnCores)
    ->Apply([](benchmark::internal::Benchmark* b) {
        const int cores = Cores();
        for (int jobs = 1; jobs < cores; jobs *= 2)
            b->Arg(jobs);
        b->Arg(cores);
    })
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
