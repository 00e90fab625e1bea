/*
 * Checks that a world's course follows from its seed alone: two long runs from one seed must agree
 * in their digests, counts and births, while another seed must build a different world. RunWorld
 * builds, steps and frees one world and hands back plain numbers, so runs can be compared although
 * each world is gone before the next is built.
 */
#include "animal_stats.h"
#include "ecosystem_fixture.h"
#include "plants.h"

namespace {

using WorldRunTest = EcosystemTest;

struct RunResult {
    uint64_t builtDigest = 0;
    uint64_t steppedDigest = 0;
    int32_t animals = 0;
    int32_t plants = 0;
    int32_t births = 0;
    int32_t deaths = 0;
};

// Builds the small world, steps it and checks the whole world after every
// round.
RunResult RunWorld(uint32_t seed, int32_t rounds)
{
    RunResult r;
    BuildWorld(SmallWorldParams(), seed);
    r.builtDigest = WorldDigest();
    EXPECT_EQ(WorldConsistencyProblem(), "") << "after building";
    for (int32_t round = 1; round <= rounds; ++round) {
        StepWorld();
        const std::string problem = WorldConsistencyProblem();
        if (!problem.empty()) {
            ADD_FAILURE() << "round " << round << ": " << problem;
            // The break still leads through FreeWorld below, so a broken world is not handed on to
            // the next run.
            break;
        }
        // Only full thousands are sampled: 2000 rounds add two samples, and a run of 10 rounds
        // leaves births and deaths at 0.
        if (round % 1000 == 0) {
            float spent, gained, lifespan, diversity;
            int32_t births, deaths;
            RoundStatistics(spent, gained, lifespan, births, deaths, diversity);
            r.births += births;
            r.deaths += deaths;
        }
    }
    r.steppedDigest = WorldDigest();
    r.animals = static_cast<int32_t>(ListCount(AnimalList()));
    r.plants = PlantCount();
    FreeWorld();
    return r;
}

TEST_F(WorldRunTest, TheSameSeedGivesTheSameWorldEveryRun)
{
    const RunResult first = RunWorld(2024, 2000);
    EXPECT_EQ(GridElementCount(), 0); // freeing leaves nothing behind
    const RunResult second = RunWorld(2024, 2000);
    EXPECT_EQ(first.builtDigest, second.builtDigest);
    EXPECT_EQ(first.steppedDigest, second.steppedDigest);
    EXPECT_EQ(first.animals, second.animals);
    EXPECT_EQ(first.plants, second.plants);
    EXPECT_EQ(first.births, second.births);
    // The world lived: animals were born and died, plants grew.
    EXPECT_GT(first.births, 0);
    EXPECT_GT(first.deaths, 0);
    EXPECT_GT(first.plants, 0);

    const RunResult other = RunWorld(2025, 10);
    EXPECT_NE(other.builtDigest, first.builtDigest);
}

} // namespace
