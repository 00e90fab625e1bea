/*
 * Turns short lists of animals and species into lineage.csv and species.csv texts, and supplies
 * one small list for each. Both writers put out the header and then a line for each entry in the
 * order given, with constants in the columns that the entry has no field for. A negative parent
 * becomes an empty cell. A test passes SmallLineage() or SmallSpecies(), or rows of its own, to
 * the matching writer.
 */
#include "record_fixture.h"

std::string LineageCsv(const std::vector<FixtureAnimal>& animals)
{
    std::string csv =
        "id,stored_id,parent,mate_parent,origin,birth_session,birth_round,birth_run_round,"
        "death_session,death_round,death_run_round,death,age,generation,diet,size,species,"
        "species_bits,max_size,store_factor,birth_energy,vision_range,diet_genes,net_nodes,"
        "net_connections\n";
    for (const FixtureAnimal& a : animals) {
        // The word alive leaves the three death cells empty. Other animals die 50 rounds after
        // birth, so one born at 100 dies at 150.
        const bool alive = std::string(a.death) == "alive";
        const std::string birth = std::to_string(a.birth);
        const std::string death = alive ? "" : std::to_string(a.birth + 50);
        // The stored id is the id plus 1000, so a reader that mixes up the two columns finds no
        // such animal.
        csv += std::to_string(a.id) + "," + std::to_string(a.id + 1000) + "," +
               (a.parent < 0 ? "" : std::to_string(a.parent)) + ",," +
               (a.parent < 0 ? "random" : "born") + ",0," + birth + "," + birth + "," +
               (alive ? "" : "0") + "," + death + "," + death + "," + a.death +
               ",50,1,herbivore,20,0,12345,40,3,500,200,10,4,9\n";
    }
    return csv;
}

std::string SpeciesCsv(const std::vector<FixtureSpecies>& rows)
{
    std::string csv = "session,round,run_round,species,parent_species,size,herbivores,omnivores,"
                      "carnivores,mean_generation,bits\n";
    // The whole size is counted as herbivores, so the three diet columns add up to it.
    for (const FixtureSpecies& s : rows)
        csv += "0," + std::to_string(s.runRound) + "," + std::to_string(s.runRound) + "," +
               std::to_string(s.species) + "," + (s.parent < 0 ? "" : std::to_string(s.parent)) +
               "," + std::to_string(s.size) + "," + std::to_string(s.size) + ",0,0," +
               std::to_string(s.meanGeneration) + ",4095\n";
    return csv;
}

// Parents can stand after their children here: 3 comes before 1, and 9 before the living 2. A
// reader cannot count on the order of ids.
std::vector<FixtureAnimal> SmallLineage()
{
    // In the order a run writes them: as they leave, the living last.
    return {{0, -1, 0, "starved"}, {3, 0, 100, "starved"}, {1, -1, 0, "eaten"},
            {4, 0, 150, "eaten"},  {9, 1, 200, "starved"}, {6, 3, 400, "starved"},
            {2, -1, 0, "alive"},   {5, 3, 300, "alive"},   {7, 6, 500, "alive"},
            {8, 4, 600, "alive"},  {10, 7, 700, "alive"}};
}

std::vector<FixtureSpecies> SmallSpecies()
{
    // A daughter names its parent at the census it split off at (2 names
    // it again later, 3 does not).
    return {{0, 0, -1, 40, 0.0},    {0, 1, -1, 20, 0.0},    {1000, 0, -1, 30, 2.0},
            {1000, 1, -1, 5, 1.0},  {1000, 2, 0, 15, 3.0},  {2000, 0, -1, 20, 4.0},
            {2000, 2, 0, 25, 5.0},  {2000, 3, 0, 10, 5.0},  {3000, 2, 0, 30, 7.0},
            {3000, 3, -1, 20, 6.5}, {3000, 4, 2, 8, 8.0}};
}
