// The World module: building, saving and loading worlds, the round step's
// sessions and restarts, the information panel.
#include "animals.h"
#include "byte_codec.h"
#include "file_lock.h"
#include "geometry.h"
#include "machine_memory.h"
#include "net.h"
#include "plants.h"
#include "random.h"
#include "temp_dir.h"
#include "world.h"
#include "world_check.h"
#include "world_file.h"
#include "world_harness.h"
#include "world_progress.h"
#include "world_view.h"
#include "safe_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace {

// Every test gets its own DataDir, compiled-in defaults, a fresh net table and the same random
// state. World files, logs and defaults are all reached by relative paths, so the base class has
// to set up its folder before anything here touches the disk.
struct WorldTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::filesystem::create_directory("DataDir");
        SetCompiledInDefaults(World_Header().params);
        NET_Init(); // the net table's stale contents would carry over from other tests
        // World_New is handed no seed, so the generator is put into a known state here.
        SetRandomSeed(11);
    }
    void TearDown() override
    {
        // The world goes first, while the folder it writes to is still there.
        World_Shutdown();
        TempDirTest::TearDown();
    }
    static WorldParams Small()
    {
        WorldParams p = SmallWorldParams();
        // The name turns up in the file names the tests look for, such as Test.lif, Test4.txt and
        // Test0.lif.
        std::strcpy(p.WorldName, "Test");
        return p;
    }
    // Saves the running world and returns what reached the disk, not what EncodeWorld would give.
    // A failed save is reported, but the test goes on.
    static std::vector<uint8_t> Saved(const char* name)
    {
        EXPECT_TRUE(World_Save(name));
        std::vector<uint8_t> bytes;
        const std::string file = ReadFileBytes(std::string("DataDir/") + name + ".lif");
        bytes.assign(file.begin(), file.end());
        return bytes;
    }
    // The assertion leaves only this helper: after a broken round the calling test carries on with
    // its next line. The round in the message counts from 0 within this call.
    static void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            World_Step();
            ASSERT_EQ(WorldConsistencyProblem(), "") << "round " << i;
        }
    }
};

// The first record in which two decoded worlds differ, ids that a load
// renumbers aside; empty when they agree.
std::string FirstDifference(const WorldImage& a, const WorldImage& b)
{
    // Takes copies and compares raw bytes, so floats must agree to the last bit; 0.0 and -0.0
    // would count as different.
    auto same = [](auto x, auto y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    WorldHeader ha = a.header, hb = b.header;
    ha.params.GraphicsUpdate = hb.params.GraphicsUpdate = 1; // forced by every load
    if (!same(ha, hb))
        return "header";
    // Equal counts are needed before the loops below, which index b with the bounds of a.
    if (a.blocks.size() != b.blocks.size() || a.sources.size() != b.sources.size() ||
        a.plants.size() != b.plants.size() || a.animals.size() != b.animals.size() ||
        a.corpses.size() != b.corpses.size())
        return "counts";
    for (size_t i = 0; i < a.blocks.size(); ++i) {
        Block x = a.blocks[i], y = b.blocks[i];
        x.GEid = y.GEid = 0;
        if (!same(x, y))
            return "block " + std::to_string(i);
    }
    for (size_t i = 0; i < a.sources.size(); ++i) {
        EnergySource x = a.sources[i], y = b.sources[i];
        x.GEid = y.GEid = 0;
        if (!same(x, y))
            return "energy source " + std::to_string(i);
    }
    for (size_t i = 0; i < a.plants.size(); ++i) {
        Plant x = a.plants[i], y = b.plants[i];
        // A loaded plant takes its growth rate anew from the energy where it
        // stands now, which after growing is not where it was sown.
        x.GEid = y.GEid = x.growthRate = y.growthRate = 0;
        if (!same(x, y))
            return "plant " + std::to_string(i);
    }
    if (!same(a.animalParams, b.animalParams))
        return "animal parameters";
    for (size_t i = 0; i < a.animals.size(); ++i) {
        Animal x = a.animals[i].animal, y = b.animals[i].animal;
        // The nets themselves are compared by content below, so only the number that refers to
        // them is blanked.
        x.GEid = y.GEid = x.netId = y.netId = 0;
        if (!same(x, y))
            return "animal " + std::to_string(i);
        if (!(a.animals[i].net == b.animals[i].net))
            return "net of animal " + std::to_string(i);
    }
    for (size_t i = 0; i < a.corpses.size(); ++i) {
        Corpse x = a.corpses[i], y = b.corpses[i];
        x.GEid = y.GEid = 0;
        if (!same(x, y))
            return "corpse " + std::to_string(i);
    }
    return {};
}

// Two rounds of save and load. The first may change ids, growth rates and GraphicsUpdate, which
// FirstDifference allows for. After it those values are settled, so the third file must equal the
// second byte for byte, with no exceptions.
TEST_F(WorldTest, SavedWorldLoadsBackWithEverythingButItsIds)
{
    WorldParams p = Small();
    // Any value but 1 would do; it shows below that loading puts the field back to 1.
    p.GraphicsUpdate = 7;
    World_New(&p);
    // Long enough for animals to have died, since the corpse section must not be empty for the
    // comparison to cover it.
    Steps(300);
    const std::vector<uint8_t> first = Saved("First");

    WorldImage a;
    ASSERT_EQ(DecodeWorld(first, a), "");
    // The sizes follow the order of the file: header, block count and blocks, two counts for
    // plants and energy sources, sources, plants, animal count, 36 bytes of animal parameters,
    // animals, corpse count, corpses. Without any elements this comes to 348 + 4 + 8 + 4 + 36 + 4
    // = 404 bytes.
    EXPECT_EQ(first.size(), 348 + 4 + 16 * a.blocks.size() + 8 + 16 * a.sources.size() +
                                56 * a.plants.size() + 4 + 36 + 7388 * a.animals.size() + 4 +
                                20 * a.corpses.size());
    EXPECT_FALSE(a.animals.empty());
    EXPECT_FALSE(a.corpses.empty());

    ASSERT_TRUE(World_Load("First")) << World_LastLoadProblem();
    EXPECT_EQ(World_Header().params.GraphicsUpdate, 1);
    EXPECT_EQ(WorldConsistencyProblem(), "");
    const std::vector<uint8_t> second = Saved("Second");
    WorldImage b;
    ASSERT_EQ(DecodeWorld(second, b), "");
    EXPECT_EQ(FirstDifference(a, b), "");

    ASSERT_TRUE(World_Load("Second"));
    EXPECT_TRUE(Saved("Third") == second);
}

// A load has to check the whole file before it touches the running world. Each bad file is tried
// while a good world is running, and that world must encode to the same bytes afterwards.
TEST_F(WorldTest, RefusedFileLeavesTheRunningWorldAsItWas)
{
    const WorldParams p = Small();
    World_New(&p);
    Steps(50);
    const std::vector<uint8_t> good = Saved("Good");
    // Taken after the save and with no round before the loads, so any later difference comes from
    // a load.
    const std::vector<uint8_t> running = EncodeWorld(World_Header());

    // Gives a copy of the good file with the four bytes at the offset replaced; the good file
    // itself stays as it is for the next case.
    auto corrupt = [&](size_t offset, int32_t value) {
        std::vector<uint8_t> bytes = good;
        ByteWriter w{bytes.data() + offset};
        w.I32(value);
        return bytes;
    };
    WorldImage image;
    ASSERT_EQ(DecodeWorld(good, image), "");
    // The offsets are worked out from the counts in the good image, because every section starts
    // where the one before it ends. With 10 blocks, for example, the plant count would stand at
    // 348 + 4 + 160 = 512 and the energy source count at 516.
    const size_t blocks = 348;
    const size_t plants = blocks + 4 + 16 * image.blocks.size();
    const size_t firstPlant = plants + 8 + 16 * image.sources.size();
    const size_t animals = firstPlant + 56 * image.plants.size();
    // Skips the animal count and the 36 bytes of parameters shared by all animals.
    const size_t firstAnimal = animals + 4 + 36;
    // An animal record of 7388 bytes holds the animal in its first 120 and its net in the rest.
    const size_t firstNet = firstAnimal + 120;

    struct Case { const char* what; std::vector<uint8_t> bytes; };
    // One byte too few and one too many: the length must fit the counts exactly.
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1);
    std::vector<uint8_t> longFile = good;
    longFile.push_back(0);
    std::vector<uint8_t> overlapping = good;
    // Copies the two coordinates of the second plant over those of the first, which leaves every
    // single field in range and only the pair of plants wrong. It needs a world with at least two
    // plants.
    std::memcpy(overlapping.data() + firstPlant + 8, overlapping.data() + firstPlant + 56 + 8, 8);
    // Most cases change one field and leave the length alone, so the check of that field has to
    // catch it. Offsets written as n * 4 pick the n-th 32-bit field of a record, counted from 0.
    // Parameters start at byte 12, after the plant counter, the round counter and the session
    // number.
    const Case cases[] = {
        {"empty", {}},
        {"short", shortFile},
        {"long", longFile},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 348)},
        {"world size 0", corrupt(12 + 4, 0)},
        {"negative block count", corrupt(blocks, -1)},
        {"block count beyond the file", corrupt(blocks, 5000)},
        {"block size class 5", corrupt(blocks + 4 + 12, 5)},
        {"51 energy sources", corrupt(plants + 4, 51)},
        {"plant of type 3", corrupt(firstPlant + 13 * 4, 3)},
        {"plant size 0", corrupt(firstPlant + 4 * 4, 0)},
        {"plant outside the world", corrupt(firstPlant + 2 * 4, 499)},
        {"two plants in one place", overlapping},
        {"animal count above 4000", corrupt(animals, 4001)},
        {"animal of kind 6", corrupt(firstAnimal + 5 * 4, 6)},
        {"hiddenCount 26", corrupt(firstNet + 564, 26)},
        {"connectionCount 31", corrupt(firstNet + 28, 31)},
        {"source id beyond the net", corrupt(firstNet + 28 + 8, 90)},
        {"unsafe world name", [&] {
             std::vector<uint8_t> bytes = good;
             // Eight bytes are the seven characters and the closing zero, so nothing of the old
             // name is left behind it.
             std::memcpy(bytes.data() + 12 + 128, "../Evil", 8);
             return bytes;
         }()},
        // Counters and parameters the rounds would overflow or loop on.
        {"round counter at the largest int", corrupt(4, INT32_MAX)},
        {"negative round counter", corrupt(4, -1)},
        {"plant counter beyond its period", corrupt(0, INT32_MAX)},
        {"negative session number", corrupt(8, -1)},
        {"world size 499", corrupt(12 + 4, 499)},
        {"2e9 starting blocks", corrupt(12 + 36, 2000000000)},
        {"2e9 starting plants", corrupt(12 + 20, 2000000000)},
        {"2e9 starting animals", corrupt(12 + 28, 2000000000)},
        {"corpses beyond the capacity", corrupt(12 + 32, 40001)},
        {"plant head start 10001", corrupt(12 + 24, 10001)},
        {"flag 2", corrupt(12 + 328, 2)},
        {"missing data folder", [&] {
             std::vector<uint8_t> bytes = good;
             // A harmless name of a folder that does not exist, unlike the next case, where the
             // name itself is refused.
             std::memcpy(bytes.data() + 12 + 48, "DataDis", 8);
             return bytes;
         }()},
        {"unsafe data folder", [&] {
             std::vector<uint8_t> bytes = good;
             std::memcpy(bytes.data() + 12 + 48, "..", 3);
             return bytes;
         }()},
        {"energy source of strength -1", corrupt(plants + 8 + 8, -1)},
        {"plant far older than its type lives", corrupt(firstPlant + 9 * 4, INT32_MAX)},
        {"negative plant age", corrupt(firstPlant + 9 * 4, -1)},
        {"animal block food multiplier 10001", corrupt(animals + 4, 10001)},
        {"animal block flag 2", corrupt(animals + 4 + 20, 2)},
        {"animal size that overflows its speed limit", corrupt(firstAnimal + 16 * 4, 0x10000000)},
        {"animal vision range 101", corrupt(firstAnimal + 18 * 4, 101)},
        {"animal of negative energy", corrupt(firstAnimal + 22 * 4, -1)},
        {"animal of negative age", corrupt(firstAnimal + 24 * 4, -1)},
    };
    for (const Case& c : cases) {
        // All cases share one file name, and each write replaces the case before.
        WriteFileBytes("DataDir/Bad.lif", std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(World_Load("Bad")) << c.what;
        EXPECT_FALSE(World_LastLoadProblem().empty()) << c.what;
        EXPECT_TRUE(EncodeWorld(World_Header()) == running) << c.what;
    }
    EXPECT_FALSE(World_Load("Missing"));
    // From DataDir this path leads back to the good file saved above, so only the check of the
    // name can refuse it.
    EXPECT_FALSE(World_Load("../DataDir/Good"));
    EXPECT_TRUE(EncodeWorld(World_Header()) == running);
    Steps(5); // and it runs on
}

// Puts both header counters at their limits by editing a saved file, as reaching them by stepping
// would take far too long. One round must then bring both back to 0, and the rounds after it must
// count on normally.
TEST_F(WorldTest, CountersAtTheEndOfTheirRangeGoOnWithoutOverflow)
{
    WorldParams p = Small();
    p.PlantGrowPeriod = 3;
    World_New(&p);
    Steps(2);
    std::vector<uint8_t> bytes = Saved("Old");
    // The last round count a world can hold, and a plant growth round due.
    ByteWriter header{bytes.data()};
    // The writer moves on four bytes with each value, so this fills the plant counter at offset 0,
    // equal to the period of 3 set above, and the next line the round counter at offset 4.
    header.I32(3);
    header.I32(kLastTimestep);
    WriteFileBytes("DataDir/Old.lif", std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(World_Load("Old")) << World_LastLoadProblem();
    Steps(1);
    EXPECT_EQ(World_Header().Timestep, 0); // counts from 0 again
    EXPECT_EQ(World_Header().PlantGrowCounter, 0);
    Steps(2);
    EXPECT_EQ(World_Header().Timestep, 2);
}

// A tiny file can ask for a huge world, so the size has to be weighed against the machine's memory
// and not against the length of the file.
TEST_F(WorldTest, AWorldFileOfAWorldLargerThanTheMemoryIsRefused)
{
    // The largest world the size fields allow, with empty sections: 404 bytes.
    WorldHeader h{};
    // Defaults keep the other parameters valid, so the world size is left as the reason to refuse.
    SetCompiledInDefaults(h.params);
    h.params.WorldSizeX = h.params.WorldSizeY = 100000;
    // Filled with zeros, which makes every section count 0; only the header and the animal
    // parameters still have to be written.
    std::vector<uint8_t> bytes(kWorldHeaderBytes + 4 + 8 + 4 + 36 + 4, 0);
    EncodeWorldHeader(h, bytes.data());
    // The block starts at 348 + 4 + 8 + 4 = 364. One integer, four floats and four flags make nine
    // values of four bytes, which end at 400, just before the corpse count.
    ByteWriter animalParams{bytes.data() + kWorldHeaderBytes + 4 + 8 + 4};
    const AnimalParams a = AnimalParamsFrom(h.params);
    animalParams.I32(a.PlantFoodMult);
    for (const float rate : {a.StructMutationRate, a.NodeMutationRate, a.ConnMutationRate, a.BodyMutationRate})
        animalParams.F32(rate);
    for (const int32_t flag : {a.HerbivoresOnly, a.AllowSpeciation, a.LeaveCorpses, a.AllPlantsEdible})
        animalParams.I32(flag);
    // Fixes the limit at 2 GB, so the expected message does not depend on the machine running the
    // test.
    SetMachineMemoryLimit(uint64_t{2} << 30);
    WorldImage image;
    // An expectation rather than an assertion, so that the limit is reset below even when the text
    // differs.
    EXPECT_EQ(DecodeWorld(bytes, image),
              "a world of 100000 x 100000 units needs 9.6 GB of memory, more than the 2.0 GB this "
              "machine has");
    SetMachineMemoryLimit(0);
}

TEST_F(WorldTest, BuildingAWorldStopsEarlyWhenInterrupted)
{
    WorldParams p = Small();
    // A long head start gives the build many progress reports to be interrupted in, and the many
    // animals would show if it went on to the next stage.
    p.PlantHeadStart = 10000;
    p.StartNumAnimals = 4000;
    // Interrupted a little way into the plants' head start.
    int reports = 0;
    // The counter goes up only for reports of plant growth with some work done, thanks to the
    // order of the conditions. It keeps counting after the interrupt, so the value of exactly 2
    // checked below proves that growing stopped without another such report.
    SetWorldBuildProgress([&](const char* stage, int done, int) {
        if (std::strcmp(stage, "Growing plants") == 0 && done > 0 && ++reports == 2)
            World_Interrupt();
    });
    World_New(&p);
    // The callback refers to the local counter, so it must be gone before the test returns.
    SetWorldBuildProgress(nullptr);
    EXPECT_TRUE(World_Interrupted());
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(World_Info().animals, 0); // none were placed
    EXPECT_EQ(WorldConsistencyProblem(), "");
    // The request outlasts World_New, as checked above, and is withdrawn before the world is
    // stepped.
    World_ClearInterrupt();
    Steps(3); // a world like any other
}

// A save writes to a file with .saving added to its name. World_Init removes such files when
// nobody holds them and names them in the error log; a lock marks a save that is still going on.
TEST_F(WorldTest, StartRemovesTheLeftoversOfKilledSavesButNotASaveInProgress)
{
    WriteFileBytes("DataDir/Killed.lif.saving", "half a world");
    WriteFileBytes("DataDir/ParamDefaults.prm.saving", "half the defaults");
    // Has .saving in the middle of its name but does not end in it, so it must stay.
    WriteFileBytes("DataDir/Other.txt.saving.keep", "not ours");
    {
        // Another program's save is writing this one: it holds it locked.
        LockedFile busy("DataDir/Busy.lif.saving", LockedFile::Mode::UpdateOrCreate);
        ASSERT_TRUE(busy.IsOpen());
        World_Init();
        EXPECT_TRUE(std::filesystem::exists("DataDir/Busy.lif.saving"));
    }
    EXPECT_FALSE(std::filesystem::exists("DataDir/Killed.lif.saving"));
    EXPECT_FALSE(std::filesystem::exists("DataDir/ParamDefaults.prm.saving"));
    EXPECT_TRUE(std::filesystem::exists("DataDir/Other.txt.saving.keep"));
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("Killed.lif.saving"), std::string::npos) << log;

    // A leftover of the name being saved is reused by the next save.
    const WorldParams p = Small();
    World_New(&p);
    // The old content must vanish completely: the comparison below is with the exact bytes of the
    // world, so a leftover tail of x would fail it.
    WriteFileBytes("DataDir/Test.lif.saving", std::string(100000, 'x'));
    ASSERT_TRUE(World_Save("Test"));
    EXPECT_FALSE(std::filesystem::exists("DataDir/Test.lif.saving"));
    std::vector<uint8_t> saved;
    // An empty answer means that the file was read; otherwise it tells the problem.
    ASSERT_TRUE(ReadWholeFile("DataDir/Test.lif", SIZE_MAX, saved).empty());
    EXPECT_TRUE(saved == EncodeWorld(World_Header()));
}

TEST_F(WorldTest, ProgramsSavingOneNameAtOnceTakeTurns)
{
    // Each program saves its own contents under one name, again and again;
    // the file is always one whole save, never a mix.
    constexpr int kPrograms = 3;
    constexpr int kSaves = 40;
    // Each program writes 300000 bytes of one letter, a, b or c, so a mixture of two saves or a
    // cut-off one equals none of the three.
    const auto contents = [](int program) { return std::vector<uint8_t>(300000, static_cast<uint8_t>('a' + program)); };
    pid_t children[kPrograms];
    for (int program = 0; program < kPrograms; ++program) {
        children[program] = fork();
        ASSERT_GE(children[program], 0);
        if (children[program] == 0) {
            const std::vector<uint8_t> bytes = contents(program);
            bool ok = true;
            // The write stands before the && so that a program goes on saving, and competing,
            // after one of its saves has failed.
            for (int i = 0; i < kSaves; ++i)
                ok = WriteFileReplacing("DataDir/Shared.lif", bytes.data(), bytes.size()) && ok;
            // Ends the child at once. Returning would let it run on through the rest of the tests
            // and clean up the folder the others still use.
            std::_Exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        // All programs must have finished before the file is read, or it could still be replaced.
        waitpid(child, &status, 0);
        // The exit status means something only after a normal exit, so that is asked first.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadWholeFile("DataDir/Shared.lif", SIZE_MAX, saved).empty());
    bool whole = false;
    // Which program saves last is left to chance, so the contents of any one of them will do.
    for (int program = 0; program < kPrograms; ++program)
        whole = whole || saved == contents(program);
    EXPECT_TRUE(whole) << saved.size() << " bytes, not one program's save";
    EXPECT_FALSE(std::filesystem::exists("DataDir/Shared.lif.saving"));
}

// A save goes to a file beside the target first, so a failure there must leave the last good file
// untouched.
TEST_F(WorldTest, FailedSaveKeepsThePreviousFile)
{
    const WorldParams p = Small();
    World_New(&p);
    const std::vector<uint8_t> before = Saved("Keep");
    // Moves the world on from what was saved, so that an overwritten file would differ from the
    // old bytes.
    Steps(20);
    // The temporary file beside the target cannot be made.
    std::filesystem::create_directory("DataDir/Keep.lif.saving");
    // A directory stands where the temporary file should go, so opening that for writing fails.
    EXPECT_FALSE(World_Save("Keep"));
    const std::string now = ReadFileBytes("DataDir/Keep.lif");
    EXPECT_TRUE(std::vector<uint8_t>(now.begin(), now.end()) == before);
    for (const char* bad : {"../Outside", "a/b", "C:x", "..", ""})
        EXPECT_FALSE(World_Save(bad)) << bad;
    // This is where ../Outside would lead from DataDir.
    EXPECT_FALSE(std::filesystem::exists("Outside.lif"));
}

TEST_F(WorldTest, StartLoadsTheNamedWorldOrCreatesOne)
{
    WorldParams p = Small();
    std::strcpy(p.WorldName, "Start");
    World_SaveDefaults(p);
    // World_Start finds the name of the world in the header's parameters, so the defaults are read
    // back into them first.
    World_LoadDefaults(World_Header().params);
    World_Start(); // no Start.lif: a new world from the defaults
    EXPECT_EQ(World_Header().SessionNumber, 0);
    EXPECT_EQ(World_Header().Timestep, 0);
    Steps(10);
    EXPECT_EQ(World_Header().Timestep, 10);
    Saved("Start");
    // Start.lif now exists. A world made anew would stand at round 0, so the 10 below shows that
    // it was loaded.
    World_Start(); // loads it, counters and all
    EXPECT_EQ(World_Header().Timestep, 10);
    EXPECT_STREQ(World_Header().params.WorldName, "Start");
}

TEST_F(WorldTest, ExtinctionRestartsTheWorldInTheSameSessionWithAFreshLog)
{
    WorldParams p = Small();
    p.CreateLogFile = 1;
    p.SessionMaxTimesteps = 1000000;
    World_New(&p);
    // Set before the log is opened, because the number becomes part of its name, Test4.txt. A
    // number other than 0 also shows that the restart keeps the session.
    World_Header().SessionNumber = 4;
    OpenStatsLog(StatsLogMode::New);
    Steps(3);
    uint32_t value = 0;
    int32_t id = -1;
    // Starts again from the head of the list each time, so removing an animal cannot upset an
    // iteration under way.
    while (ListCount(AnimalList()) > 0) {
        ListResetIteration(AnimalList());
        ListNext(AnimalList(), value, id);
        RemoveAnimal(id, 0);
    }
    // The next round finds no animal and starts over.
    EXPECT_EQ(World_Step(), RoundEvent::ExtinctionRestart);
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("Total Extinction Event!"), std::string::npos);
    EXPECT_EQ(World_Header().SessionNumber, 4);
    EXPECT_EQ(World_Header().Timestep, 0);
    EXPECT_GT(World_Info().animals, 0);
    // The whole file is compared: after the restart it holds the heading line and no rows from
    // before.
    EXPECT_EQ(ReadFileBytes("DataDir/Test4.txt"),
              std::string(" RoundCnt NumAnimals NumHerb NumCarn NumOmnivors NumPlants PlantCoverage "
                          "TSQ PlntPerA LSpan NumBirths NumDeaths NrmLSpan ESpent EGained Eff "
                          "NrmEff NumNodes NumCons\r\n"));
}

// Each session is twice as long as the last: 3 rounds for session 0 and 6 for session 1, nine
// steps in all. The step that ends a session reports it in its return value, and the last one
// reports the conclusion.
TEST_F(WorldTest, RoundsReportSessionEndsAndTheConclusionWithoutEndingTheProgram)
{
    WorldParams p = Small();
    p.CreateLogFile = 1;
    p.SessionMaxTimesteps = 3;
    // Sessions count from 0 and the one with this number is still run, so a value of 1 gives two
    // sessions.
    p.NumSessions = 1;
    World_New(&p);
    // Session 0 ends in round 3; session 1, twice as long, ends the
    // experiment in its round 6.
    const std::vector<RoundEvent> expected = {
        RoundEvent::Continued, RoundEvent::Continued, RoundEvent::SessionEnded,
        RoundEvent::Continued, RoundEvent::Continued, RoundEvent::Continued,
        RoundEvent::Continued, RoundEvent::Continued, RoundEvent::ExperimentConcluded};
    std::vector<RoundEvent> events;
    for (size_t i = 0; i < expected.size(); ++i)
        events.push_back(World_Step());
    EXPECT_EQ(events, expected);
    EXPECT_EQ(World_Header().SessionNumber, 1);
    // Doubled once more at the conclusion: 3, 6, 12.
    EXPECT_EQ(World_Header().params.SessionMaxTimesteps, 12) << "as the last session's file holds it";
    for (const char* file : {"DataDir/Test0.lif", "DataDir/Test1.lif"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_FALSE(World_Save("After")) << "no world is left";
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("Experiment Concluded!"), std::string::npos);
}

// Having no animals counts as extinction only if the world was meant to start with some; otherwise
// every round here would restart it and the round count would never reach 20.
TEST_F(WorldTest, WithoutStartingAnimalsAnEmptyWorldRunsOn)
{
    WorldParams p = Small();
    p.StartNumAnimals = 0;
    World_New(&p);
    Steps(20);
    EXPECT_EQ(World_Info().animals, 0);
    EXPECT_EQ(World_Header().Timestep, 20);
    EXPECT_EQ(ReadFileBytes("ErrorLog.txt").find("Extinction"), std::string::npos);
}

// Due rounds are multiples of the period in the world's round count, not counted from the last
// change. With 3 they are 3, 6 and 9; after the change to 45 in round 10 the next is 45, not 55.
TEST_F(WorldTest, AFrameIsDueEveryGraphicsUpdateRoundsAndTheInformationEvery50)
{
    WorldParams p = Small();
    p.GraphicsUpdate = 3;
    World_New(&p);
    std::vector<int32_t> frames, infos;
    for (int i = 0; i < 100; ++i) {
        World_Step();
        if (World_FrameDue())
            frames.push_back(World_Info().timestep);
        if (World_InfoDue())
            infos.push_back(World_Info().timestep);
        // The index 9 is round 10. The refused values must leave 3 in force.
        if (i == 9) {
            World_SetGraphicsUpdate(0); // refused
            World_SetGraphicsUpdate(-4);
            EXPECT_EQ(World_Header().params.GraphicsUpdate, 3);
            World_SetGraphicsUpdate(45);
        }
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{3, 6, 9, 45, 90}));
    EXPECT_EQ(infos, (std::vector<int32_t>{50, 100}));
}

// A view that reports one selected object.
struct SelectingView : WorldView {
    // The kind to pretend is selected; -1 matches no object.
    int32_t selectSlotOfKind = -1;
    std::vector<CreatureInfo> sent;
    std::vector<int32_t> kinds; // of the objects placed, by slot
    void WorldBegins(int32_t, int32_t) override {}
    void WorldEnds() override {}
    int32_t PlaceObject(ElementKind kind, int32_t, int32_t, int32_t) override
    {
        // The slot handed back is the index in this list, so SelectedSlot can find an object again
        // by its kind.
        kinds.push_back(kind);
        return static_cast<int32_t>(kinds.size()) - 1;
    }
    void MoveObject(int32_t, float, float) override {}
    void ResizeObject(int32_t, int32_t) override {}
    void RemoveLifeObject(int32_t) override {}
    // Gives the first slot of the wanted kind, or -1 for no selection.
    int32_t SelectedSlot() override
    {
        for (size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == selectSlotOfKind)
                return static_cast<int32_t>(i);
        return -1;
    }
    void ShowSelection(const CreatureInfo& info) override { sent.push_back(info); }
};

TEST_F(WorldTest, InformationPanelGetsTheSelectedCreaturesFacts)
{
    SelectingView view;
    // Set before the world is built, so that the view hears of every object placed.
    SetWorldView(&view);
    WorldParams p = Small();
    // Without blocks, a creature sent as a block can only be the energy source selected in the
    // first case.
    p.StartNumBlocks = 0;
    World_New(&p);
    // The kind shown may differ from the kind placed: energy sources are sent as blocks and weeds
    // as algae.
    struct Case { int32_t placedKind; int32_t sentKind; bool details; };
    const Case cases[] = {{kKindEnergySource, kKindBlock, false}, {kKindCorpse, kKindCorpse, false},
                          {kKindAlgae, kKindAlgae, false},        {kKindWeed, kKindAlgae, false},
                          {kKindHerbivore, kKindHerbivore, true}};
    for (const Case& c : cases) {
        view.sent.clear();
        view.selectSlotOfKind = c.placedKind;
        World_UpdateSelection();
        // An assertion, because the lines below read the first entry.
        ASSERT_EQ(view.sent.size(), 1u) << c.placedKind;
        EXPECT_EQ(view.sent[0].kind, c.sentKind);
        if (c.details) {
            EXPECT_GE(view.sent[0].size, 1);
        }
    }
    view.sent.clear();
    view.selectSlotOfKind = -1; // nothing selected: nothing sent
    World_UpdateSelection();
    EXPECT_TRUE(view.sent.empty());
    // The view is a local object, so the world is shut down while it still exists and the pointer
    // is cleared afterwards. TearDown then shuts down a second time, which has to do no harm.
    World_Shutdown();
    SetWorldView(nullptr);
}

} // namespace
