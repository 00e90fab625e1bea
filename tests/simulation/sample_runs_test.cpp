// The simulation's results, pinned to the bit: the installed sample worlds and
// seeded runs of each of them (the saved world and the statistics log) must
// keep the digests recorded here. Every change made for speed has to leave
// them as they are; a change meant to alter results records new ones.
#include "net.h"
#include "random.h"
#include "temp_dir.h"
#include "world.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path InstalledDataDir()
{
    const char* dist = std::getenv("ZOE_DIST_DIR");
    return (dist != nullptr ? fs::path(dist) : fs::path("dist")) / "DataDir";
}

// FNV-1a, 64 bits.
uint64_t Digest(const std::string& bytes)
{
    uint64_t h = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3u;
    }
    return h;
}

std::string Hex(uint64_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
    return text;
}

struct SampleFile {
    const char* name;
    uint64_t digest;
};

const SampleFile kSampleFiles[] = {
    {"DefaultPond.pnd", 0x1f3e89e788060475},
    {"DefaultWorld.lif", 0xa4cb5c1baa0c29e6},
    {"SmallWorld.lif", 0x6866f7a3ffacf9dd},
    {"MediumWorld.lif", 0x8d7e22001cda7d0f},
    {"LargeWorld.lif", 0x7375c3351bcc6767},
    {"HugeWorld.lif", 0xe9513fb100a712ed},
};

TEST(SampleWorlds, TheInstalledFilesAreAsRecorded)
{
    for (const SampleFile& file : kSampleFiles) {
        const std::string bytes = ReadFileBytes(InstalledDataDir() / file.name);
        ASSERT_FALSE(bytes.empty()) << file.name;
        EXPECT_EQ(Hex(Digest(bytes)), Hex(file.digest)) << file.name;
    }
}

struct SampleRun {
    const char* world;
    uint32_t seed;
    int32_t rounds;
    uint64_t savedDigest; // the world saved after the rounds
    uint64_t logDigest;   // its statistics log
};

const SampleRun kRuns[] = {
    {"SmallWorld", 101, 3000, 0xd626da959657038b, 0xb76a5b34dea69773},
    {"MediumWorld", 102, 3000, 0xd5e193a036adfd74, 0xeb2d04fd8c2a6f64},
    {"DefaultWorld", 103, 3000, 0xc3c59bdc025bee3d, 0xde16421e9b8bd82f},
    {"LargeWorld", 104, 3000, 0x8dc057a80082fb5c, 0xaa87c1a9358019ae},
    {"HugeWorld", 105, 3000, 0x140c53f4d4ceaf36, 0x954eeca2c0859cd0},
};

// Loads the world, turns its statistics log on, runs it and saves it as
// "Run". Runs in a child process: a program run numbers its animals from 0
// and its net table starts blank, and so does each run here.
void RunInChild(const SampleRun& run)
{
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        World_Init();
        NET_Init();
        if (!World_Load(run.world))
            _exit(3);
        World_Header().params.CreateLogFile = 1;
        OpenStatsLog(StatsLogMode::New);
        SetRandomSeed(run.seed);
        for (int32_t round = 0; round < run.rounds; ++round)
            World_Step();
        const bool saved = World_Save("Run");
        World_Shutdown();
        _exit(saved ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << run.world;
    ASSERT_EQ(WEXITSTATUS(status), 0) << run.world;
}

void PrintTo(const SampleRun& run, std::ostream* out)
{
    *out << run.world;
}

struct SampleRunTest : TempDirTest, ::testing::WithParamInterface<SampleRun> {};

TEST_P(SampleRunTest, GivesTheRecordedWorldAndLog)
{
    const SampleRun& run = GetParam();
    fs::create_directory("DataDir");
    fs::copy_file(InstalledDataDir() / (std::string(run.world) + ".lif"),
                  fs::path("DataDir") / (std::string(run.world) + ".lif"));
    fs::copy_file(InstalledDataDir() / "DefaultPond.pnd", "DataDir/DefaultPond.pnd");
    RunInChild(run);
    const std::string saved = ReadFileBytes("DataDir/Run.lif");
    const std::string log = ReadFileBytes(fs::path("DataDir") / (std::string(run.world) + "0.txt"));
    ASSERT_FALSE(saved.empty());
    // A line every 1000 rounds after the header.
    ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + run.rounds / 1000);
    EXPECT_EQ(Hex(Digest(saved)), Hex(run.savedDigest));
    EXPECT_EQ(Hex(Digest(log)), Hex(run.logDigest));
}

INSTANTIATE_TEST_SUITE_P(EverySampleWorld, SampleRunTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.world); });

} // namespace
