// The species census of a full world (4000 animals): with every bit
// pattern different (the worst case, each pair of patterns compared) and
// with 200 patterns, as a population descended from a few founders has.
#include "census.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void Census(benchmark::State& state, uint32_t patterns)
{
    constexpr size_t kAnimals = 4000;
    std::mt19937 random(5);
    std::vector<uint32_t> pool(patterns);
    for (uint32_t& bits : pool)
        bits = random();
    std::vector<CensusAnimal> animals;
    for (size_t i = 0; i < kAnimals; ++i)
        animals.push_back(CensusAnimal{pool[i % patterns], kNoSpecies});
    std::vector<int32_t> species(kAnimals);
    SpeciesCensus census(kAnimals);
    int32_t next = 0;
    for (auto _ : state) {
        census.Count(animals, species, next);
        benchmark::DoNotOptimize(species.data());
    }
    state.counters["species"] = static_cast<double>(census.Species().size());
}

void BM_CensusOf4000AllDifferent(benchmark::State& state)
{
    Census(state, 4000);
}

void BM_CensusOf4000In200Patterns(benchmark::State& state)
{
    Census(state, 200);
}

BENCHMARK(BM_CensusOf4000AllDifferent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CensusOf4000In200Patterns)->Unit(benchmark::kMillisecond);

} // namespace
