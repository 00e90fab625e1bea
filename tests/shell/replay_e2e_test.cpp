// A headless run replayed in the window: the installed runner keeps a run
// folder, the installed program replays it under the virtual X server and
// pauses at run round 2000, the user saves through the Save dialog, and the
// saved world is byte for byte the one the runner saved after its 2000
// rounds: from the run's start, from a round the window runs on to, and from
// the checkpoint of a run that was stopped part-way.
#include "installed_program.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// The runner, in the test's folder; its exit status.
int RunHeadless(const std::string& arguments, const std::string& environment = "")
{
    const std::string command = environment + " ./zoetropica-headless --new --seed 11 --no-pond --quiet " + arguments;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReplayCase {
    const char* name;
    const char* runFolder;
    std::vector<std::string> arguments; // after --replay FOLDER
};

void PrintTo(const ReplayCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReplayInTheWindow : public ZoetropicaProgram, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayInTheWindow, SavesAfter2000RoundsTheWorldTheRunnerSaved)
{
    const ReplayCase& c = GetParam();
    ASSERT_EQ(RunHeadless("--rounds 2000 --save Headless --out whole"), 0);
    // Stopped after 1500 rounds, with its checkpoint there.
    ASSERT_EQ(RunHeadless("--rounds 2000 --checkpoint-every 500 --out stopped", "ZOETROPICA_STOP_AFTER=1500"), 75);
    ASSERT_TRUE(fs::exists("stopped/checkpoint/state.bin"));

    XInputDriver input;
    ASSERT_TRUE(input.Connected());
    RunningProgram program;
    ProgramStart how;
    how.errorFile = (Dir() / "stderr.txt").string();
    how.arguments = {"--replay", c.runFolder};
    how.arguments.insert(how.arguments.end(), c.arguments.begin(), c.arguments.end());
    how.arguments.insert(how.arguments.end(), {"--pause-at", "2000"});
    ASSERT_TRUE(Start(program, how));
    ASSERT_TRUE(input.WaitForWindow("Zoetropica", 180s).has_value()) << ReadFileBytes("stderr.txt");
    const std::string paused = "replay paused at run round 2000";
    ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes("stderr.txt").find(paused) != std::string::npos; }, 180s))
        << ReadFileBytes("stderr.txt");

    const auto save = EscapeToTheSaveDialog(input);
    ASSERT_TRUE(save.has_value());
    input.KeyOnWindow(*save, "Return");
    EXPECT_EQ(program.WaitForExit(60s), 0);
    ExpectCleanErrorLog();
    const std::string headless = ReadFileBytes("DataDir/Headless.lif");
    ASSERT_FALSE(headless.empty());
    EXPECT_TRUE(ReadFileBytes("DataDir/EndToEnd.lif") == headless) << "the replayed world differs";
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ReplayInTheWindow,
    ::testing::Values(ReplayCase{"FromTheStart", "whole", {}},
                      ReplayCase{"RunningOnToRound1200", "whole", {"--at", "1200"}},
                      ReplayCase{"FromTheCheckpoint", "stopped", {"--at", "1800"}}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.name); });

} // namespace
