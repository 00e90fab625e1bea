// --version of every installed program, and the build step that fixes the
// source commit they report.
#include "build_info.h"
#include "headless_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

namespace fs = std::filesystem;

TEST(BuildInfoTest, EveryProgramTellsItsVersionAndCommit)
{
    const std::pair<const char*, const char*> programs[] = {
        {ZOE_HEADLESS, "zoetropica-headless"}, {ZOE_SWEEP, "zoetropica-sweep"},
        {ZOE_PLOT, "zoetropica-plot"},         {ZOE_LINEAGE, "zoetropica-lineage"},
        {ZOE_ZOETROPICA, "Zoetropica"},        {ZOE_VIDMODO, "Vidmodo"}};
    // The expected text comes from the version and commit built into this test, so a program built
    // from another commit than the test fails.
    const std::string expected = std::string(BuildVersion()) + " (commit " + BuildCommit() + ")\n";
    // Checks the form by itself, since program and test could otherwise agree on a malformed text.
    // The commit is 40 hex digits, with -dirty for uncommitted changes, or the word unknown.
    EXPECT_TRUE(std::regex_match(expected, std::regex(R"(\d+\.\d+\.\d+ \(commit ([0-9a-f]{40}(-dirty)?|unknown)\)\n)")))
        << expected;
    for (const auto& [program, name] : programs) {
        // The window programs answer without a display.
        const ProcessResult run = RunCommand(std::string("env -u DISPLAY ") + program + " --version");
        EXPECT_EQ(run.status, 0) << name << ": " << run.output;
        EXPECT_EQ(run.output, std::string(name) + " " + expected);
    }
}

// Runs the build's commit script on folders made for the test and reads the commit out of the C++
// source it writes.
struct CommitScriptTest : TempDirTest {
    // What the build writes for the source folder `source`.
    static std::string CommitFor(const fs::path& source)
    {
        // CMake takes -D definitions for a script only when they stand before -P, so this order
        // matters.
        const ProcessResult run = RunCommand(std::string(ZOE_CMAKE) + " -DGIT=" ZOE_GIT " -DSOURCE_DIR=" +
                                             fs::absolute(source).string() + " -DOUTPUT=commit.cpp -P " +
                                             ZOE_COMMIT_SCRIPT);
        EXPECT_EQ(run.status, 0) << run.output;
        const std::smatch found = Match(ReadFileBytes("commit.cpp"));
        // Without a match the result has no groups at all, so the size is tested before group 1,
        // the text between the quotes, is read.
        return found.size() > 1 ? found[1].str() : "(no commit in the file)";
    }
    static std::smatch Match(const std::string& text)
    {
        // A smatch holds iterators into the searched string, and the caller passes a temporary.
        // The static copy keeps them valid after the return, until the next call overwrites it;
        // CommitFor copies the group out before that.
        static std::string kept;
        kept = text;
        std::smatch found;
        std::regex_search(kept, found, std::regex("return \"([^\"]*)\";"));
        return found;
    }
    static std::string Git(const std::string& arguments)
    {
        // Name and address are given on the command line, so commits work on a machine without a
        // git identity.
        const ProcessResult run = RunCommand(std::string(ZOE_GIT) +
                                             " -C repo -c user.name=t -c user.email=t@example.org " + arguments);
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.output;
        return run.output.substr(0, run.output.find('\n'));
    }
};

TEST_F(CommitScriptTest, ARebuildAfterACommitReportsTheNewCommitAndOutsideGitUnknown)
{
    if (std::string(ZOE_GIT).empty())
        GTEST_SKIP() << "git is not installed";
    fs::create_directories("repo/sub");
    fs::create_directory("plain");
    Git("init -q");
    WriteFileBytes("repo/a.txt", "one");
    Git("add a.txt");
    Git("commit -q -m one");
    const std::string first = Git("rev-parse HEAD");
    EXPECT_EQ(CommitFor("repo"), first);

    // Written again only when it changes, so nothing else is rebuilt.
    const auto written = fs::last_write_time("commit.cpp");
    EXPECT_EQ(CommitFor("repo"), first);
    // An unchanged time proves the script left the file alone, which a comparison of its text
    // could not show.
    EXPECT_EQ(fs::last_write_time("commit.cpp"), written);

    // The tracked file now differs from its commit, so the old commit is reported with a mark
    // until the next commit.
    WriteFileBytes("repo/a.txt", "two");
    EXPECT_EQ(CommitFor("repo"), first + "-dirty");
    Git("commit -q -a -m two");
    const std::string second = Git("rev-parse HEAD");
    EXPECT_NE(second, first);
    EXPECT_EQ(CommitFor("repo"), second);

    EXPECT_EQ(CommitFor("plain"), "unknown");
    // Git would find the repository from this subfolder too, so finding one is not enough: the
    // source folder has to be the top of its work tree.
    EXPECT_EQ(CommitFor("repo/sub"), "unknown") << "a folder inside someone else's work tree";
}

} // namespace
