/*
 * Tests the record of animal lives and species that is kept while a world runs. The record hands
 * CSV rows to two callbacks, which collect them in strings, and Table parses those strings so that
 * the checks can name columns. When Start is called matters: before the world is built its animals
 * count as random, afterwards as loaded. Finish writes out the animals still living, so the tests
 * read the lineage only after it.
 */
#include "animal_life.h"
#include "ecosystem_fixture.h"
#include "evolution_record.h"
#include "world.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A CSV text as rows of named cells.
struct Table {
    std::vector<std::map<std::string, std::string>> rows;

    // The first line gives the column names and each later line becomes one row. A row with a
    // wrong number of cells is reported, and only the cells that have a name are kept.
    explicit Table(const std::string& text)
    {
        std::istringstream lines(text);
        std::string line;
        std::vector<std::string> names;
        while (std::getline(lines, line)) {
            std::vector<std::string> cells;
            std::string cell;
            std::istringstream in(line);
            while (std::getline(in, cell, ','))
                cells.push_back(cell);
            // getline yields no cell after a final comma: "7,born," splits into two cells, and the
            // empty third is added here.
            if (line.back() == ',')
                cells.emplace_back();
            if (names.empty()) {
                names = cells;
                continue;
            }
            EXPECT_EQ(cells.size(), names.size()) << line;
            std::map<std::string, std::string> row;
            for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
                row[names[i]] = cells[i];
            rows.push_back(row);
        }
    }
};

// The two strings are declared before the record because its callbacks append to them: they exist
// before it and outlive it.
struct EvolutionRecordTest : EcosystemTest {
    std::string lineage = EvolutionRecord::kLineageHeader;
    std::string species = EvolutionRecord::kSpeciesHeader;
    EvolutionRecord record{[this](std::string_view rows) { lineage += rows; },
                           [this](std::string_view rows) { species += rows; }};

    void TearDown() override
    {
        // Finish comes before the base class frees the world, so a test that leaves animals living
        // has them closed while they still exist.
        record.Finish();
        EcosystemTest::TearDown();
    }
    // The seeded small world's digest after `rounds` rounds, with or
    // without the record (a census every 1000 rounds); the world stays.
    uint64_t Run(int32_t rounds, bool recorded)
    {
        // Started ahead of Build so that the record sees the first animals being made and gives
        // them the origin "random".
        if (recorded)
            record.Start();
        Build(SmallWorldParams(), 4242);
        for (int32_t round = 1; round <= rounds; ++round) {
            StepWorld();
            if (recorded && round % 1000 == 0)
                record.Census();
        }
        return WorldDigest();
    }
};

TEST_F(EvolutionRecordTest, TheRecordOnlyObservesAndKnowsEveryAnimalsDescent)
{
    // Both runs use the same seed and number of rounds, so a record that drew a random number or
    // changed an animal would alter the digest.
    const uint64_t unwatched = Run(3000, false);
    FreeWorld();
    EXPECT_EQ(Run(3000, true), unwatched);
    // Its animals leave with their world.
    FreeWorld();
    // The world is already freed, and TearDown would otherwise free it a second time.
    started = false;
    record.Finish();

    const Table rows(lineage);
    ASSERT_GT(rows.rows.size(), 200u);
    std::map<int64_t, const std::map<std::string, std::string>*> byId;
    for (const auto& row : rows.rows)
        byId[std::stoll(row.at("id"))] = &row;
    EXPECT_EQ(byId.size(), rows.rows.size()) << "ids are unique";
    // With unique ids, a highest id one below the number of rows means the numbering has no gaps:
    // 250 rows carry 0 to 249.
    EXPECT_EQ(byId.rbegin()->first, static_cast<int64_t>(rows.rows.size()) - 1);
    std::map<std::string, int> origins, deaths;
    for (const auto& row : rows.rows) {
        origins[row.at("origin")] += 1;
        deaths[row.at("death")] += 1;
        if (row.at("origin") != "born") {
            EXPECT_EQ(row.at("parent"), "");
            EXPECT_EQ(row.at("generation"), "0");
            continue;
        }
        const auto parent = byId.find(std::stoll(row.at("parent")));
        ASSERT_NE(parent, byId.end()) << "every parent is a row";
        // A random animal has generation 0, its child 1 and its grandchild 2.
        EXPECT_EQ(std::stoi(row.at("generation")), std::stoi(parent->second->at("generation")) + 1);
        if (!row.at("mate_parent").empty()) {
            EXPECT_TRUE(byId.count(std::stoll(row.at("mate_parent"))));
        }
        EXPECT_GE(std::stoll(row.at("birth_run_round")), std::stoll(parent->second->at("birth_run_round")));
    }
    // The size is checked before the lookups below, since operator[] adds an entry for a missing
    // key and would change the count.
    EXPECT_EQ(origins.size(), 2u);
    EXPECT_GT(origins["random"], 0);
    EXPECT_GT(origins["born"], 0);
    EXPECT_GT(deaths["starved"], 0);
    EXPECT_GT(deaths["eaten"], 0);
    EXPECT_EQ(deaths["alive"], 0);
    for (const auto& row : rows.rows)
        EXPECT_EQ(row.at("death_round").empty(), false);

    const Table census(species);
    ASSERT_FALSE(census.rows.empty());
    // The last census is taken right after round 3000 and the world is freed without another step.
    // The sizes of that round therefore add up to the animals whose death is "world_ended".
    int32_t counted = 0;
    for (const auto& row : census.rows)
        if (row.at("round") == "3000")
            counted += std::stoi(row.at("size"));
    EXPECT_EQ(counted, deaths["world_ended"]) << "the last census counted every living animal";
}

TEST_F(EvolutionRecordTest, PreyTakenByAPredatorIsEatenTheRestStarve)
{
    Start(400, 400);
    Animal prey = MakeAnimal(kHerbivore, 1);
    prey.energy = 5000;
    const int32_t eaten = Place(prey, 100, 100);
    const int32_t recovered = Place(prey, 200, 100);
    prey.energy = 1;
    const int32_t starving = Place(prey, 300, 100);
    const int32_t hunter = Place(MakeAnimal(kCarnivore, 2), 100, 300);
    record.Start();
    // Interact is called directly, so the hunter takes both victims although they stand far from
    // it.
    for (const int32_t victim : {eaten, recovered})
        Interact(*GetAnimal(hunter), hunter, GetAnimal(victim)->GEid);
    // This one ate again before its turn.
    GetAnimal(recovered)->energy = 5000;
    AnimalStep();
    EXPECT_EQ(GetAnimal(eaten), nullptr);
    EXPECT_EQ(GetAnimal(starving), nullptr);
    ASSERT_NE(GetAnimal(recovered), nullptr);
    // Being hunted earlier must not decide the cause now: the animal survived a step in between,
    // so this death counts as starvation.
    GetAnimal(recovered)->energy = 1;
    AnimalStep();
    ASSERT_EQ(GetAnimal(recovered), nullptr);
    record.Finish();

    const Table rows(lineage);
    // Rows come in order of death, not of id: 0 and 2 go in the first step, 1 in the second, and
    // the hunter is written by Finish.
    ASSERT_EQ(rows.rows.size(), 4u);
    // Loaded in slot order: ids 0..3 are the slots' animals.
    EXPECT_EQ(rows.rows[0].at("id"), "0");
    EXPECT_EQ(rows.rows[0].at("death"), "eaten");
    EXPECT_EQ(rows.rows[1].at("id"), "2");
    EXPECT_EQ(rows.rows[1].at("death"), "starved");
    EXPECT_EQ(rows.rows[2].at("id"), "1");
    EXPECT_EQ(rows.rows[2].at("death"), "starved") << "it lived on after being zeroed";
    EXPECT_EQ(rows.rows[3].at("death"), "alive");
    for (const auto& row : rows.rows)
        EXPECT_EQ(row.at("origin"), "loaded");
}

TEST_F(EvolutionRecordTest, StateCarriesTheRecordToAnotherAndRefusesDamage)
{
    Build(SmallWorldParams(), 99);
    record.Start();
    for (int32_t round = 1; round <= 1500; ++round)
        StepWorld();
    record.Census();
    // The state is saved before Finish, while the living animals are still open in the record.
    const std::vector<uint8_t> state = record.SaveState();
    record.Finish();

    std::string otherLineage, otherSpecies;
    EvolutionRecord other([&](std::string_view rows) { otherLineage += rows; },
                          [&](std::string_view rows) { otherSpecies += rows; });
    EXPECT_EQ(other.RestoreState(state), "");
    // Another record knows the living as this one did.
    EXPECT_EQ(other.RunRound(), 1500);
    other.Start();
    other.Finish();
    // The byte count continues from the saved state, so the totals agree although `other` itself
    // wrote only the rows of the living. Those rows must then be the tail of the first record's
    // text.
    EXPECT_EQ(other.LineageBytes(), record.LineageBytes());
    EXPECT_FALSE(otherLineage.empty());
    EXPECT_TRUE(lineage.ends_with(otherLineage)) << "the rows of the living are the same";

    std::vector<uint8_t> truncated(state.begin(), state.end() - 3);
    std::vector<uint8_t> longer = state;
    longer.push_back(0);
    std::vector<uint8_t> badCount = state;
    badCount[4 + 5 * 8] += 1; // the count of the living
    // Each damaged state gets a fresh record, so one refusal can't influence the next.
    // RestoreState returns an empty string on success and a message otherwise.
    for (const std::vector<uint8_t>& damaged : {truncated, longer, badCount,
                                                std::vector<uint8_t>{1, 2, 3}})
        EXPECT_NE(EvolutionRecord(nullptr, nullptr).RestoreState(damaged), "");
}

} // namespace
