// The sweep driver as scripts and schedulers use it: real processes, a grid
// of small worlds, and the same results however the tasks are run.
#include "byte_codec.h"
#include "headless_process.h"
#include "param_text.h"
#include "provenance.h"
#include "run_record.h"
#include "replicate_stats.h"
#include "sweep.h"
#include "sweep_tables.h"
#include "temp_dir.h"
#include "world_params.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

// Most tests here start the sweep program as a child process inside a temporary folder and judge
// it by its exit status, its output and the files it leaves in the task folders. The usual pattern
// is a reference sweep run from start to end, then the same grid run again under a kill, a round
// limit or one task per call, with the two result trees compared byte by byte. The grid text and
// the list of task folder names are shared by these tests and must be changed together, because
// the names spell out the grid's values. The remaining tests call the plan, table and statistics
// functions directly and check them against figures worked out by hand.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A 2 x 2 grid of small worlds with 2 replicates: 8 tasks.
const char* const kGrid = "# small worlds\n"
                          "WorldSizeX = 500\n"
                          "WorldSizeY = 500\n"
                          "NumEnergySources = 3\n"
                          "StartNumPlants = 300\n"
                          "PlantHeadStart = 200\n"
                          "StartNumCorpses = 50\n"
                          "StartNumBlocks = 10\n"
                          "vary StartNumAnimals = 40, 60\n"
                          "vary PlantFoodMult = 300, 500   # food\n"
                          "replicates = 2\n"
                          "rounds = 4000\n"
                          "seed = 7\n";

// The index is the task number. The replicate counts fastest, then the last axis, then the first:
// task 5 is 1 x 4 + 0 x 2 + 1, so the second animal count (60), the first food value (300) and
// replicate 1.
const char* const kFolders[] = {
    "0000-StartNumAnimals=40-PlantFoodMult=300-rep0", "0001-StartNumAnimals=40-PlantFoodMult=300-rep1",
    "0002-StartNumAnimals=40-PlantFoodMult=500-rep0", "0003-StartNumAnimals=40-PlantFoodMult=500-rep1",
    "0004-StartNumAnimals=60-PlantFoodMult=300-rep0", "0005-StartNumAnimals=60-PlantFoodMult=300-rep1",
    "0006-StartNumAnimals=60-PlantFoodMult=500-rep0", "0007-StartNumAnimals=60-PlantFoodMult=500-rep1",
};

// Three names of 79 characters, varied, and so many more axes that even
// shortened the folder names would be too long.
const std::string kLong = std::string(78, 'x');
// Only WorldName has two values, so this text makes two tasks. The other two axes have one value
// each: they lengthen the folder name without adding tasks.
const std::string kLongNames = "vary WorldName = A" + kLong + ", B" + kLong + "\nvary PondName = P" + kLong +
                               "\nvary DataDirName = D" + kLong + "\n";
// Every axis adds a "-name=value" part even with a single value. The task number and the three
// shortened names take 114 bytes, the seven short axes 143 and "rep0" 4, which makes the 261 bytes
// the refusal test expects. Renaming or dropping an axis here changes that number.
const std::string kManyLongAxes = "rounds = 10\n" + kLongNames +
                                  "vary StructMutationRate = 0.1\nvary NodeMutationRate = 0.1\n"
                                  "vary ConnMutationRate = 0.1\nvary BodyMutationRate = 0.1\n"
                                  "vary NumEnergySources = 4\nvary StartNumCorpses = 10\n"
                                  "vary StartNumAnimals = 40\n";

// Fixture for the tests that run the sweep program; each one begins with the shared grid written
// as grid.txt.
struct SweepTest : TempDirTest {
    void SetUp() override
    {
        // The base goes first, because grid.txt has a relative path and has to land in the
        // temporary folder that the base prepares.
        TempDirTest::SetUp();
        WriteFileBytes("grid.txt", kGrid);
    }
    // Returns a map by value so that callers can use operator[], which gives an empty string for a
    // field that was not read. A comparison with an expected value then fails instead of throwing.
    static std::map<std::string, std::string> Summary(const fs::path& folder)
    {
        std::map<std::string, std::string> fields;
        ReadFlatJson(ReadFileBytes(folder / "summary.json"), fields);
        return fields;
    }
    // Both fields are needed: an exit status of 0 does not by itself say that the rounds were
    // finished, since a summary can pair it with "interrupted". The status is a number in the JSON
    // but is compared as text.
    static bool Complete(const fs::path& folder)
    {
        auto s = Summary(folder);
        return s["exit_status"] == "0" && s["ended"] == "rounds_done";
    }
    // Byte for byte the same worlds and statistics in every task folder.
    static void ExpectSameResults(const fs::path& a, const fs::path& b)
    {
        // summary.json is not in the list of files, since it records the runner's command line,
        // and that names the folder the task ran in.
        for (const char* folder : kFolders) {
            for (const char* file : {"world.lif", "stats.csv", "params.txt", "seed.txt"}) {
                const std::string left = ReadFileBytes(a / folder / file);
                // Without this check two missing or empty files would compare equal and pass. The
                // comparison below is wrapped in EXPECT_TRUE so that a mismatch prints the path
                // and not the contents of a world file.
                EXPECT_FALSE(left.empty()) << a / folder / file;
                EXPECT_TRUE(left == ReadFileBytes(b / folder / file)) << b / folder / file;
            }
        }
    }
};

TEST_F(SweepTest, AGridWithReplicatesRunsEveryTaskInAFolderOfItsOwn)
{
    // --count takes only the sweep file and prints the number of tasks, 2 x 2 grid points x 2
    // replicates.
    ProcessResult run = RunSweep("--count grid.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "8\n");

    run = RunSweep("--jobs 3 grid.txt out");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("sweep: 8/8 done, 0 running, 0 failed, "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" elapsed, "), std::string::npos);
    EXPECT_NE(run.output.find(" left"), std::string::npos);

    // A set drops duplicates, so it reaches eight entries only if no two tasks share a seed.
    std::set<std::string> seeds;
    for (const char* folder : kFolders) {
        ASSERT_TRUE(Complete(fs::path("out") / folder)) << folder;
        seeds.insert(Summary(fs::path("out") / folder)["seed"]);
        EXPECT_EQ(Summary(fs::path("out") / folder)["rounds"], "4000");
    }
    EXPECT_EQ(seeds.size(), 8u) << "a seed of its own for every task";
    // Each task's output shows how far it came, how fast, and the time left.
    const std::string log = ReadFileBytes(fs::path("out") / kFolders[0] / "runner.log");
    // The first pattern needs a newline in front of the progress line. The second accepts one at
    // the very start of the log, where no newline precedes it.
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(\nround \d+/4000 animals=\d+ plants=\d+ timestep=\d+ )"
                                                  R"(rounds_per_s=\d+\.\d left=\d+:\d\d:\d\d\n)")) ||
                std::regex_search(log, std::regex(R"(^round \d+/4000 .* left=\d+:\d\d:\d\d\n)")))
        << log;
    // Each expected line is searched with its newlines on both sides, so that "= 60" cannot be
    // satisfied by a longer number such as 600.
    const std::string params = ReadFileBytes("out/0005-StartNumAnimals=60-PlantFoodMult=300-rep1/params.txt");
    for (const char* line : {"\nStartNumAnimals = 60\n", "\nPlantFoodMult = 300\n", "\nWorldSizeX = 500\n"})
        EXPECT_NE(params.find(line), std::string::npos) << line;

    // One row per task: its values, seed, status and final statistics.
    const std::vector<std::string> rows = Lines(ReadFileBytes("out/sweep.csv"));
    // One header row and eight task rows.
    ASSERT_EQ(rows.size(), 9u);
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with". The
    // columns after NumAnimals are left open.
    EXPECT_EQ(rows[0].rfind("task,folder,StartNumAnimals,PlantFoodMult,replicate,seed,exit_status,"
                            "ended,rounds,seconds,mean_animals,extinction_restarts,pond_exports,"
                            "pond_imports,session,round,run_round,NumAnimals,",
                            0),
              0u)
        << rows[0];
    // The header is row 0, so task 5 stands in row 6.
    const std::string fifth = rows[6];
    EXPECT_EQ(fifth.rfind(std::string("5,") + kFolders[5] + ",60,300,1," +
                              Summary(fs::path("out") / kFolders[5])["seed"] + ",0,rounds_done,4000,",
                          0),
              0u)
        << fifth;
    // The row ends with the last line of the task's stats.csv, copied unchanged. The check cuts as
    // many characters off the end of the row as that line has.
    const std::string lastStats = Lines(ReadFileBytes(fs::path("out") / kFolders[5] / "stats.csv")).back();
    EXPECT_EQ(fifth.substr(fifth.size() - lastStats.size()), lastStats);

    // Run again: nothing is redone.
    struct stat before {};
    // Inode and modification time are taken before the second run. A summary replaced by a new
    // file would show in the inode, one rewritten in place in the time.
    ASSERT_EQ(stat((fs::path("out") / kFolders[0] / "summary.json").c_str(), &before), 0);
    run = RunSweep("grid.txt out");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("sweep: 8 of 8 tasks already complete"), std::string::npos) << run.output;
    struct stat after {};
    ASSERT_EQ(stat((fs::path("out") / kFolders[0] / "summary.json").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

// Kills the sweep while some tasks are done and others are not, then checks that the resumed sweep
// keeps the finished ones untouched and ends with the same results as an uninterrupted run.
TEST_F(SweepTest, AKilledSweepResumesWithoutRedoingFinishedTasks)
{
    ASSERT_EQ(RunSweep("--jobs 8 grid.txt whole").status, 0);

    // Spawned directly and not through RunSweep, because the test needs the process id to kill the
    // sweep and has to go on while it runs.
    const std::string sweep = ZOE_SWEEP;
    const char* argv[] = {sweep.c_str(), "--jobs", "2", "grid.txt", "cut", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is discarded, which keeps the progress lines out of the test's own
    // output; error messages still show.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn wants pointers to non-const char but does not write through them, hence the
    // cast. The child gets this process's environment.
    ASSERT_EQ(posix_spawn(&pid, sweep.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto completeNow = [] {
        std::set<std::string> complete;
        for (const char* folder : kFolders)
            if (Complete(fs::path("cut") / folder))
                complete.insert(folder);
        return complete;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The window is narrow: at least two tasks must be done but not all eight, and the worlds are
    // small, so the folders are polled every millisecond. The deadline keeps a stuck sweep from
    // hanging the test; the size checks further down then report it.
    while (completeNow().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // SIGKILL cannot be caught, so the sweep gets no chance to stop its runners or tidy up. The
    // waitpid after it reaps the child and makes sure it is gone.
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Its runners end with it; wait until no folder changes any more.
    std::set<std::string> finished = completeNow();
    // Ends after 20 polls of 20 ms without a change, about 400 ms. A change sets the counter to 0
    // and the loop step makes it 1, so 19 more quiet polls must follow. Taking the inodes earlier
    // could miss a task that a runner was still completing.
    for (int quiet = 0; quiet < 20; ++quiet) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (completeNow() != finished) {
            finished = completeNow();
            quiet = 0;
        }
    }
    ASSERT_GE(finished.size(), 2u);
    // With all eight finished there would be nothing left to resume and the rest of the test would
    // prove nothing.
    ASSERT_LT(finished.size(), 8u) << "the sweep was to be killed part-way";
    // The inode of each finished summary is remembered, to tell a file left alone from one written
    // anew with the same contents.
    std::map<std::string, ino_t> inodes;
    for (const std::string& folder : finished) {
        struct stat info {};
        ASSERT_EQ(stat((fs::path("cut") / folder / "summary.json").c_str(), &info), 0);
        inodes[folder] = info.st_ino;
    }

    const ProcessResult resumed = RunSweep("--jobs 4 grid.txt cut");
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    // The count must be exactly what was seen on disk before the resume; a half-done task must not
    // be counted as complete.
    EXPECT_NE(resumed.output.find("sweep: " + std::to_string(finished.size()) +
                                  " of 8 tasks already complete"),
              std::string::npos)
        << resumed.output;
    for (const auto& [folder, inode] : inodes) {
        struct stat info {};
        ASSERT_EQ(stat((fs::path("cut") / folder / "summary.json").c_str(), &info), 0);
        EXPECT_EQ(info.st_ino, inode) << folder << " was done again";
    }
    // The results must match whether a task finished before the kill or after the resume.
    ExpectSameResults("whole", "cut");
    EXPECT_EQ(Lines(ReadFileBytes("cut/sweep.csv")).size(), 9u);
}

// Does the same thing for three ways of starting tasks: stop them part-way, check the checkpoint,
// then repeat the very same command without the limit and compare with the uninterrupted sweep.
TEST_F(SweepTest, StoppedTasksGoOnFromTheirCheckpointsInEveryWayOfRunning)
{
    ASSERT_EQ(RunSweep("--jobs 8 grid.txt whole").status, 0);
    // Every runner stops after 1500 of its 4000 rounds, as a time limit would
    // stop it.
    for (const char* how : {"--jobs 8", "--task 5", "--list-commands"}) {
        SCOPED_TRACE(how);
        // The third character of the option tells the folders apart: cutj for --jobs, cutt for
        // --task and cutl for --list-commands.
        const std::string dir = std::string("cut") + how[2];
        // --list-commands only prints the commands, so its output is piped into a shell that runs
        // them one after another.
        const std::string list = std::string(how) == "--list-commands" ? " | sh" : "";
        const std::string command = std::string(ZOE_SWEEP) + " " + how + " grid.txt " + dir + list;
        // The variable is exported because a plain "NAME=value command | sh" would set it for the
        // first command of the pipe alone, and the runners started by sh would not see it. It ends
        // with this shell, so the later runs have no limit.
        RunCommand("export ZOETROPICA_STOP_AFTER=1500; " + command);
        // --task 5 creates no folder but its own; the other two ways run all the tasks, so task 0
        // stands for them.
        const std::string folder = std::string(how) == "--task 5" ? kFolders[5] : kFolders[0];
        ASSERT_EQ(Summary(fs::path(dir) / folder)["ended"], "interrupted");
        ASSERT_EQ(Summary(fs::path(dir) / folder)["rounds"], "1500");
        ASSERT_TRUE(fs::exists(fs::path(dir) / folder / "checkpoint/state.bin"));

        if (std::string(how) == "--list-commands") {
            // The " | sh" is cut off the end to see the list itself without running it. The
            // interrupted tasks must now be listed with --resume.
            EXPECT_NE(RunCommand(command.substr(0, command.size() - list.size())).output.find(" --resume "),
                      std::string::npos);
        }
        // No round limit this time, so the task has its remaining 2500 rounds to do.
        const ProcessResult run = RunCommand(command);
        ASSERT_EQ(run.status, 0) << run.output;
        if (std::string(how) == "--task 5") {
            EXPECT_NE(run.output.find("going on from its checkpoint"), std::string::npos) << run.output;
        }
        if (std::string(how) == "--jobs 8") {
            // The line from the first, interrupted run must still be there: resuming adds to
            // runner.log and does not start it afresh.
            EXPECT_NE(ReadFileBytes(fs::path(dir) / folder / "runner.log").find("ended: interrupted after 1500"),
                      std::string::npos)
                << "the log goes on";
        }
        EXPECT_TRUE(Complete(fs::path(dir) / folder));
        EXPECT_TRUE(ReadFileBytes(fs::path("whole") / folder / "world.lif") ==
                    ReadFileBytes(fs::path(dir) / folder / "world.lif"));
        EXPECT_TRUE(ReadFileBytes(fs::path("whole") / folder / "stats.csv") ==
                    ReadFileBytes(fs::path(dir) / folder / "stats.csv"));
    }
    // The comparison over all eight folders uses the --jobs pass; cutt holds only task 5 and could
    // not pass it.
    ExpectSameResults("whole", "cutj");
}

// Runs the grid once as a plain sweep and then through each way an outside scheduler would start
// single tasks, comparing the results each time.
TEST_F(SweepTest, EachTaskAloneOrUnderGnuParallelGivesTheSameResults)
{
    ASSERT_EQ(RunSweep("grid.txt whole").status, 0);

    // One task per call, as a job array runs them.
    for (int task = 0; task < 8; ++task) {
        const ProcessResult run = RunSweep("--task " + std::to_string(task) + " grid.txt single");
        ASSERT_EQ(run.status, 0) << run.output;
        // After task 0 the folder holds sweep.txt and one task folder, which is 0 + 2 entries. The
        // count also shows that a single task does not write sweep.csv; --collect does that below.
        EXPECT_EQ(std::distance(fs::directory_iterator("single"), fs::directory_iterator()), task + 2)
            << "exactly one more folder (beside sweep.txt)";
    }
    ExpectSameResults("whole", "single");
    // Task numbers run from 0 to 7, so 8 is the first one out of range.
    EXPECT_NE(RunSweep("--task 8 grid.txt single").output.find("there is no task 8"), std::string::npos);
    EXPECT_EQ(RunSweep("--task 3 grid.txt single").output,
              std::string("sweep: task 3 (") + kFolders[3] + ") is already complete\n");
    // --collect builds the table from the task folders already there, once single-task calls have
    // filled them.
    const ProcessResult collected = RunSweep("--collect grid.txt single");
    EXPECT_EQ(collected.status, 0) << collected.output;
    EXPECT_EQ(Lines(ReadFileBytes("single/sweep.csv")).size(), 9u);

    // The array index from the environment, as Slurm gives it.
    ProcessResult run = RunCommand("SLURM_ARRAY_TASK_ID=6 " + std::string(ZOE_SWEEP) + " grid.txt slurm");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Complete(fs::path("slurm") / kFolders[6]));
    // Only the task given by the index may run; its neighbour must not even have a folder.
    EXPECT_FALSE(fs::exists(fs::path("slurm") / kFolders[5]));
    EXPECT_TRUE(ReadFileBytes(fs::path("slurm") / kFolders[6] / "world.lif") ==
                ReadFileBytes(fs::path("whole") / kFolders[6] / "world.lif"));

    // One command per task, for GNU parallel.
    run = RunSweep("--list-commands grid.txt listed");
    // Listing runs nothing, so the second listing, the one piped to parallel, still has all eight
    // commands.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Lines(run.output).size(), 8u) << run.output;
    // --will-cite silences GNU parallel's citation notice, and -j 4 runs four commands at a time.
    run = RunCommand(std::string(ZOE_SWEEP) + " --list-commands grid.txt listed | parallel --will-cite -j 4");
    // The status of a pipe is that of its last command, here parallel, which exits with a nonzero
    // status if a job failed.
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectSameResults("whole", "listed");
    // With every task complete the list is empty and only the note remains. The exact comparison
    // would catch a stray command.
    run = RunSweep("--list-commands grid.txt listed");
    EXPECT_EQ(run.output, "zoetropica-sweep: 8 of 8 tasks already complete, not listed\n");
}

TEST_F(SweepTest, TheShippedExampleSweepAndJobArrayWork)
{
    const fs::path dist = fs::path(ZOE_SWEEP).parent_path(); // the installed tree
    ProcessResult run = RunSweep("--count " + (dist / "examples/sweep.txt").string());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "18\n");
    // The job array's script as Slurm starts it for array index 2, submitted
    // from a folder of its own with paths relative to it: Slurm runs a copy
    // of the script from elsewhere.
    fs::create_directories("spool");
    fs::copy_file(dist / "examples/sweep-array.sbatch", "spool/job");
    // Starting from / makes sure that grid.txt and array are found only if the script goes by
    // SLURM_SUBMIT_DIR, not by the current folder or the place of the copied script.
    run = RunCommand("cd / && SLURM_ARRAY_TASK_ID=2 SLURM_SUBMIT_DIR=" + Dir().string() + " bash " +
                     (Dir() / "spool/job").string() + " grid.txt array");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Complete(fs::path("array") / kFolders[2]));
    EXPECT_EQ(std::distance(fs::directory_iterator("array"), fs::directory_iterator()), 2)
        << "its task folder beside sweep.txt";
}

// Covers three kinds of refusal: sweep files with mistakes, command lines that do not fit
// together, and a sweep folder that already belongs to another sweep.
TEST_F(SweepTest, BadSweepFilesAndForeignFoldersAreRefused)
{
    // A sweep file's text and a part of the message it must produce.
    struct Case { std::string text; const char* says; };
    const Case cases[] = {
        {"rounds = 10\nvary Nothing = 1, 2\n", "s.txt:2: there is no parameter 'Nothing'"},
        {"rounds = 10\n\nvary WorldSizeX = 600, 400\n", "s.txt:3: WorldSizeX takes a whole number from 500 to 100000, not '400'"},
        {"rounds = 10\nvary WorldSizeX = 600,, 700\n", "s.txt:2: an empty value"},
        {"rounds = 10\nWorldSizeX = 600\nvary worldsizex = 700\n", "s.txt:3: WorldSizeX is given twice"},
        {"rounds = 0\n", "s.txt:1: rounds takes a whole number from 1"},
        {"rounds = 10\nreplicates = many\n", "s.txt:2: replicates takes a whole number"},
        {"rounds = 10\nseed = 4294967296\n", "s.txt:2: seed takes a whole number from 0 to 4294967295"},
        {"replicates = 3\n", "s.txt: no 'rounds = N' line"},
        {"rounds = 10\nislands\n", "s.txt:2: expected NAME = VALUE"},
        {"rounds = 10\npond_every = 0\n", "s.txt:2: pond_every takes a whole number from 1"},
        {"rounds = 10\nislands = 65\n", "s.txt:2: islands takes a whole number from 1 to 64, not '65' (the "
                                       "islands of a run all run at once)"},
        {kManyLongAxes, "s.txt: the task folder names would have up to 261 bytes, more than the 255"},
    };
    for (const Case& c : cases) {
        WriteFileBytes("s.txt", c.text);
        const ProcessResult run = RunSweep("s.txt out");
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The file must be checked in full before anything is created. This also keeps the cases
        // independent, as they all name the same folder.
        EXPECT_FALSE(fs::exists("out"));
    }
    EXPECT_NE(RunSweep("--jobs 0 grid.txt out").output.find("--jobs needs"), std::string::npos);
    EXPECT_NE(RunSweep("grid.txt").output.find("give the sweep file and the sweep folder"), std::string::npos);
    EXPECT_NE(RunSweep("missing.txt out").output.find("cannot read the sweep file 'missing.txt'"), std::string::npos);
    // A job array's index left in the environment would run one task of many.
    const ProcessResult array = RunCommand("SLURM_ARRAY_TASK_ID=3 " + std::string(ZOE_SWEEP) + " --jobs 4 grid.txt out");
    EXPECT_EQ(array.status, 2);
    EXPECT_EQ(array.output, "zoetropica-sweep: SLURM_ARRAY_TASK_ID is set (3), which runs the one task of a "
                            "job array's index, and --jobs asks for many tasks at once: unset "
                            "SLURM_ARRAY_TASK_ID to run the sweep here, or drop --jobs\n");
    // Still no folder, so the sweep below is the one that creates it and decides what it belongs
    // to.
    EXPECT_FALSE(fs::exists("out"));

    // A folder made for one sweep refuses another.
    WriteFileBytes("one.txt", "rounds = 10\nStartNumAnimals = 0\nPlantHeadStart = 0\nWorldSizeX = 500\nWorldSizeY = 500\n");
    // Ten rounds with no animals and no head start for the plants: the smallest run that leaves a
    // complete sweep folder behind.
    ASSERT_EQ(RunSweep("one.txt out").status, 0);
    // Differs from the first text in its order, spacing, letter case and a comment, but not in any
    // value, so it must count as the same sweep.
    WriteFileBytes("one.txt", "# the same sweep, written otherwise\nrounds=10\nworldsizex = 500\n"
                              "WorldSizeY = 500\nPlantHeadStart = 0\nStartNumAnimals = 0\n");
    EXPECT_EQ(RunSweep("one.txt out").status, 0) << "the order of fixed values means nothing";
    WriteFileBytes("one.txt", "rounds = 10 # the same\nStartNumAnimals = 0\nPlantHeadStart = 0\nWorldSizeX = 500\nWorldSizeY = 500\n");
    EXPECT_EQ(RunSweep("one.txt out").status, 0);
    const ProcessResult other = RunSweep("grid.txt out");
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.output.find("holds a different sweep"), std::string::npos) << other.output;
}

// Names made of the characters the text forms treat specially, at every
// place in the name; the values a name field accepts must come back as they
// went out through every text the programs write: --print-params and a run
// folder's params.txt, a sweep folder's sweep.txt, and a task's --set.
TEST_F(SweepTest, WrittenParametersReadBackToTheSameValues)
{
    // The pointer is also put into the sweep's axis below, so it has to be valid before the loop
    // begins.
    const ParamField* name = FindParamField("WorldName");
    ASSERT_NE(name, nullptr);
    // A quote, a backslash, the comment sign, the list separator, the equals sign, a space and a
    // tab, with one ordinary letter among them.
    const std::string special = "\"\\#,= \tx";
    // A fixed seed gives the same values on every run. The generator's raw output is used with a
    // remainder, since the standard fixes mt19937's sequence but not that of its distributions.
    std::mt19937 random(7);
    // Cases that random values might miss: a lone space, spaces at either end, a lone quote, a
    // backslash before a quote, a lone comment sign and a comma inside the value.
    std::vector<std::string> values = {"X\"o", " ", "a ", " a", "\"", "a\\\"b", "#", "x,y"};
    for (int i = 0; i < 300; ++i) {
        std::string value(1 + random() % 12, ' ');
        for (char& c : value)
            c = special[random() % special.size()];
        values.push_back(value);
    }
    int accepted = 0;
    for (const std::string& value : values) {
        WorldParams params;
        SetCompiledInDefaults(params);
        // SetParamValue returns an error text, empty on success. Values the field refuses are
        // skipped, as only accepted ones have to survive the round trip.
        if (!SetParamValue(params, *name, value).empty())
            continue;
        ++accepted;
        WorldParams back;
        SetCompiledInDefaults(back);
        // First trip: the parameters are written as text and read into a second set that starts
        // from the defaults, so a value lost on the way would show.
        ASSERT_EQ(ApplyParamsText(back, FormatParamsText(params), "printed"), "") << "[" << value << "]";
        EXPECT_STREQ(back.WorldName, params.WorldName) << "[" << value << "]";

        SweepPlan plan;
        plan.rounds = 10;
        // The second value "b" puts a separator right after the tested value; a comma or quote
        // written badly would shift the split between the two.
        plan.axes.push_back(SweepAxis{name, {value, "b"}});
        SweepPlan again;
        ASSERT_EQ(ParseSweep(FormatSweep(plan), "sweep.txt", again), "") << "[" << value << "]";
        ASSERT_EQ(again.axes.size(), 1u);
        EXPECT_EQ(again.axes[0].values, plan.axes[0].values) << "[" << value << "]";
        // What the sweep accepted, its task runs with as written.
        EXPECT_EQ(std::string(TaskParams(TaskOf(again, 0)).WorldName), value) << "[" << value << "]";
    }
    // Of the 308 values more than 100 must have been accepted. Otherwise the loop could skip
    // nearly everything and still pass.
    EXPECT_GT(accepted, 100);

    // The same through the program: what --print-params writes, it reads back.
    WriteFileBytes("quoted.txt", "WorldName = \"X\\\"o\"\nPondName = \" a \"\n");
    const ProcessResult printed = RunHeadless("--params quoted.txt --print-params");
    ASSERT_EQ(printed.status, 0) << printed.output;
    WriteFileBytes("printed.txt", printed.output);
    const ProcessResult again = RunHeadless("--params printed.txt --print-params");
    EXPECT_EQ(again.status, 0) << again.output;
    // Printing what was read from a printout must give the same bytes, so nothing is quoted twice
    // or trimmed on the way.
    EXPECT_EQ(again.output, printed.output);
    EXPECT_NE(printed.output.find("WorldName = \"X\\\"o\"\n"), std::string::npos) << printed.output;
}

// Checks how a task number is taken apart and what is built from it: values, folder name, seed,
// pond name and the runner's command line.
TEST_F(SweepTest, TaskNumbersSeedsAndCommandsFollowTheGrid)
{
    SweepPlan plan;
    ASSERT_EQ(ParseSweep(std::string(kGrid) + "islands = 2\npond_every = 250\n", "grid.txt", plan), "");
    // 2 animal counts x 2 food values x 2 replicates x 2 islands.
    EXPECT_EQ(TaskCount(plan), 16);
    // The island counts fastest, then the replicate, then the last axis.
    const SweepTask task = TaskOf(plan, 11);
    // 11 is 5 x 2 + 1, so island 1; 5 is 2 x 2 + 1, so replicate 1; and 2 is 1 x 2 + 0, so the
    // second animal count (60) with the first food value (300).
    EXPECT_EQ(task.island, 1);
    EXPECT_EQ(task.replicate, 1);
    // The group is the task number without its island, 11 / 2 = 5. Tasks 10 and 11 share it, and
    // the pond file is named after it.
    EXPECT_EQ(task.group, 5);
    EXPECT_EQ(task.values, (std::vector<std::string>{"60", "300"}));
    EXPECT_EQ(task.folder, "0011-StartNumAnimals=60-PlantFoodMult=300-rep1-isl1");
    EXPECT_EQ(GroupPondName(plan, task), "pond-0005.pnd");
    // The first 32 bits of the SHA-256 of
    // "seed=7\nreplicate=1\nisland=1\nPlantFoodMult=300\nStartNumAnimals=60\n".
    EXPECT_EQ(task.seed, 3274189949u);
    // Each of these tasks differs from task 11 in one thing only. Task 10 is island 0, task 9 is
    // replicate 0 of the same grid point, and task 15 has the food value 500 in place of 300.
    EXPECT_NE(TaskOf(plan, 10).seed, task.seed) << "another island";
    EXPECT_NE(TaskOf(plan, 9).seed, task.seed) << "another replicate";
    EXPECT_NE(TaskOf(plan, 15).seed, task.seed) << "another grid point";
    // The same grid with another base seed must give the same task another seed.
    SweepPlan otherBase = plan;
    otherBase.seed = 8;
    EXPECT_NE(TaskOf(otherBase, 11).seed, task.seed);
    const std::vector<std::string> args = RunnerArguments(plan, task, "/opt/z/zoetropica-headless", "/runs/t");
    std::string line;
    for (const std::string& arg : args)
        line += ShellQuote(arg) + " ";
    // The fixed values come first, in the order of the sweep file, and the axis values after them.
    // ImportAnimals and ExportAnimals stand last although the grid names neither of them; this
    // plan has islands.
    EXPECT_EQ(line, "/opt/z/zoetropica-headless --dir /runs/t --out /runs/t --new --seed " +
                        std::to_string(task.seed) +
                        " --rounds 4000 --pond-every 250 --set WorldSizeX=500 --set WorldSizeY=500 "
                        "--set NumEnergySources=3 --set StartNumPlants=300 --set PlantHeadStart=200 "
                        "--set StartNumCorpses=50 --set StartNumBlocks=10 --set StartNumAnimals=60 "
                        "--set PlantFoodMult=300 --set ImportAnimals=1 --set ExportAnimals=1 ");
    // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped quote
    // added and a new part opened. Plain arguments, such as the paths and settings above, stay
    // unquoted.
    EXPECT_EQ(ShellQuote("WorldName=it's here"), "'WorldName=it'\\''s here'");
}

TEST_F(SweepTest, IslandsExchangeAnimalsThroughOnePondAndLoseNone)
{
    // Worlds without food die out again and again; every new world sends one
    // animal to the pond and takes some from it.
    WriteFileBytes("islands.txt", "WorldSizeX = 500\nWorldSizeY = 500\nStartNumPlants = 0\n"
                                  "NumEnergySources = 0\nPlantHeadStart = 0\nLeaveCorpses = 0\n"
                                  "StartNumCorpses = 0\nStartNumAnimals = 10\n"
                                  "islands = 2\nrounds = 300000\nseed = 5\n");
    // Both islands have to finish even though only one job is allowed.
    const ProcessResult run = RunSweep("--jobs 1 islands.txt out");
    ASSERT_EQ(run.status, 0) << run.output;
    int64_t exported = 0;
    // The exports of the two worlds are added up, to be held against the one pond file below.
    for (const char* folder : {"out/0000-rep0-isl0", "out/0001-rep0-isl1"}) {
        auto s = Summary(folder);
        EXPECT_EQ(s["ended"], "rounds_done") << folder;
        EXPECT_GT(std::stoll(s["pond_exports"]), 0) << folder;
        EXPECT_GT(std::stoll(s["pond_imports"]), 0) << folder;
        exported += std::stoll(s["pond_exports"]);
        // Each world opens a pond under its own DataDir, but the name is a link, which is how two
        // separate processes come to use one file.
        EXPECT_TRUE(fs::is_symlink(fs::path(folder) / "DataDir/DefaultPond.pnd"));
    }
    // Every export of both worlds holds a slot of the one pond.
    const std::string pond = ReadFileBytes("out/pond-0000.pnd");
    // The count at the start of the file takes four bytes; reading it from a shorter file would
    // run past the end.
    ASSERT_GE(pond.size(), 4u);
    ByteReader slots{reinterpret_cast<const uint8_t*>(pond.data())};
    EXPECT_EQ(slots.I32(), exported);
    // After the four-byte count come slots of 7388 bytes each, so three exports would make 4 +
    // 22164 = 22168 bytes. Two runners overwriting each other's slot would leave the file too
    // short for the exports they reported.
    EXPECT_EQ(static_cast<int64_t>(pond.size()), 4 + 7388 * exported);
    const std::vector<std::string> rows = Lines(ReadFileBytes("out/sweep.csv"));
    ASSERT_EQ(rows.size(), 3u);
    // There are no varied parameters, so replicate follows folder directly. The island column
    // appears here but not in the table of the grid without islands.
    EXPECT_EQ(rows[0].rfind("task,folder,replicate,island,seed,", 0), 0u) << rows[0];
}

TEST_F(SweepTest, LongValuesAreShortenedInFolderNamesAndKeptWholeInTheRecord)
{
    WriteFileBytes("long.txt", "WorldSizeX = 500\nWorldSizeY = 500\nStartNumPlants = 100\n"
                               "StartNumAnimals = 20\nrounds = 30\n" + kLongNames);
    const ProcessResult run = RunSweep("--jobs 2 long.txt out");
    ASSERT_EQ(run.status, 0) << run.output;
    // Short values keep their names; long ones show their start and a digest.
    const std::string folders[] = {
        "0000-WorldName=Axxxxxxxxxxxxxxx~4b6702e1-PondName=Pxxxxxxxxxxxxxxx~42336bfe-"
        "DataDirName=Dxxxxxxxxxxxxxxx~8c0a330c-rep0",
        "0001-WorldName=Bxxxxxxxxxxxxxxx~0faca432-PondName=Pxxxxxxxxxxxxxxx~42336bfe-"
        "DataDirName=Dxxxxxxxxxxxxxxx~8c0a330c-rep0",
    };
    // A shortened value is its first 16 characters, a tilde and eight hex digits. Two values that
    // agree in those 16 characters would still be told apart by the digest.
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(Complete(fs::path("out") / folder));
        const std::string params = ReadFileBytes(fs::path("out") / folder / "params.txt");
        EXPECT_NE(params.find("\nPondName = P" + kLong + "\n"), std::string::npos) << params;
        // The runner gets the whole value, not the shortened one: its data folder carries the full
        // 79-character name.
        EXPECT_TRUE(fs::is_directory(fs::path("out") / folder / ("D" + kLong)));
    }
    // The table shows the full values in their own columns, beside the shortened folder name.
    EXPECT_NE(ReadFileBytes("out/sweep.csv").find(folders[1] + ",B" + kLong + ",P" + kLong), std::string::npos);
}

// Unlike the earlier kill test, this one does not wait for the runners to settle. The second sweep
// starts while the first one's runners may still hold their folders, and has to wait for them
// itself.
TEST_F(SweepTest, AResumeStartedAtOnceAfterAKillWaitsForTheRunnersStillWriting)
{
    // Worlds whose runners take a moment to write their record after the
    // stop their sweep's death sends them.
    WriteFileBytes("busy.txt", "WorldSizeX = 3000\nWorldSizeY = 3000\nStartNumPlants = 20000\n"
                               "vary StartNumAnimals = 1500, 1600, 1700, 1800\nrounds = 1500\nseed = 3\n");
    const std::string sweep = ZOE_SWEEP;
    const char* argv[] = {sweep.c_str(), "--jobs", "4", "busy.txt", "out", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, sweep.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Counts the task folders with a stats.csv.part, which serves as the sign that a runner is at
    // work on its rounds. The iterator throws if "out" does not exist, so callers must check that
    // first.
    const auto roundsGoing = [] {
        int going = 0;
        for (const auto& entry : fs::directory_iterator("out"))
            going += fs::exists(entry.path() / "stats.csv.part") ? 1 : 0;
        return going;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The test for the folder stands first so that roundsGoing is not called before the sweep has
    // made it. The loop ends when all four runners are going, or after 60 seconds.
    while ((!fs::exists("out") || roundsGoing() < 4) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Lets the runners get some way into their rounds, so that each has an interrupted run to
    // record and resume.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    // Started directly after the kill; a pause here would let the old runners finish, and the
    // waiting message would not appear.
    const ProcessResult resumed = RunSweep("--jobs 4 busy.txt out");
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    EXPECT_NE(resumed.output.find("sweep: waiting for task "), std::string::npos)
        << "the old runners were still at work: " << resumed.output;
    for (const auto& entry : fs::directory_iterator("out")) {
        // Files such as sweep.txt and sweep.csv lie beside the task folders.
        if (!entry.is_directory())
            continue;
        SCOPED_TRACE(entry.path());
        EXPECT_TRUE(Complete(entry.path()));
        // The total over both runs, not just the rounds done after the resume.
        EXPECT_EQ(Summary(entry.path())["rounds"], "1500");
        // Went on from where the old runner stopped, its log kept.
        EXPECT_NE(ReadFileBytes(entry.path() / "runner.log").find("ended: interrupted after "), std::string::npos);
    }
}

TEST_F(SweepTest, MoreReplicatesAndValuesKeepTheSeedsAndResultsOfEveryTaskThereWas)
{
    const std::string small = "WorldSizeX = 500\nWorldSizeY = 500\nNumEnergySources = 3\n"
                              "StartNumPlants = 300\nPlantHeadStart = 200\nStartNumCorpses = 50\n"
                              "StartNumBlocks = 10\nrounds = 2000\nseed = 7\n";
    WriteFileBytes("two.txt", small + "vary StartNumAnimals = 40, 60\nreplicates = 2\n");
    // The value 50 goes in the middle and a third replicate is added, so most tasks get another
    // number. Animals 60, replicate 0 moves from 1 x 2 + 0 = 2 to 2 x 3 + 0 = 6. Its seed must not
    // change, so it cannot depend on the task number.
    WriteFileBytes("three.txt", small + "vary StartNumAnimals = 40, 50, 60\nreplicates = 3\n");
    ASSERT_EQ(RunSweep("two.txt two").status, 0);
    ASSERT_EQ(RunSweep("three.txt three").status, 0);
    // The same grid point and replicate under another task number.
    const std::pair<const char*, const char*> common[] = {
        {"0000-StartNumAnimals=40-rep0", "0000-StartNumAnimals=40-rep0"},
        {"0001-StartNumAnimals=40-rep1", "0001-StartNumAnimals=40-rep1"},
        {"0002-StartNumAnimals=60-rep0", "0006-StartNumAnimals=60-rep0"},
        {"0003-StartNumAnimals=60-rep1", "0007-StartNumAnimals=60-rep1"},
    };
    // Only the tasks found in both sweeps are compared. The folder names differ in their leading
    // number at most.
    for (const auto& [before, after] : common) {
        for (const char* file : {"seed.txt", "world.lif", "stats.csv"}) {
            const std::string left = ReadFileBytes(fs::path("two") / before / file);
            EXPECT_FALSE(left.empty()) << before << "/" << file;
            EXPECT_TRUE(left == ReadFileBytes(fs::path("three") / after / file)) << after << "/" << file;
        }
    }
}

TEST_F(SweepTest, IslandsExchangeAsOftenAsTheSweepSays)
{
    // Without the setting the worlds would exchange animals only when they
    // begin again after dying out (the world's own exchange comes at its
    // round 0 and every 100000th round after).
    WriteFileBytes("often.txt", "WorldSizeX = 500\nWorldSizeY = 500\nNumEnergySources = 3\n"
                                "StartNumPlants = 300\nPlantHeadStart = 200\nStartNumAnimals = 30\n"
                                "islands = 2\nrounds = 10000\nseed = 2\npond_every = 1000\n");
    const ProcessResult run = RunSweep("--jobs 2 often.txt out");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* folder : {"out/0000-rep0-isl0", "out/0001-rep0-isl1"}) {
        auto s = Summary(folder);
        // 10000 rounds at one exchange every 1000 give 10 exports, and each restart after dying
        // out adds one more.
        EXPECT_EQ(std::stoll(s["pond_exports"]), 10 + std::stoll(s["extinction_restarts"]))
            << folder << ": after rounds 1000, 2000, ..., 10000, and at each restart";
        EXPECT_NE(s["command"].find(" --pond-every 1000 "), std::string::npos) << s["command"];
    }
}

// The sweep's two tables from task folders made by hand: 2 grid points x 3
// replicates, figures whose spread is known.
struct SweepTablesTest : TempDirTest {
    // Makes a task folder with just the two files the tables need. Every task gets the same first
    // row at round 0, with LSpan empty; lastRow is added as it stands and has to bring its own
    // newline.
    static void MakeTask(const SweepPlan& plan, int64_t number, const std::string& lastRow, bool complete)
    {
        // Relative to the current folder, which is why the tests pass "." as the sweep folder.
        const fs::path dir = TaskOf(plan, number).folder;
        fs::create_directories(dir);
        WriteFileBytes(dir / "stats.csv", "session,round,run_round,NumAnimals,LSpan\n0,0,0,10,\n" + lastRow);
        // The exit status is 0 in both cases, so only the "ended" field tells a complete task from
        // an interrupted one.
        WriteFileBytes(dir / "summary.json", std::string("{\"ended\": \"") +
                                                 (complete ? "rounds_done" : "interrupted") +
                                                 "\", \"exit_status\": 0}\n");
    }
};

TEST_F(SweepTablesTest, TheLongTableHasEveryRowAndTheSummaryTheSpreadOverReplicates)
{
    SweepPlan plan;
    ASSERT_EQ(ParseSweep("vary StartNumAnimals = 40, 60\nreplicates = 3\nrounds = 1000\n", "s.txt", plan), "");
    MakeTask(plan, 0, "0,1000,1000,10,100.0000\n", true);
    MakeTask(plan, 1, "0,1000,1000,12,200.0000\n", true);
    MakeTask(plan, 2, "0,1000,1000,14,\n", true);      // no deaths: LSpan has two values
    MakeTask(plan, 3, "0,1000,1000,5,50.0000\n", true);
    MakeTask(plan, 4, "0,1000,1000,99,99.0000\n", false); // interrupted: not a replicate
    // Task 5 has not run.

    const std::vector<std::string> long_ = Lines(SweepLongCsv(plan, "."));
    // A header and two rows for each of the five tasks that have a folder. The interrupted task is
    // included here, though it is left out of the summary.
    ASSERT_EQ(long_.size(), 11u);
    EXPECT_EQ(long_[0], "task,StartNumAnimals,replicate,island,seed,session,round,run_round,NumAnimals,LSpan");
    // Task n has rows 1 + 2n and 2 + 2n, so row 6 is the last one of task 2 and row 10 the last
    // one of task 4.
    EXPECT_EQ(long_[1], "0,40,0,0," + std::to_string(TaskOf(plan, 0).seed) + ",0,0,0,10,");
    EXPECT_EQ(long_[6], "2,40,2,0," + std::to_string(TaskOf(plan, 2).seed) + ",0,1000,1000,14,");
    EXPECT_EQ(long_[10], "4,60,1,0," + std::to_string(TaskOf(plan, 4).seed) + ",0,1000,1000,99,99.0000");

    // NumAnimals 10, 12, 14: mean 12, sd 2, ci95 = t(0.975, 2) 4.30265 x 2 / sqrt 3.
    // LSpan 100, 200: mean 150, sd 70.7107, ci95 = 12.7062 x 70.7107 / sqrt 2 = 635.3102.
    // The second point has one replicate: a mean only.
    const std::vector<std::string> summary = Lines(SweepSummaryCsv(plan, "."));
    // One row per grid point, not per task: 40 and 60 animals.
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0], "StartNumAnimals,replicates,NumAnimals_mean,NumAnimals_sd,NumAnimals_ci95,"
                          "LSpan_mean,LSpan_sd,LSpan_ci95");
    // The replicates column says 3 although LSpan has only two values. An empty cell is left out
    // of that column's figures and is not taken as 0, which would pull the mean down to 100.
    EXPECT_EQ(summary[1], "40,3,12.0000,2.0000,4.9683,150.0000,70.7107,635.3102");
    // Task 3 alone counts for this point. Spread and interval need at least two values, so their
    // cells stay empty and are not written as 0.
    EXPECT_EQ(summary[2], "60,1,5.0000,,,50.0000,,");
}

// Each island gets a summary row of its own, taken over the replicates. The values differ so much
// between islands that mixing them would show in every figure.
TEST_F(SweepTablesTest, IslandsAreKeptApartFromReplicates)
{
    SweepPlan plan;
    ASSERT_EQ(ParseSweep("replicates = 2\nislands = 2\nrounds = 1000\n", "s.txt", plan), "");
    // Tasks: rep0-isl0, rep0-isl1, rep1-isl0, rep1-isl1.
    MakeTask(plan, 0, "0,1000,1000,10,\n", true);
    MakeTask(plan, 1, "0,1000,1000,100,\n", true);
    MakeTask(plan, 2, "0,1000,1000,20,\n", true);
    MakeTask(plan, 3, "0,1000,1000,300,\n", true);
    const std::vector<std::string> summary = Lines(SweepSummaryCsv(plan, "."));
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0].rfind("island,replicates,NumAnimals_mean,", 0), 0u) << summary[0];
    // Island 0 has 10 and 20 from tasks 0 and 2: mean 15, sd 7.0711, and 12.7062 x 7.0711 / sqrt 2
    // = 63.531.
    EXPECT_EQ(summary[1].rfind("0,2,15.0000,7.0711,63.5310,", 0), 0u) << summary[1];
    // Island 1 has 100 and 300 from tasks 1 and 3: mean 200, sd 141.4214. Pooling all four tasks
    // would give a single mean of 107.5.
    EXPECT_EQ(summary[2].rfind("1,2,200.0000,141.4214,1270.6205,", 0), 0u) << summary[2];
    // Row 8 is the last row of task 3, as each task has two rows after the header.
    EXPECT_EQ(Lines(SweepLongCsv(plan, "."))[8].rfind("3,1,1,", 0), 0u) << "task, replicate, island";
}

TEST(ReplicateStatsTest, StudentsFactorAndTheSpread)
{
    struct Case { int64_t df; double t; };
    // Small degrees of freedom, where the factor changes fastest, both sides of 30, and a very
    // large one, where it comes close to the normal distribution's 1.96.
    const Case cases[] = {{1, 12.7062047}, {2, 4.30265273}, {10, 2.22813885}, {30, 2.04227246},
                          {31, 2.03951345}, {40, 2.02107539}, {120, 1.97993041}, {100000, 1.95998}};
    for (const Case& c : cases)
        EXPECT_NEAR(StudentT975(c.df), c.t, 1e-5) << c.df;
    // No values: the count is 0 and the deviation is unset, so it has to be tested before it is
    // read.
    const Spread none = SpreadOf({});
    EXPECT_EQ(none.count, 0u);
    EXPECT_FALSE(none.sd.has_value());
    // One value has a mean but no interval, as there are zero degrees of freedom.
    const Spread one = SpreadOf({3.5});
    EXPECT_EQ(one.mean, 3.5);
    EXPECT_FALSE(one.ci95.has_value());
    // The squared distances from the mean are 4, 0, 0 and 4, and their sum 8 is divided by n - 1 =
    // 3. The interval uses the factor for 3 degrees of freedom, 3.18245 x 1.63299 / sqrt 4, about
    // 2.598.
    const Spread four = SpreadOf({2, 4, 4, 6}); // mean 4, sd sqrt(8/3)
    EXPECT_DOUBLE_EQ(four.mean, 4.0);
    EXPECT_NEAR(*four.sd, 1.6329932, 1e-7);
    EXPECT_NEAR(*four.ci95, 3.18244631 * 1.6329932 / 2, 1e-6);
}

} // namespace
