// The replay's arguments and its reading of run folders, before any window:
// what is refused and why, and which state a replay starts from.
#include "checkpoint.h"
#include "replay.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Checks the two steps a replay takes before a window opens, both of which answer with a problem
// text that is empty on success. A table of command lines goes through ParseProgramArgs, which
// fills in ReplayOptions only when it accepts them. The fixture then writes state files into a run
// folder, and PrepareReplay reads them back into a ReplayStart.
struct ArgsCase {
    std::vector<const char*> args;
    const char* problem; // nullptr: accepted
};

TEST(ReplayArgs, RefusesWhatItCannotUseAndReadsTheRest)
{
    const ArgsCase cases[] = {
        {{}, nullptr},
        {{"--version"}, nullptr},
        {{"--replay", "run", "--at", "5", "--pause-at", "6"}, nullptr},
        {{"--replay"}, "--replay needs a run folder"},
        {{"--replay", "run", "--at"}, "--at needs a run round"},
        {{"--replay", "run", "--at", "-1"}, "--at needs a run round"},
        {{"--replay", "run", "--pause-at", "12x"}, "--pause-at needs a run round"},
        {{"--at", "5"}, "go with --replay"},
        {{"--replay", "run", "--at", "5", "--pause-at", "5"}, "--pause-at must come after --at"},
        {{"--fullscreen"}, "unknown argument '--fullscreen'"},
    };
    for (const ArgsCase& c : cases) {
        // The program's name takes the first place, as in a real argv, so the arguments of the
        // case start at index 1.
        std::vector<const char*> argv{"Zoetropica"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        bool version = false;
        std::optional<ReplayOptions> replay;
        const std::string problem = ParseProgramArgs(static_cast<int>(argv.size()), argv.data(), version, replay);
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, "") << shown;
        } else {
            // The expected text need only occur somewhere in the message, so wording around it may
            // change freely.
            EXPECT_NE(problem.find(c.problem), std::string::npos) << shown << ": " << problem;
            // A refused line leaves no half-read options, even when "--replay run" was good and a
            // later argument was not.
            EXPECT_FALSE(replay.has_value()) << shown;
        }
    }
    bool version = false;
    std::optional<ReplayOptions> replay;
    const char* argv[] = {"Zoetropica", "--replay", "run", "--at", "5", "--pause-at", "6"};
    ASSERT_EQ(ParseProgramArgs(7, argv, version, replay), "");
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->runDir, "run");
    EXPECT_EQ(replay->at, 5);
    EXPECT_EQ(replay->pauseAt, 6);
}

class ReplayFolder : public TempDirTest {
protected:
    // A state file of a run at `round` whose world section is `world`.
    static void WriteState(const std::filesystem::path& path, int64_t round, const std::string& world)
    {
        // The round and the seed travel in the "run" section, apart from the world's bytes; the
        // seed 9 is what the start is checked for later.
        RunProgress progress;
        progress.rounds = round;
        progress.seed = 9;
        const std::vector<uint8_t> bytes =
            EncodeCheckpoint({{"world", {world.begin(), world.end()}}, {"run", EncodeRunProgress(progress)}});
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    }

    static std::string Prepare(std::optional<int64_t> at, std::optional<int64_t> pauseAt, ReplayStart& start)
    {
        return PrepareReplay(ReplayOptions{"run", at, pauseAt}, start);
    }
};

// The steps build on each other: each puts right what the one before was refused for, so the next
// reason can show. Their order matters.
TEST_F(ReplayFolder, RefusesAFolderItCannotStartFrom)
{
    ReplayStart start;
    EXPECT_NE(Prepare({}, {}, start).find("no run folder run"), std::string::npos);
    std::filesystem::create_directory("run");
    EXPECT_NE(Prepare({}, {}, start).find("holds no start.bin"), std::string::npos);
    WriteFileBytes("run/start.bin", "not a checkpoint at all");
    EXPECT_NE(Prepare({}, {}, start).find("not a checkpoint"), std::string::npos);
    WriteState("run/start.bin", 0, "world");
    std::string whole = ReadFileBytes("run/start.bin");
    // Three bytes off the end of an otherwise good file must be noticed; the whole file is put
    // back afterwards so that only the pause round is left to refuse.
    WriteFileBytes("run/start.bin", whole.substr(0, whole.size() - 3));
    EXPECT_NE(Prepare({}, {}, start).find("cut short"), std::string::npos);
    WriteFileBytes("run/start.bin", whole);
    // The start state is at round 0, so a pause at 0 would not lie after it.
    EXPECT_NE(Prepare({}, 0, start).find("--pause-at 0 is not after the start"), std::string::npos);
}

TEST_F(ReplayFolder, StartsFromTheNearestStateAtOrBeforeTheRoundAskedFor)
{
    WriteState("run/start.bin", 0, "start");
    WriteState("run/checkpoint/state.bin", 1500, "checkpoint");
    struct Case {
        std::optional<int64_t> at;
        int64_t round;
        const char* world;
    };
    // With states at 0 and 1500, asking for 1499 must fall back to round 0, while 1500 itself may
    // use the checkpoint.
    for (const Case& c : {Case{std::nullopt, 0, "start"}, Case{1499, 0, "start"}, Case{1500, 1500, "checkpoint"},
                          Case{4000, 1500, "checkpoint"}}) {
        ReplayStart start;
        ASSERT_EQ(Prepare(c.at, {}, start), "");
        EXPECT_EQ(start.round, c.round);
        // goTo keeps the round asked for, not the state's: 4000 starts from 1500 with goTo 4000.
        // Without a round it is 0.
        EXPECT_EQ(start.goTo, c.at.value_or(0));
        EXPECT_EQ(std::string(start.worldState.begin(), start.worldState.end()), c.world);
        EXPECT_EQ(start.seed, 9u);
    }
}

} // namespace
