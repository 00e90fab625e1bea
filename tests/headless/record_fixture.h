#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Hand-made lineage.csv and species.csv texts in the run record's columns,
// small enough that their trees are worked out by hand.

struct FixtureAnimal {
    int64_t id;
    int64_t parent; // -1: none
    int64_t birth;  // birth_run_round
    const char* death;
};
std::string LineageCsv(const std::vector<FixtureAnimal>& animals);

struct FixtureSpecies {
    int64_t runRound;
    int64_t species;
    int64_t parent; // -1: none
    int64_t size;
    double meanGeneration;
};
std::string SpeciesCsv(const std::vector<FixtureSpecies>& rows);

// Three founders (0, 1, 2); the animals alive at the end are 2, 5, 7, 8 and
// 10, where 7 is 10's parent:
//   0 -> 3 (100) -> 5 (300, alive)
//          3     -> 6 (400) -> 7 (500, alive) -> 10 (700, alive)
//   0 -> 4 (150) -> 8 (600, alive)
//   1 -> 9 (200)
//   2 (alive)
std::vector<FixtureAnimal> SmallLineage();
// Species 0 and 1 at round 0; 2 splits from 0 at 1000, 3 from 0 at 2000,
// 4 from 2 at 3000; 1 is last counted at 1000, 0 at 2000.
std::vector<FixtureSpecies> SmallSpecies();
