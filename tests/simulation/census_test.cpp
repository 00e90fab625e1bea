#include "census.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs censuses on hand-made bits, carrying each animal's id to the next.
struct Census {
    SpeciesCensus census{64};
    int32_t nextSpecies = 0;
    std::vector<int32_t> ids;

    // Each animal carries `previous` (or what the last census gave it).
    std::vector<int32_t> Count(const std::vector<uint32_t>& bits, std::vector<int32_t> previous = {})
    {
        if (previous.empty())
            previous = ids.size() == bits.size() ? ids : std::vector<int32_t>(bits.size(), kNoSpecies);
        std::vector<CensusAnimal> animals;
        for (size_t i = 0; i < bits.size(); ++i)
            animals.push_back(CensusAnimal{bits[i], previous[i]});
        ids.assign(bits.size(), -2);
        census.Count(animals, ids, nextSpecies);
        return ids;
    }
    const CensusSpecies& Of(int32_t id) const
    {
        for (const CensusSpecies& s : census.Species())
            if (s.species == id)
                return s;
        ADD_FAILURE() << "no species " << id;
        return census.Species().front();
    }
};

constexpr uint32_t kA = 0x0000'0000;
constexpr uint32_t kB = 0x0000'0007; // 3 from kA
constexpr uint32_t kC = 0x0000'003f; // 3 from kB, 6 from kA
constexpr uint32_t kFar = 0xffff'0000;

TEST(SpeciesCensusTest, LinkIsAtMostThreeBits)
{
    EXPECT_TRUE(SpeciesBitsLinked(kA, kA));
    EXPECT_TRUE(SpeciesBitsLinked(kA, kB));
    EXPECT_FALSE(SpeciesBitsLinked(kA, 0xf));
    EXPECT_TRUE(SpeciesBitsLinked(0x8000'0001u, 0x0000'0000u));
    EXPECT_FALSE(SpeciesBitsLinked(kA, kC));
}

TEST(SpeciesCensusTest, ChainsOfNearBitsAreOneSpecies)
{
    Census c;
    // kA and kC differ in 6 bits but kB links them; kFar stands alone.
    const std::vector<int32_t> ids = c.Count({kC, kFar, kA, kB, kA, kFar});
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[0], ids[3]);
    EXPECT_EQ(ids[0], ids[4]);
    EXPECT_EQ(ids[1], ids[5]);
    EXPECT_NE(ids[0], ids[1]);
    ASSERT_EQ(c.census.Species().size(), 2u);
    // New ids go to the larger group first; nothing has a parent.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(c.Of(0).size, 4);
    EXPECT_EQ(c.Of(0).bits, kA) << "the most common pattern";
    EXPECT_EQ(c.Of(0).parentSpecies, kNoSpecies);
    EXPECT_EQ(c.Of(1).bits, kFar);
    EXPECT_EQ(c.nextSpecies, 2);
}

TEST(SpeciesCensusTest, WithoutTheLinkTheChainFallsApart)
{
    Census c;
    const std::vector<int32_t> ids = c.Count({kA, kC});
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(c.census.Species().size(), 2u);
}

TEST(SpeciesCensusTest, IdentityIsCarriedAcrossCensuses)
{
    Census c;
    c.Count({kFar, kA, kA, kA});
    EXPECT_EQ(c.ids, (std::vector<int32_t>{1, 0, 0, 0}));
    // The same animals drift a little, a child (carrying its parent's id)
    // joins each, and the order of the animals changes nothing.
    const std::vector<int32_t> ids =
        c.Count({kA | 1, kFar | 3, kB, kA, kFar, kB}, {0, 1, 0, 0, 1, 0});
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(c.nextSpecies, 2);
    for (const CensusSpecies& s : c.census.Species())
        EXPECT_EQ(s.parentSpecies, kNoSpecies);
    // Animals never counted join as a new species.
    const std::vector<int32_t> next = c.Count({kA, kC}, {0, kNoSpecies});
    EXPECT_EQ(next, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(c.Of(2).parentSpecies, kNoSpecies);
}

TEST(SpeciesCensusTest, TheLargerPartKeepsTheIdAndTheSmallerSplitsOff)
{
    Census c;
    c.Count({kA, kB, kC, kC, kA});
    ASSERT_EQ(c.census.Species().size(), 1u);
    // kB is gone: kA (two) and kC (three) no longer link.
    const std::vector<int32_t> ids = c.Count({kA, kC, kC, kA, kC}, {0, 0, 0, 0, 0});
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 0, 0, 1, 0}));
    EXPECT_EQ(c.Of(0).parentSpecies, kNoSpecies);
    EXPECT_EQ(c.Of(1).parentSpecies, 0);
    EXPECT_EQ(c.Of(1).size, 2);
    // At the next census the split-off species keeps its own id, no parent.
    c.Count({kA, kC, kC, kA, kC});
    EXPECT_EQ(c.ids, ids);
    EXPECT_EQ(c.Of(1).parentSpecies, kNoSpecies);
}

TEST(SpeciesCensusTest, VotesAndClaimsBreakTiesTheDocumentedWay)
{
    Census c;
    c.nextSpecies = 10;
    // One group carrying ids 5 and 3 twice each: the lower id wins.
    std::vector<int32_t> ids = c.Count({kA, kA, kB, kB}, {5, 5, 3, 3});
    EXPECT_EQ(ids, (std::vector<int32_t>(4, 3)));
    // Two groups of equal size claiming 3: the one of the lower bits wins.
    ids = c.Count({kFar, kA, kFar, kA}, {3, 3, 3, 3});
    EXPECT_EQ(ids, (std::vector<int32_t>{10, 3, 10, 3}));
    EXPECT_EQ(c.Of(10).parentSpecies, 3);
    // Joined again, the group takes the id most of its members carry.
    ids = c.Count({kA, kA, kB, kB, kB}, {3, 3, 10, 10, 10});
    EXPECT_EQ(ids, (std::vector<int32_t>(5, 10)));
    EXPECT_EQ(c.census.Species().size(), 1u);
}

TEST(SpeciesCensusTest, NoAnimalsNoSpecies)
{
    Census c;
    EXPECT_TRUE(c.Count({}).empty());
    EXPECT_TRUE(c.census.Species().empty());
    EXPECT_EQ(c.nextSpecies, 0);
}

} // namespace
