#include "random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, FollowsTheLinearCongruentialSequence)
{
    SetRandomSeed(1);
    // The classic sequence of this generator from seed 1.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32_t e : expected)
        EXPECT_EQ(RandomDraw(), e);
}

TEST(Random, UpToCoversItsBoundsAndTakesTheAbsoluteValue)
{
    struct Case { uint32_t seed; int32_t n; int32_t expected; };
    // From seed 1 the first draws are 41 then 18467.
    const Case cases[] = {
        {1, 0, 0},
        {1, 10, 41 % 11},
        {1, -10, 41 % 11},                       // negative bound: |n|
        {1, 32767, 41},
        {1, 32768, (41 * 32768 + 18467) % 32769}, // two draws above 32767
        {1, -40000, 41 % 40001},                  // a negative bound draws once
    };
    for (const Case& c : cases) {
        SetRandomSeed(c.seed);
        EXPECT_EQ(RandomUpTo(c.n), c.expected) << c.n;
    }
    SetRandomSeed(3);
    bool seen[4] = {};
    for (int i = 0; i < 200; ++i) {
        const int32_t r = RandomUpTo(3);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 3);
        seen[r] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
}

TEST(Random, ExplicitSeedIsNotOverriddenByTheClock)
{
    SetRandomSeed(12345);
    SeedRandomOnce();
    EXPECT_EQ(RandomState(), 12345u);
}

// The view shares the world's sequence until it is given its own; then the
// world's draws go on as if nobody watched.
TEST(Random, TheViewDrawsFromTheWorldsSequenceUntilItHasItsOwn)
{
    SetRandomSeed(1);
    EXPECT_EQ(ViewRandomDraw(), 41);
    EXPECT_EQ(RandomDraw(), 18467);

    SetRandomSeed(1);
    SeparateViewRandom(1);
    EXPECT_EQ(ViewRandomDraw(), 41);
    EXPECT_EQ(ViewRandomDraw(), 18467);
    for (int32_t e : {41, 18467, 6334})
        EXPECT_EQ(RandomDraw(), e);
    EXPECT_EQ(ViewRandomDraw(), 6334);
    SetRandomSeed(7);
    EXPECT_EQ(ViewRandomDraw(), 26500) << "seeding the world leaves the view's generator alone";
}

} // namespace
