// The whole round on the default world: compiled-in defaults, a fixed seed,
// its first 20000 rounds, as the headless runner would run them.
#include "net.h"
#include "random.h"
#include "world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

void BM_DefaultWorldFirst20000Rounds(benchmark::State& state)
{
    const auto folder = std::filesystem::temp_directory_path() / "zoe-world-bench";
    std::filesystem::create_directories(folder / "DataDir");
    std::filesystem::current_path(folder);
    int64_t animalRounds = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Set-up and shutdown stay out of the benchmark's own time; the rounds are also timed by
        // hand, for the per-animal figure below.
        state.PauseTiming();
        NET_Init();
        SetRandomSeed(1);
        World_Init();
        WorldParams params;
        SetCompiledInDefaults(params);
        World_New(&params);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < 20000; ++round) {
            World_Step();
            // Counted after the step, so a round weighs in with the animals present at its end.
            animalRounds += World_Info().animals;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        World_Shutdown();
        state.ResumeTiming();
    }
    state.counters["mean_animals"] = benchmark::Counter(
        static_cast<double>(animalRounds) / (20000.0 * static_cast<double>(state.iterations())));
    // With 300 animals on average a run makes 6000000 animal-rounds; 3 seconds over them come to
    // 500 ns each.
    state.counters["ns_per_animal_round"] = seconds * 1e9 / static_cast<double>(animalRounds);
}
// One iteration is enough, as each is a whole run of 20000 rounds from a new world.
BENCHMARK(BM_DefaultWorldFirst20000Rounds)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
