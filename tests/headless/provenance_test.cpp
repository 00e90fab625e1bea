// What a run's record says of where it came from, and the memory a world
// may take: digests, the command line, times and control-group limits.
#include "machine_memory.h"
#include "provenance.h"
#include "sha256.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Sha256Test, GivesThePublishedDigestsAcrossEveryPaddingCase)
{
    // Padding adds one byte and an eight-byte length to blocks of 64. So 55 bytes just fit one
    // block (55 + 1 + 8 = 64), 56 need a second, and 64 are followed by a block of padding alone.
    struct Case { std::string message; const char* digest; };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // The last block with room for the length, without, and none left over.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sha256Hex(c.message), c.digest) << c.message.size() << " bytes";
    // The length is given because a string made from the bare literal would end at the zero byte.
    // A digest that stopped there would equal that of "a".
    EXPECT_EQ(Sha256Hex(std::string("a\0b", 3)).size(), 64u);
    EXPECT_NE(Sha256Hex(std::string("a\0b", 3)), Sha256Hex("a"));
}

TEST(ProvenanceTest, TheCommandLineAndTheTimeReadBackAsTheyWere)
{
    // Arguments with a space or a quote are put in single quotes, and a quote inside closes them,
    // adds \' and opens them again. The empty argument must appear as '' or it would vanish when
    // the line is pasted into a shell.
    const char* const argv[] = {"./zoetropica-headless", "--set", "WorldName=it's here", "--out", "runs/a b", ""};
    EXPECT_EQ(CommandLineText(6, argv),
              "./zoetropica-headless --set 'WorldName=it'\\''s here' --out 'runs/a b' ''");
    // 2026-03-01 12:00:05 UTC.
    const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1772366405));
    EXPECT_EQ(UtcTimeText(when), "2026-03-01T12:00:05Z");
    EXPECT_FALSE(HostName().empty());
}

struct ProvenanceFolderTest : TempDirTest {};

TEST_F(ProvenanceFolderTest, ThePondIsRecordedOnlyWhenTheRunExchangesWithIt)
{
    WorldParams params;
    SetCompiledInDefaults(params);
    // Two levels of absence: no record at all means no exchange with the pond, while a record
    // without a digest means that the file does not exist yet.
    const std::optional<PondRecord> absent = PondAtStart(params, false);
    ASSERT_TRUE(absent.has_value());
    EXPECT_EQ(absent->path, (Dir() / "DataDir" / "DefaultPond.pnd").string());
    EXPECT_FALSE(absent->digest.has_value()) << "no file yet";
    std::filesystem::create_directory("DataDir");
    WriteFileBytes("DataDir/DefaultPond.pnd", "pond");
    EXPECT_EQ(PondAtStart(params, false)->digest, Sha256Hex("pond"));

    EXPECT_FALSE(PondAtStart(params, true).has_value()) << "--no-pond";
    WorldParams still = params;
    // Both directions must be off before the record goes away; exports alone, further down, still
    // bring it back.
    still.ImportAnimals = still.ExportAnimals = 0;
    EXPECT_FALSE(PondAtStart(still, false).has_value());
    WorldParams empty = params;
    empty.StartNumAnimals = 0;
    EXPECT_FALSE(PondAtStart(empty, false).has_value()) << "no exchange without animals";
    WorldParams exportsOnly = params;
    exportsOnly.ImportAnimals = 0;
    EXPECT_TRUE(PondAtStart(exportsOnly, false).has_value());
}

TEST_F(ProvenanceFolderTest, TheSmallestLimitOfTheGroupAndItsParentsCounts)
{
    namespace fs = std::filesystem;
    fs::create_directories("v2/job/step");
    fs::create_directories("v1/slurm/uid/job");
    // The step's own "max" sets no limit, so the job's 1 GiB above it counts. In v1 the job allows
    // 2 GiB but slurm above it 512 MiB, and the uid folder between them has no limit file, which
    // must not end the climb.
    WriteFileBytes("v2/job/memory.max", "1073741824\n");
    WriteFileBytes("v2/job/step/memory.max", "max\n");
    WriteFileBytes("v1/memory.limit_in_bytes", "9223372036854771712\n"); // no limit
    WriteFileBytes("v1/slurm/memory.limit_in_bytes", "536870912\n");
    WriteFileBytes("v1/slurm/uid/job/memory.limit_in_bytes", "2147483648\n");
    // A limit of 0 stands for none found. The controllers of a v1 line are a comma-separated list,
    // so memory must be found in "cpu,memory" too.
    struct Case { const char* cgroup; uint64_t limit; };
    const Case cases[] = {
        {"0::/job/step\n", uint64_t{1} << 30},           // v2: the parent's limit
        {"0::/\n", 0},                                    // the root has none
        {"4:memory:/slurm/uid/job\n1:cpu:/x\n", uint64_t{1} << 29}, // v1: a parent's
        {"5:cpu,memory:/slurm/uid/job\n0::/job/step\n", uint64_t{1} << 29}, // both: the smaller
        {"3:cpu:/slurm\n", 0},                            // no memory controller
        {"garbage\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlGroupMemoryLimit(c.cgroup, "v2", "v1"), c.limit) << c.cgroup;
}

} // namespace
