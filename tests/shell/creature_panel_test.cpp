// The creature panel's descent of an animal, from the evolution record the
// window keeps across its worlds.
#include "creature_facts.h"
#include "creature_panel.h"
#include "random.h"
#include "shell_fixture.h"
#include "watched_record.h"
#include "world.h"
#include "world_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using Descent = EvolutionRecord::Descent;

class CreaturePanelTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        SetRandomSeed(5);
        World_Init();
        StartWatchedRecord();
        NewSmallWorld();
        std::filesystem::create_directories(World_Header().params.DataDirName);
    }
    void TearDown() override
    {
        World_Shutdown();
        FinishWatchedRecord();
        ShellTest::TearDown();
    }

    static void NewSmallWorld()
    {
        WorldParams params = SmallWorldParams();
        World_New(&params);
    }

    // The descents of the living, by AnimalList id.
    static std::map<int32_t, Descent> Living()
    {
        std::map<int32_t, Descent> living;
        ForEachAnimal([&](const AnimalFacts& a) { living[a.id] = WatchedRecord()->DescentOf(a.id); });
        return living;
    }
};

// Every round until a few births with their parents alive: the child's line
// names its parent's lineage id, and the parent's children alive rise.
TEST_F(CreaturePanelTest, ABornAnimalNamesItsParentWhoseChildrenAliveRise)
{
    const EvolutionRecord& record = *WatchedRecord();
    int births = 0;
    for (int round = 0; round < 3000 && births < 5; ++round) {
        std::map<int64_t, std::pair<int32_t, int32_t>> before; // lineage id: slot, children alive
        for (const auto& [slot, descent] : Living())
            before[descent.id] = {slot, record.ChildrenAlive(descent.id)};
        World_Step();
        for (const auto& [slot, descent] : Living()) {
            if (before.count(descent.id) != 0)
                continue;
            ASSERT_EQ(descent.origin, AnimalOrigin::Born);
            const auto parent = before.find(descent.parent);
            ASSERT_NE(parent, before.end()) << "a parent lived the round before";
            const auto [parentSlot, childrenBefore] = parent->second;
            if (record.DescentOf(parentSlot).id != descent.parent)
                continue; // it died giving birth
            ++births;
            EXPECT_NE(DescentText(&record, slot).find("parent #" + std::to_string(descent.parent) + ","),
                      std::string::npos)
                << DescentText(&record, slot);
            const int32_t children = record.ChildrenAlive(descent.parent);
            EXPECT_GT(children, childrenBefore);
            const std::string parentText = DescentText(&record, parentSlot);
            EXPECT_EQ(parentText.rfind("Lineage #" + std::to_string(descent.parent) + ", ", 0), 0u) << parentText;
            EXPECT_NE(parentText.find("children alive " + std::to_string(children)), std::string::npos) << parentText;
        }
    }
    EXPECT_GE(births, 5);
}

// After each way a world changes, every living animal is known to the record
// by a new lineage id with the origin of its coming, and has no children yet.
TEST_F(CreaturePanelTest, EveryWorldChangeEntersItsAnimalsAfresh)
{
    struct Change {
        const char* name;
        std::function<void()> make;
        AnimalOrigin origin;
        std::string text;
    };
    const Change changes[] = {
        {"a new world", [] { NewSmallWorld(); }, AnimalOrigin::Random, "made at random"},
        {"a load",
         [] {
             ASSERT_TRUE(World_Save("Kept"));
             ASSERT_TRUE(World_Load("Kept")) << World_LastLoadProblem();
         },
         AnimalOrigin::Loaded, "loaded with its world"},
        {"a restored state",
         [] {
             const WorldCheckpoint checkpoint = World_Checkpoint();
             ASSERT_EQ(World_RestoreState(checkpoint.state), "");
             StartWatchedRecord();
         },
         AnimalOrigin::Loaded, "loaded with its world"},
    };
    for (const Change& change : changes) {
        for (int round = 0; round < 300; ++round)
            World_Step();
        int64_t highest = -1;
        for (const auto& [slot, descent] : Living())
            highest = std::max(highest, descent.id);
        change.make();
        const std::map<int32_t, Descent> living = Living();
        ASSERT_FALSE(living.empty()) << change.name;
        for (const auto& [slot, descent] : living) {
            EXPECT_GT(descent.id, highest) << change.name;
            EXPECT_EQ(descent.origin, change.origin) << change.name;
            EXPECT_EQ(DescentText(WatchedRecord(), slot),
                      "Lineage #" + std::to_string(descent.id) + ", " + change.text + ", children alive 0")
                << change.name;
        }
    }
}

} // namespace
