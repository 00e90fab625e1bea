/*
 * Checks a list of fixed capacity whose slot numbers serve as ids, above all the cursors that
 * decide where the next add goes and where a walk resumes. An add fills the slot its cursor has
 * reached and then moves on to the next free one, so a freed slot may have to wait its turn.
 * ListNext and ListNextCyclic share a separate walk cursor, which ListResetIteration sends back to
 * the start. The tests make gaps by adding and deleting, then compare the ids that come back.
 */
#include "list.h"
#include "random.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ListFixture : TempDirTest {
    List list;
    void TearDown() override
    {
        ListRelease(list);
        TempDirTest::TearDown();
    }
    // Restarts the list's own walk cursor, so calling this in the middle of another walk would
    // disturb that walk.
    std::vector<int32_t> Walk()
    {
        std::vector<int32_t> ids;
        uint32_t value = 0;
        int32_t id = -1;
        ListResetIteration(list);
        while (ListNext(list, value, id) != 0)
            ids.push_back(id);
        return ids;
    }
};

TEST_F(ListFixture, FullListRefusesAddsUntilTheSlotUnderTheCursorIsFreed)
{
    ListInit(list, 3);
    // Each step: an optional delete, then an add and the id it gives.
    struct Step { int32_t del; int32_t expectedAdd; };
    // With all three slots taken, the add cursor has nowhere to go and stays on slot 2. Freeing
    // slot 0 does not help, because an add looks at the cursor's slot and does not search.
    const Step steps[] = {
        {-1, 0}, {-1, 1}, {-1, 2}, {-1, -1}, // fills, then refuses
        {0, -1},                             // the cursor rests on slot 2
        {2, 2},                              // freeing it lets the add through ...
        {-1, 0},                             // ... and the scan moved on to slot 0
        {-1, -1},
    };
    for (const Step& s : steps) {
        if (s.del >= 0)
            ListDelete(list, s.del);
        EXPECT_EQ(ListAdd(list, 100), s.expectedAdd);
    }
    EXPECT_EQ(ListCount(list), 3u);
}

TEST_F(ListFixture, FreedIdIsReusedOnlyWhenTheCursorComesRound)
{
    ListInit(list, 10);
    for (int i = 0; i < 3; ++i)
        ListAdd(list, static_cast<uint32_t>(i));
    // After three adds the cursor stands on slot 3, and a delete does not move it. The adds
    // therefore go on to slot 9 first, then wrap past the occupied slot 0 to slot 1.
    ListDelete(list, 1);
    for (int32_t expected = 3; expected < 10; ++expected)
        EXPECT_EQ(ListAdd(list, 0), expected);
    EXPECT_EQ(ListAdd(list, 0), 1);
    uint32_t value = 77;
    EXPECT_EQ(ListGet(list, 2, value), 1);
    EXPECT_EQ(value, 2u);
}

TEST_F(ListFixture, GetOfAFreeSlotLeavesTheValueUntouched)
{
    ListInit(list, 4);
    uint32_t value = 42;
    EXPECT_EQ(ListGet(list, 0, value), 0);
    EXPECT_EQ(ListGet(list, 99, value), 0);
    EXPECT_EQ(value, 42u);
}

TEST_F(ListFixture, NextWalksOccupiedSlotsInRisingOrder)
{
    ListInit(list, 20);
    EXPECT_TRUE(Walk().empty());
    for (int i = 0; i < 10; ++i)
        ListAdd(list, static_cast<uint32_t>(i * 10));
    for (int i = 0; i < 10; ++i)
        if (i != 5 && i != 9)
            ListDelete(list, i);
    EXPECT_EQ(Walk(), (std::vector<int32_t>{5, 9}));
}

TEST_F(ListFixture, DeletingAReturnedEntryEndsTheWalkOneEarly)
{
    ListInit(list, 10);
    for (int i = 0; i < 5; ++i)
        ListAdd(list, 0);
    std::vector<int32_t> seen;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(list);
    while (ListNext(list, value, id) != 0) {
        seen.push_back(id);
        if (id == 1)
            ListDelete(list, 1);
        if (id == 2)
            ListDelete(list, 3); // not yet reached: does not shorten the walk
    }
    // The result fits a walk that stops once it has returned as many entries as the list now
    // holds. Deleting 1 and 3 leaves three entries and three have been returned, so slot 4 is not
    // visited although it is occupied.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ListFixture, EntriesAddedAheadOfTheWalkAreVisitedAndBehindItAreNot)
{
    ListInit(list, 10);
    ListAdd(list, 0);
    ListAdd(list, 0);
    // Slot 0 is free from here on, but the add cursor already stands on slot 2, and resetting the
    // walk does not move it.
    ListDelete(list, 0);
    std::vector<int32_t> seen;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(list);
    while (ListNext(list, value, id) != 0) {
        seen.push_back(id);
        if (id == 1)
            ListAdd(list, 0); // goes to slot 2, ahead
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
}

TEST_F(ListFixture, CyclicWalkKeepsGoingAndSharesTheCursor)
{
    ListInit(list, 12);
    // Starting both at 5 shows that the cyclic walk overwrites its outputs even when the list is
    // empty.
    uint32_t value = 5;
    int32_t id = 5;
    ListNextCyclic(list, value, id);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(id, -1);
    for (int i = 0; i < 10; ++i)
        ListAdd(list, static_cast<uint32_t>(i));
    for (int i = 0; i < 10; ++i)
        if (i != 5 && i != 9)
            ListDelete(list, i);
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) {
        ListNextCyclic(list, value, id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{5, 9, 5, 9, 5}));
    EXPECT_EQ(value, 5u);
    // ListNext resumes where the cyclic walk left the cursor.
    EXPECT_EQ(ListNext(list, value, id), 1);
    EXPECT_EQ(id, 9);
}

TEST_F(ListFixture, RandomPicksAnOccupiedEntry)
{
    ListInit(list, 50);
    uint32_t value = 0;
    int32_t id = -1;
    EXPECT_EQ(ListRandom(list, value, id), 0);
    ListAdd(list, 1);
    ListAdd(list, 2);
    ListDelete(list, 0);
    SetRandomSeed(7);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(ListRandom(list, value, id), 1);
        EXPECT_EQ(id, 1);
        EXPECT_EQ(value, 2u);
    }
    // Slot 0 is free but behind the add cursor, so the nine adds fill slots 2 to 10. With slot 1
    // that makes ids 1 to 10.
    for (int i = 0; i < 9; ++i)
        ListAdd(list, 0);
    bool seenEach[11] = {};
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(ListRandom(list, value, id), 1);
        ASSERT_TRUE(id >= 1 && id <= 10);
        seenEach[id] = true;
    }
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(seenEach[i]) << i;
}

TEST_F(ListFixture, ZeroCapacityListHoldsNothingAndTouchesNothing)
{
    ListInit(list, 0);
    EXPECT_EQ(ListAdd(list, 1), -1);
    uint32_t value = 0;
    int32_t id = -1;
    EXPECT_EQ(ListNext(list, value, id), 0);
    ListNextCyclic(list, value, id);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(ListRandom(list, value, id), 0);
}

TEST_F(ListFixture, DeletingAFreeOrOutOfRangeIdIsFatal)
{
    ListInit(list, 3);
    ListAdd(list, 0);
    // Each fatal delete runs in a child process, so the list here stays as it was for the next
    // one. Slot 1 is in range but free; 3 is one past the last id, 2.
    EXPECT_EXIT(ListDelete(list, 1), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("List: Deleting an invalid ID"),
              std::string::npos);
    EXPECT_EXIT(ListDelete(list, 3), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(ListDelete(list, -1), ::testing::ExitedWithCode(1), "");
}

} // namespace
