/*
 * Tests the random placement of trees and rocks and the list that holds them. The placement tests
 * call the candidate generators directly and compare the random state or the walker before and
 * after each call. The list tests go through AddBlock and AddStoredBlock, whose result of 1 or 0
 * tells whether a block was listed. Every test first opens its own world with Start, as the
 * expected positions depend on its width and height.
 */
#include "blocks.h"
#include "ecosystem_fixture.h"
#include "random.h"

#include <algorithm>
#include <cstdlib>

namespace {

using BlocksTest = EcosystemTest;

// Number of raw draws `call` makes.
template <typename Call>
int32_t DrawsOf(Call call)
{
    // Replays the generator from the state before the call until it reaches the state after it. On
    // a match the generator is left at that end state, so the caller goes on as if only `call` had
    // run. Without a match in the first 100 states checked the result is -1.
    const uint32_t start = RandomState();
    call();
    const uint32_t end = RandomState();
    SetRandomSeed(start);
    for (int32_t draws = 0; draws < 100; ++draws) {
        if (RandomState() == end)
            return draws;
        RandomDraw();
    }
    return -1;
}

TEST_F(BlocksTest, TreesComeInClustersOfFiftyCandidates)
{
    Start(1700, 1700);
    // The cluster's centre: random, or on one of the world's middle lines.
    struct Case { int32_t firstDraw, secondDraw; bool onVerticalLine, onHorizontalLine; };
    // A secondDraw of -1 leaves the second draw unchecked.
    const Case cases[] = {{1, -1, false, false}, {0, 1, true, false}, {0, 0, false, true}};
    for (const Case& c : cases) {
        uint32_t seed = 1;
        for (;; ++seed) {
            SetRandomSeed(seed);
            if (RandomUpTo(5) == c.firstDraw && (c.secondDraw < 0 || RandomUpTo(1) == c.secondDraw))
                break;
        }
        // The search has used up draws, so the seed is set again to let TreePlacement meet the
        // draws just tested.
        SetRandomSeed(seed);
        int32_t minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
        for (int32_t candidate = 0; candidate < 50; ++candidate) {
            int32_t x = 0, y = 0;
            const int32_t draws = DrawsOf([&] { TreePlacement(x, y); });
            // Only the first candidate of a cluster draws its centre.
            if (candidate > 0)
                EXPECT_EQ(draws, 2);
            else
                EXPECT_GT(draws, 2);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Candidates lie at most 200 from their centre on each axis, so two of them are at most
        // 400 apart.
        EXPECT_LE(maxX - minX, 400);
        EXPECT_LE(maxY - minY, 400);
        if (c.onVerticalLine) {
            EXPECT_GE(minX, 850 - 200);
            EXPECT_LE(maxX, 850 + 200);
        }
        if (c.onHorizontalLine) {
            EXPECT_GE(minY, 850 - 200);
            EXPECT_LE(maxY, 850 + 200);
        }
    }
}

TEST_F(BlocksTest, TheRockWalkerDriftsAndRestartsOnlyWhenItLeavesTheWorld)
{
    Start(500, 500);
    SetRandomSeed(11);
    int32_t restarts = 0;
    for (int32_t step = 0; step < 3000; ++step) {
        const RockWalker before = GetRockWalker();
        int32_t x = 0, y = 0;
        RockPlacement(x, y);
        const RockWalker after = GetRockWalker();
        // The walker moves by the drift it had before the call; a nudge counts from the next step.
        // From x 498 with dx 3 it would reach 501, which is outside 500 and counts as a restart.
        const int32_t nextX = before.x + before.dx;
        const int32_t nextY = before.y + before.dy;
        if (nextX < 0 || nextX >= 500 || nextY < 0 || nextY >= 500) {
            ++restarts;
        } else {
            ASSERT_EQ(after.x, nextX);
            ASSERT_EQ(after.y, nextY);
            // At most one nudge of the drift.
            ASSERT_LE(std::abs(after.dx - before.dx) + std::abs(after.dy - before.dy), 1);
        }
        ASSERT_GE(after.x, 0);
        ASSERT_LE(after.x, 500);
        ASSERT_LE(std::abs(after.dx), 3);
        ASSERT_LE(std::abs(after.dy), 3);
        ASSERT_LE(std::abs(x - after.x), 140);
        ASSERT_LE(std::abs(y - after.y), 140);
    }
    EXPECT_GT(restarts, 5);
}

TEST_F(BlocksTest, BlocksAreTreesOrRocksAndGiveUpWhenNoCandidateFits)
{
    Start(1700, 1700);
    SetRandomSeed(4);
    int32_t placed = 0;
    int32_t trees = 0;
    for (int32_t i = 0; i < 100; ++i)
        placed += AddBlock();
    ASSERT_EQ(static_cast<int32_t>(ListCount(BlockList())), placed);
    for (int32_t id = 0; id < BlockList().capacity; ++id)
        if (const Block* b = GetBlock(id)) {
            EXPECT_GE(b->sizeClass, 1);
            EXPECT_LE(b->sizeClass, 4);
            trees += b->sizeClass == 1;
        }
    EXPECT_GT(trees, 25);
    EXPECT_LT(trees, 75);
    ExpectSound();
    // The second Start needs the first world gone; TearDown frees only the last one.
    FreeWorld();

    // In a 16 x 16 world a tree fits only at x, y 0 or 1, and a corpse in the
    // middle blocks all of those; rocks never fit.
    Start(16, 16);
    int32_t corpse = -1;
    ASSERT_EQ(PlaceElement(kKindCorpse, 1, 7, 7, 0, corpse, kOwnerCorpse, 0), 1);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(AddBlock(), 0);
    EXPECT_EQ(ListCount(BlockList()), 0u);
    EXPECT_EQ(GridElementCount(), 1);
    RemoveElement(corpse);
}

TEST_F(BlocksTest, StoredBlocksAreReplacedAndAFullListIsFatal)
{
    Start(1140, 1140);
    EXPECT_EQ(AddStoredBlock(Block{-1, 10, 10, 5}), 0);
    EXPECT_EQ(AddStoredBlock(Block{-1, 10, 10, 0}), 0);
    // This is block 0 of the layout filled in below, which is why that loop starts at 1.
    ASSERT_EQ(AddStoredBlock(Block{-1, 0, 0, 1}), 1);
    EXPECT_EQ(AddStoredBlock(Block{-1, 8, 8, 2}), 0); // taken
    // Rows of 71 at a spacing of 16 fit the width of 1140: the last column starts at 1120. Block
    // 72 goes to (16, 16).
    for (int32_t i = 1; i < kMaxBlocks; ++i)
        ASSERT_EQ(AddStoredBlock(Block{-1, 16 * (i % 71), 16 * (i / 71), 1}), 1) << i;
    ExpectSound();
    // The fatal call runs in a child process, so the full list here stays intact for TearDown.
    EXPECT_FATAL(AddBlock(), "Too many Blocks!");
}

} // namespace
