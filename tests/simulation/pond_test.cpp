// The pond: exporting into and importing from the file that worlds share.
#include "animals.h"
#include "byte_codec.h"
#include "net.h"
#include "pond_file.h"
#include "random.h"
#include "temp_dir.h"
#include "world.h"
#include "world_check.h"
#include "world_file.h"
#include "world_harness.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

// Each test gets a world of 120 animals built from a fixed seed and an empty DataDir. The pond
// file doesn't exist until a test exports an animal or writes the bytes itself.
struct PondTest : TempDirTest {
    const std::filesystem::path pond = "DataDir/Pond.pnd";

    void SetUp() override
    {
        TempDirTest::SetUp();
        std::filesystem::create_directory("DataDir");
        NET_Init();
        // The seed has to be set before World_New, which draws from the generator; otherwise the
        // animals would depend on what ran earlier in the process.
        SetRandomSeed(5);
        WorldParams p = SmallWorldParams();
        p.StartNumAnimals = 120;
        World_New(&p);
    }
    void TearDown() override
    {
        World_Shutdown();
        TempDirTest::TearDown();
    }
    static int32_t Animals() { return static_cast<int32_t>(ListCount(AnimalList())); }
    // Reads the count stored in the first four bytes and doesn't compare it with the file's
    // length, so the tests check the size separately. The file must hold at least four bytes.
    int32_t SlotCount() const
    {
        const std::string bytes = ReadFileBytes(pond);
        ByteReader r{reinterpret_cast<const uint8_t*>(bytes.data())};
        return r.I32();
    }
    std::string Log() const { return ReadFileBytes("ErrorLog.txt"); }
};

TEST_F(PondTest, ExportCreatesThePondAndMovesTheAnimalOutOfItsWorld)
{
    const int32_t before = Animals();
    ExportAnimal(pond);
    EXPECT_EQ(Animals(), before - 1);
    // A 4-byte count and one slot of 7388 bytes make 7392.
    EXPECT_EQ(std::filesystem::file_size(pond), 7392u);
    EXPECT_EQ(SlotCount(), 1);
    ExportAnimal(pond);
    EXPECT_EQ(std::filesystem::file_size(pond), 4u + 2 * 7388u);
    EXPECT_EQ(SlotCount(), 2);
    EXPECT_EQ(WorldConsistencyProblem(), "");

    // Every slot can be imported, as often as wanted, each with its own net.
    for (int i = 0; i < 20; ++i)
        ImportAnimal(pond);
    // Two exports left before - 2 animals, so one successful import among the twenty is enough
    // here. The slot count stays at 2 because an import leaves its slot in the file.
    EXPECT_GT(Animals(), before - 2);
    EXPECT_EQ(SlotCount(), 2);
    EXPECT_EQ(WorldConsistencyProblem(), "");
}

TEST_F(PondTest, FullPondOverwritesASlotAndDoesNotGrow)
{
    ExportAnimal(pond);
    const std::string one = ReadFileBytes(pond);
    std::string full(4, '\0');
    ByteWriter w{reinterpret_cast<uint8_t*>(full.data())};
    // The count is written before the slots are appended: appending can move the string's buffer,
    // and the writer would then point at the old one.
    w.I32(1000);
    for (int i = 0; i < 1000; ++i)
        full += one.substr(4);
    WriteFileBytes(pond, full);
    ExportAnimal(pond);
    const std::string after = ReadFileBytes(pond);
    EXPECT_EQ(after.size(), full.size());
    EXPECT_EQ(SlotCount(), 1000);
    // All 1000 slots were copies of one animal, so exporting another one must change some bytes
    // although size and count stay the same.
    EXPECT_NE(after, full);
}

TEST_F(PondTest, ImportedAnimalKeepsItsDietEvenInAHerbivoreWorld)
{
    // Find a carnivore or omnivore to export.
    int32_t id = -1;
    uint32_t value = 0;
    ListResetIteration(AnimalList());
    // Stops with id on the first animal that is not a herbivore. ListNext is tested first, so no
    // animal is looked up once the list has ended.
    while (ListNext(AnimalList(), value, id) != 0 && GetAnimal(id)->dietClass == kHerbivore) {
    }
    ASSERT_NE(GetAnimal(id)->dietClass, kHerbivore) << "no carnivore or omnivore in the test world";
    const int32_t diet = GetAnimal(id)->dietClass;
    // Leave only that animal in the world, so the export takes it.
    std::vector<int32_t> others;
    // The ids are gathered first and removed afterwards, so the list doesn't change while it is
    // being iterated.
    ListResetIteration(AnimalList());
    int32_t other = -1;
    while (ListNext(AnimalList(), value, other) != 0)
        if (other != id)
            others.push_back(other);
    for (int32_t o : others)
        RemoveAnimal(o, 0);
    ExportAnimal(pond);
    ASSERT_EQ(Animals(), 0);

    // The switch is set only after the export, so it can affect nothing but the import.
    AnimalParams params = GetAnimalParams();
    params.HerbivoresOnly = 1;
    SetAnimalParams(params);
    for (int i = 0; i < 10 && Animals() == 0; ++i)
        ImportAnimal(pond);
    ASSERT_EQ(Animals(), 1);
    ListResetIteration(AnimalList());
    ListNext(AnimalList(), value, id);
    EXPECT_EQ(GetAnimal(id)->dietClass, diet);
}

TEST_F(PondTest, MissingOrDamagedPondGivesARandomAnimalInstead)
{
    ImportAnimal(pond); // missing: no message
    EXPECT_EQ(Log().find("pond"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(pond));

    ExportAnimal(pond);
    const std::string good = ReadFileBytes(pond);
    // Replaces the count alone; the one good slot behind it stays intact, so withCount(2) claims a
    // slot more than the file holds.
    auto withCount = [&](int32_t n) {
        std::string bytes = good;
        ByteWriter w{reinterpret_cast<uint8_t*>(bytes.data())};
        w.I32(n);
        return bytes;
    };
    std::string damagedSlot = good;
    damagedSlot[4 + 20] = 9; // kind 9
    const std::string cases[] = {withCount(0), withCount(-1), withCount(1001), withCount(2),
                                 good.substr(0, 3), damagedSlot};
    for (const std::string& bytes : cases) {
        WriteFileBytes(pond, bytes);
        // The log grows from case to case, so each import is judged by the growth it causes, not
        // by the log's content.
        const std::string logBefore = Log();
        ImportAnimal(pond);
        EXPECT_GT(Log().size(), logBefore.size()) << "the event is logged";
        EXPECT_EQ(WorldConsistencyProblem(), "");
    }
    // An export into a pond whose count is damaged keeps its complete slots.
    WriteFileBytes(pond, withCount(77));
    // The count says 77 but the file has room for one complete slot. That one is kept and the new
    // animal is added, which gives 2.
    ExportAnimal(pond);
    EXPECT_EQ(SlotCount(), 2);
}

TEST_F(PondTest, WorldsInSeveralProcessesLoseNoSlot)
{
    constexpr int kWorlds = 3;
    constexpr int kExports = 30;
    pid_t children[kWorlds];
    for (pid_t& child : children) {
        // Each child gets its own copy of the world with its 120 animals, enough for 30 exports.
        // The pond file is what they share.
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < kExports; ++i)
                ExportAnimal(pond);
            // Without this exit a child would go on with the loop, fork further children and run
            // the rest of the test itself.
            std::_Exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // If two processes read the same count and wrote the same slot, the total would fall short of
    // 3 * 30 = 90.
    EXPECT_EQ(SlotCount(), kWorlds * kExports);
    EXPECT_EQ(std::filesystem::file_size(pond), 4u + 7388u * kWorlds * kExports);
}

} // namespace
