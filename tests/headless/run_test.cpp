// The headless runner as scripts use it: a real process in a folder of its own.
#include "byte_codec.h"
#include "temp_dir.h"
#include "world_params.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

namespace {

struct ProcessResult {
    int status;
    std::string output; // standard output and error together
};

ProcessResult RunHeadless(const std::string& arguments)
{
    const std::string command = std::string(ZOE_HEADLESS) + " " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ProcessResult run{-1, {}};
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        run.output.append(chunk, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct HeadlessRunTest : TempDirTest {
    // A small world as the parameter defaults of a folder.
    void MakeFolder(const std::string& folder, bool log, int32_t sessionRounds, int32_t sessions)
    {
        std::filesystem::create_directories(folder + "/DataDir");
        WorldParams p;
        SetCompiledInDefaults(p);
        p.WorldSizeX = p.WorldSizeY = 500;
        p.NumEnergySources = 3;
        p.StartNumPlants = 300;
        p.PlantHeadStart = 200;
        p.StartNumAnimals = 60;
        p.StartNumCorpses = 50;
        p.StartNumBlocks = 10;
        p.CreateLogFile = log ? 1 : 0;
        p.SessionMaxTimesteps = sessionRounds;
        p.NumSessions = sessions;
        std::strcpy(p.WorldName, "Run");
        std::string bytes(kWorldParamsBytes, '\0');
        EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
        WriteFileBytes(folder + "/DataDir/ParamDefaults.prm", bytes);
    }
    static std::string LastLine(const std::string& output)
    {
        std::string text = output;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text.substr(text.find_last_of('\n') + 1);
    }
};

const std::regex kSummary(R"(summary: rounds=\d+ seconds=\d+\.\d{3} rounds_per_s=\d+\.\d mean_animals=\d+\.\d ns_per_animal_round=\d+\.\d)");

TEST_F(HeadlessRunTest, SameSeedGivesByteIdenticalWorldsAndLogs)
{
    for (const char* folder : {"a", "b"}) {
        MakeFolder(folder, true, 100000, 3);
        const ProcessResult run = RunHeadless(std::string("--dir ") + folder +
                                    " --new --rounds 2500 --seed 42 --save End --quiet");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(std::regex_match(LastLine(run.output), kSummary)) << run.output;
        EXPECT_NE(LastLine(run.output).find("rounds=2500 "), std::string::npos);
    }
    for (const char* file : {"DataDir/End.lif", "DataDir/Run0.txt"}) {
        const std::string a = ReadFileBytes(std::string("a/") + file);
        EXPECT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == ReadFileBytes(std::string("b/") + file)) << file;
    }
    // Two statistics lines below the header: rounds 1000 and 2000.
    const std::string log = ReadFileBytes("a/DataDir/Run0.txt");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    EXPECT_NE(log.find("\r\n       1 "), std::string::npos);
    EXPECT_NE(log.find("\r\n       2 "), std::string::npos);
}

TEST_F(HeadlessRunTest, SessionsEndEveryRoundUntilTheExperimentConcludes)
{
    MakeFolder(".", true, 0, 2);
    const ProcessResult run = RunHeadless("--new --seed 3");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::regex_match(LastLine(run.output), kSummary)) << run.output;
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("World reached session Max!"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - std::strlen("Experiment Concluded!")), "Experiment Concluded!");
    for (const char* file : {"Run0.lif", "Run1.lif", "Run2.lif", "Run0.txt", "Run1.txt", "Run2.txt"})
        EXPECT_TRUE(std::filesystem::exists(std::string("DataDir/") + file)) << file;
    EXPECT_FALSE(std::filesystem::exists("DataDir/Run3.lif"));
}

TEST_F(HeadlessRunTest, BadArgumentsAndUnreadableWorldsEndWithStatusTwo)
{
    MakeFolder(".", false, 0, 0);
    WriteFileBytes("DataDir/Broken.lif", "not a world");
    struct Case { const char* arguments; const char* says; };
    const Case cases[] = {
        {"--bogus", "unknown option"},
        {"--world Missing", "cannot load world 'Missing'"},
        {"--world Broken", "cannot load world 'Broken'"},
        {"--world ../DataDir/Broken", "refused world name"},
        {"--save /tmp/x", "refused save name"},
        {"--dir /nonexistent/folder", "cannot work in"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunHeadless(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    const ProcessResult help = RunHeadless("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--dir", "--new", "--world", "--rounds", "--seed", "--save", "--quiet"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST_F(HeadlessRunTest, TerminatedWhileBuildingALargeWorldItEndsAtOnce)
{
    // Minutes of building: the largest plant head start in a large world.
    std::filesystem::create_directories("DataDir");
    WorldParams p;
    SetCompiledInDefaults(p);
    p.WorldSizeX = p.WorldSizeY = 5000;
    p.StartNumPlants = 100000;
    p.PlantHeadStart = 10000;
    p.StartNumAnimals = 4000;
    std::string bytes(kWorldParamsBytes, '\0');
    EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
    WriteFileBytes("DataDir/ParamDefaults.prm", bytes);

    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        execl(ZOE_HEADLESS, ZOE_HEADLESS, "--new", "--quiet", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The error log is opened once the runner listens for the signal.
    const auto start = std::chrono::steady_clock::now();
    while (!std::filesystem::exists("ErrorLog.txt") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(20)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "still building 20 s after SIGTERM";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string output = ReadFileBytes("output.txt");
    EXPECT_TRUE(std::regex_match(LastLine(output), kSummary)) << output;
    EXPECT_NE(output.find("rounds=0 "), std::string::npos) << output;
}

TEST_F(HeadlessRunTest, ASaveIsOnTheDeviceBeforeItsRenameAndTheRenameAfter)
{
    if (std::system("strace -V > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed";
    MakeFolder(".", false, 0, 0);
    // LeakSanitizer cannot run under a tracer.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=openat,fsync,rename,renameat,renameat2 -o trace.txt " +
                                std::string(ZOE_HEADLESS) + " --new --rounds 0 --seed 1 --save Kept --quiet > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream trace("trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);)
        lines.push_back(line);
    if (status != 0 && lines.empty())
        GTEST_SKIP() << "strace cannot trace here";
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // openat(..., "DataDir/Kept.lif.saving", ...) = FD, fsync(FD), rename to
    // DataDir/Kept.lif, then the folder opened and flushed.
    const std::regex opened(R"raw(openat\(.*"DataDir/Kept\.lif\.saving".*= (\d+))raw");
    const std::regex renamed(R"raw(rename.*"DataDir/Kept\.lif\.saving".*"DataDir/Kept\.lif")raw");
    const std::regex folder(R"raw(openat\(.*"DataDir", O_RDONLY[|A-Z_]*O_DIRECTORY.*= (\d+))raw");
    std::string fileFd, folderFd;
    size_t fileSynced = 0, renamedAt = 0, folderSynced = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_search(lines[i], m, opened))
            fileFd = m[1];
        else if (!fileFd.empty() && lines[i].find("fsync(" + fileFd + ")") != std::string::npos && fileSynced == 0)
            fileSynced = i;
        else if (std::regex_search(lines[i], renamed))
            renamedAt = i;
        else if (renamedAt != 0 && std::regex_search(lines[i], m, folder))
            folderFd = m[1];
        else if (!folderFd.empty() && lines[i].find("fsync(" + folderFd + ")") != std::string::npos)
            folderSynced = i;
    }
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(fileSynced, 0u) << all;
    EXPECT_GT(renamedAt, fileSynced) << all;
    EXPECT_GT(folderSynced, renamedAt) << all;
    EXPECT_TRUE(std::filesystem::exists("DataDir/Kept.lif"));
}

} // namespace
