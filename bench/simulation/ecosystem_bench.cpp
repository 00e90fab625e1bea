// The ecosystem's round on a populated world of the default parameters
// (1700 x 1700, 5 energy sources, 75 blocks, 1000 corpses, 1000 plants grown
// for 2000 steps, 250 animals), stepped on for a while first so that the
// population has grown and evolved a little:
// - the animal step per animal-round (move, collisions, metabolism, growth
//   and births, senses and net evaluation),
// - the plant step per visited plant,
// - the whole round (plant step every second round, then the animals) per
//   animal-round, and the same with the evolution record listening (its rows
//   handed to sinks that drop them, a species census every 1000 rounds).
// Every allocation made inside the timed calls is counted by the replaced
// global operator new (allocation_counter.cpp); the round allocates nothing, so the counters
// read 0.
#include "allocation_counter.h"
#include "animal_life.h"
#include "animals.h"
#include "evolution_record.h"
#include "plants.h"
#include "random.h"
#include "world_harness.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kWarmUpRounds = 1500;
// A population this small is rebuilt, so that the figures stay those of a
// populated world.
constexpr uint32_t kFewestAnimals = 100;

uint32_t Animals()
{
    return ListCount(AnimalList());
}

void BuildPopulatedWorld(uint32_t seed)
{
    WorldParams params{};
    SetCompiledInDefaults(params);
    BuildWorld(params, seed);
    for (int32_t round = 0; round < kWarmUpRounds; ++round)
        StepWorld();
}

// Runs `step` once per iteration; `work` is what one call processes (animals
// or visited plants), counted before the call.
template <typename Step, typename Work>
void TimeSteps(benchmark::State& state, Step step, Work work)
{
    uint32_t seed = 7;
    BuildPopulatedWorld(seed);
    int64_t processed = 0;
    int64_t allocated = 0;
    for (auto _ : state) {
        processed += work();
        const int64_t before = AllocationCount();
        step();
        allocated += AllocationCount() - before;
        if (Animals() < kFewestAnimals) {
            state.PauseTiming();
            FreeWorld();
            BuildPopulatedWorld(++seed);
            state.ResumeTiming();
        }
    }
    state.counters["per_item"] = benchmark::Counter(
        static_cast<double>(processed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["items_per_call"] =
        static_cast<double>(processed) / static_cast<double>(state.iterations());
    state.counters["allocs_per_call"] =
        static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["animals"] = Animals();
    state.counters["plants"] = PlantCount();
    FreeWorld();
}

void BM_AnimalStepPerAnimalRound(benchmark::State& state)
{
    TimeSteps(state, AnimalStep, [] { return static_cast<int64_t>(Animals()); });
}

void BM_PlantStepPerVisitedPlant(benchmark::State& state)
{
    TimeSteps(state, PlantStep, [] { return static_cast<int64_t>(PlantCount() / 100 + 1); });
}

void BM_RoundPerAnimalRound(benchmark::State& state)
{
    TimeSteps(state, StepWorld, [] { return static_cast<int64_t>(Animals()); });
}

void BM_RecordedRoundPerAnimalRound(benchmark::State& state)
{
    EvolutionRecord record([](std::string_view) {}, [](std::string_view) {});
    record.Start();
    int64_t rounds = 0;
    TimeSteps(
        state,
        [&] {
            StepWorld();
            if (++rounds % 1000 == 0)
                record.Census();
        },
        [] { return static_cast<int64_t>(Animals()); });
    record.Finish();
}

BENCHMARK(BM_AnimalStepPerAnimalRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlantStepPerVisitedPlant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundPerAnimalRound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordedRoundPerAnimalRound)->Unit(benchmark::kMicrosecond);

} // namespace
