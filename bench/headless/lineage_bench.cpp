// The trees of a long run's record: a lineage.csv of a million animals in
// the run record's columns (each born of a random earlier one, the last
// thousand alive) read, pruned to the living's ancestry and written as
// Newick, the way zoetropica-lineage does.
#include "lineage_tree.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

constexpr int kAnimals = 1000000;
constexpr int kAlive = 1000;

std::string MillionAnimals()
{
    std::mt19937 random(7);
    std::string csv =
        "id,stored_id,parent,mate_parent,origin,birth_session,birth_round,birth_run_round,"
        "death_session,death_round,death_run_round,death,age,generation,diet,size,species,"
        "species_bits,max_size,store_factor,birth_energy,vision_range,diet_genes,net_nodes,"
        "net_connections\n";
    for (int i = 0; i < kAnimals; ++i) {
        // A parent among the last few thousand: lines as deep as a real run's.
        const int parent = i < 100 ? -1 : i - 1 - static_cast<int>(random() % std::min(i, 3000));
        const bool alive = i >= kAnimals - kAlive;
        const std::string birth = std::to_string(i / 10);
        csv += std::to_string(i) + "," + std::to_string(i) + "," +
               (parent < 0 ? "" : std::to_string(parent)) + ",," + (parent < 0 ? "random" : "born") +
               ",0," + birth + "," + birth + "," + (alive ? ",,,alive" : "0," + birth + "," + birth + ",starved") +
               ",812,37,herbivore,23,4,2863311530,40,3,500,200,10,5,12\n";
    }
    return csv;
}

void BM_MillionAnimalLineageToNewick(benchmark::State& state)
{
    const std::string csv = MillionAnimals();
    size_t bytes = 0;
    for (auto _ : state) {
        Lineage lineage;
        if (!ParseLineage(csv, "lineage.csv", lineage).empty())
            state.SkipWithError("the fixture does not read");
        const std::string tree = FormatNewick(AncestryTree(lineage, AliveRows(lineage)));
        bytes = tree.size();
        benchmark::DoNotOptimize(tree.data());
    }
    state.counters["csv_MB"] = static_cast<double>(csv.size()) / 1e6;
    state.counters["newick_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MillionAnimalLineageToNewick)->Unit(benchmark::kMillisecond);

} // namespace
