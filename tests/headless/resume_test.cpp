// Runs stopped and continued with --resume end exactly as runs never stopped.
#include "checkpoint.h"
#include "headless_process.h"
#include "run_record.h"
#include "runner.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Tests make a folder with Folder, run the program in it with Start or Spawn, and read the outcome
// with Summary. The usual proof is ExpectSameRun, which sets a run done in one go beside one that
// was stopped and resumed with the same arguments.
struct ResumeTest : TempDirTest {
    // An installation folder of its own for each run, so that the pond, the
    // classic logs and the session files of one run cannot reach another.
    static std::string Folder(const std::string& name)
    {
        fs::create_directories(name + "/DataDir");
        return name;
    }
    static std::map<std::string, std::string> Summary(const std::string& run)
    {
        std::map<std::string, std::string> fields;
        // ASSERT cannot be used in a function that returns a value. After a failure the map comes
        // back as far as it was filled, and looking up a missing key with [] gives an empty text.
        EXPECT_TRUE(ReadFlatJson(ReadFileBytes(run + "/summary.json"), fields)) << run;
        return fields;
    }
    // The runner in `folder`, its record in folder/run.
    static ProcessResult Start(const std::string& folder, const std::string& arguments,
                               int64_t stopAfter = -1)
    {
        // Written in front of the command, the variable holds for that one process and does not
        // leak into later runs. The default of -1 leaves it out.
        const std::string stop =
            stopAfter >= 0 ? "ZOETROPICA_STOP_AFTER=" + std::to_string(stopAfter) + " " : "";
        return RunCommand(stop + ZOE_HEADLESS + " --dir " + folder + " --quiet --out " + folder +
                          "/run " + arguments);
    }
    // The runner in `folder` as a process of its own, not waited for.
    static pid_t Spawn(const std::string& folder, const std::string& arguments)
    {
        // With exec the shell is replaced by the runner, so the pid that comes back is the
        // runner's own. Otherwise a signal could hit the shell alone, and waitpid would report the
        // shell's end instead.
        const std::string command = std::string("exec ") + ZOE_HEADLESS + " --dir " + folder +
                                    " --quiet --out " + folder + "/run " + arguments +
                                    " > /dev/null 2>&1";
        const pid_t pid = fork();
        // Code after execl is reached when it fails. The child then leaves with _exit, which skips
        // the exit handlers and output buffers it shares in copy with the test program.
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // Everything a run leaves but its times: the record's files, the
    // summary's figures and the data folder's files (pond, logs, sessions).
    static void ExpectSameRun(const std::string& straight, const std::string& continued)
    {
        // The contents are compared inside EXPECT_TRUE so that a failure names the file and does
        // not print two whole files.
        for (const char* file : {"world.lif", "stats.csv", "params.txt", "seed.txt", "lineage.csv",
                                 "species.csv", "animals.json"})
            EXPECT_TRUE(ReadFileBytes(straight + "/run/" + file) == ReadFileBytes(continued + "/run/" + file))
                << file << " of " << continued;
        std::map<std::string, std::string> a = Summary(straight + "/run");
        std::map<std::string, std::string> b = Summary(continued + "/run");
        // Times, and the folder each run was started in.
        for (const char* key : {"seconds", "rounds_per_s", "ns_per_animal_round", "started",
                                "ended_at", "command", "pond"})
            a.erase(key), b.erase(key);
        // Whatever was not erased has to agree, including how the run ended and its count of
        // rounds.
        EXPECT_EQ(a, b) << continued;
        for (const fs::directory_entry& entry : fs::directory_iterator(straight + "/DataDir")) {
            const std::string name = entry.path().filename().string();
            if (name == "ErrorLog.txt")
                continue;
            EXPECT_TRUE(ReadFileBytes(entry.path()) == ReadFileBytes(continued + "/DataDir/" + name))
                << name << " of " << continued;
        }
        // The directory is needed for resuming, so it must be gone once the rounds are done.
        EXPECT_FALSE(fs::exists(continued + "/run/" + kCheckpointDir)) << "a finished run keeps none";
    }
};

// These texts are built from one another at start-up in the order they stand here: kSessions reads
// kSmallWorld, and kDyingWorld reads kDyingWorldWithPond. Moving one above its source would read a
// string not yet built.
const std::string kSmallWorld = SmallWorldSettings();
// Three animals: the world dies out every few hundred rounds, and with the
// pond on every new world exchanges an animal with it.
const std::string kDyingWorldWithPond =
    "--set WorldSizeX=500 --set WorldSizeY=500 --set NumEnergySources=2 --set StartNumPlants=100 "
    "--set PlantHeadStart=50 --set StartNumAnimals=3 --set StartNumCorpses=5 --set StartNumBlocks=3";
// With import and export both 0 the world still dies out, but its restarts leave the pond alone.
const std::string kDyingWorld = kDyingWorldWithPond + " --set ImportAnimals=0 --set ExportAnimals=0";
// Sessions of 700, 1400, 2800 rounds with the classic log on; the third one
// concludes the experiment before the rounds are done.
const std::string kSessions = kSmallWorld +
                              " --set CreateLogFile=1 --set SessionMaxTimesteps=700 "
                              "--set NumSessions=2 --set WorldName=Sess";

TEST_F(ResumeTest, AContinuedRunIsTheRunNeverStopped)
{
    // A cut is the round after which the run is stopped; an empty list is filled in below. In the
    // sessions case the cuts lie around the ends of the first session (700) and of the second (700
    // + 1400 = 2100).
    struct Case {
        const char* what;
        std::string arguments;
        std::vector<int64_t> cuts;
    };
    // Cuts about the last extinction restart before round 3000 where none
    // are given.
    std::vector<Case> cases = {
        {"mid-session, with the pond", kSmallWorld + " --rounds 5000 --seed 11", {1, 999, 1000, 2345, 4999}},
        {"at and after session ends, to the conclusion", kSessions + " --rounds 9000 --seed 3",
         {350, 699, 700, 701, 2100, 2101, 4000}},
        {"after extinction restarts", kDyingWorld + " --rounds 4000 --seed 5", {}},
        {"after extinction restarts that exchange with the pond",
         kDyingWorldWithPond + " --rounds 4000 --seed 6", {}},
    };
    // Runs each case without cuts once to round 3000 to find out where its world started anew.
    // This works because the seed is fixed: the full runs later restart in the same round.
    for (Case& c : cases) {
        if (!c.cuts.empty())
            continue;
        const std::string probe = Folder("probe");
        const ProcessResult stopped = Start(probe, c.arguments, 3000);
        ASSERT_EQ(stopped.status, kExitInterrupted) << stopped.output;
        std::map<std::string, std::string> s = Summary(probe + "/run");
        // If the world had not died out, the timestep would still count from the first start and
        // the cuts would test nothing of a restart.
        ASSERT_GT(std::stoi(s["extinction_restarts"]), 0) << c.what << ": meant to die out";
        // The last restart made a world at round 0 in the round the
        // summary's timestep counts back to.
        const int64_t restart = 3000 - std::stoll(s["timestep"]);
        // With a timestep of 180 at round 3000, say, the restart was at 2820 and the cuts are
        // 2819, 2820 and 2821. The last cut leaves a single round to do.
        c.cuts = {restart - 1, restart, restart + 1, 3999};
        // The next case without cuts uses the same folder name and must find it empty, pond
        // included.
        fs::remove_all(probe);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string straight = Folder("straight");
        // One run in one go serves as the measure for each cut of the case.
        const ProcessResult whole = Start(straight, c.arguments);
        ASSERT_EQ(whole.status, 0) << whole.output;
        for (const int64_t cut : c.cuts) {
            SCOPED_TRACE("cut after round " + std::to_string(cut));
            const std::string continued = Folder("cut" + std::to_string(cut));
            const ProcessResult stopped = Start(continued, c.arguments, cut);
            ASSERT_EQ(stopped.status, kExitInterrupted) << stopped.output;
            EXPECT_EQ(Summary(continued + "/run")["ended"], "interrupted");
            // The stop has to fall exactly on the round asked for, or the cuts would miss the
            // edges they were chosen for.
            EXPECT_EQ(Summary(continued + "/run")["rounds"], std::to_string(cut));
            // Neither seed nor settings are given again, so the runner must take them from the
            // folder.
            const ProcessResult resumed = RunHeadless("--resume " + continued + "/run");
            ASSERT_EQ(resumed.status, 0) << resumed.output;
            ExpectSameRun(straight, continued);
            // Both extinction cases cut at 3999 and so share a folder name; files left by the
            // first would get into the second.
            fs::remove_all(continued);
        }
        fs::remove_all(straight);
    }
}

TEST_F(ResumeTest, StoppedTwiceAndCheckpointedOnTheWayItStillEndsTheSame)
{
    // The stops at 1500 and 4100 are no multiples of 700, so the run must save its state at the
    // stop itself and not lean on the periodic checkpoints.
    const std::string arguments = kSmallWorld + " --rounds 6000 --seed 21 --checkpoint-every 700";
    ASSERT_EQ(Start(Folder("straight"), arguments).status, 0);
    const std::string continued = Folder("twice");
    ASSERT_EQ(Start(continued, arguments, 1500).status, kExitInterrupted);
    // The second piece stops too; the third ends the run.
    ASSERT_EQ(RunCommand("ZOETROPICA_STOP_AFTER=4100 " + std::string(ZOE_HEADLESS) + " --resume " +
                         continued + "/run")
                  .status,
              kExitInterrupted);
    // The stop is counted from the start of the run: the second piece goes from 1500 to 4100 and
    // does not add 4100 rounds.
    EXPECT_EQ(Summary(continued + "/run")["rounds"], "4100");
    const ProcessResult last = RunHeadless("--resume " + continued + "/run --quiet");
    ASSERT_EQ(last.status, 0) << last.output;
    ExpectSameRun("straight", continued);

    // Resuming a finished run is no error: it reports how the run ended and exits with 0.
    const ProcessResult again = RunHeadless("--resume " + continued + "/run");
    EXPECT_EQ(again.status, 0) << again.output;
    EXPECT_NE(again.output.find("finished (ended: rounds_done); nothing to continue"),
              std::string::npos)
        << again.output;
}

TEST_F(ResumeTest, KilledAtAnyMomentTheFolderStillContinues)
{
    // Checkpoints close together, so that kills land in the middle of
    // writing one, and far apart, so that the world dies out and starts anew
    // between the last checkpoint and the kill.
    const std::string arguments = kDyingWorld + " --rounds 6000 --seed 8";
    ASSERT_EQ(Start(Folder("straight"), arguments).status, 0);
    // The fixed seed repeats the same waits, but where a kill lands still depends on the speed of
    // the machine.
    std::mt19937 random(12345);
    int continued = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const std::string folder = Folder("killed" + std::to_string(attempt));
        // Even attempts save every 20 rounds, odd ones every 1000.
        const char* every = attempt % 2 == 0 ? " --checkpoint-every 20" : " --checkpoint-every 1000";
        const pid_t pid = Spawn(folder, arguments + every);
        // Once the first checkpoint is there, a moment later.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Before the first checkpoint there would be nothing to resume from. The deadline keeps a
        // runner that fails to start from hanging the test.
        while (!fs::exists(folder + "/run/checkpoint/state.bin") &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Up to 0.6 seconds more, which spreads the kills over the run.
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, 600000)(random)));
        // SIGKILL cannot be caught, so the runner gets no chance to save; what it wrote earlier
        // has to be enough.
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting also makes sure that the process is gone before the folder is resumed.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFEXITED(status))
            continue; // it finished before the kill
        ASSERT_TRUE(WIFSIGNALED(status));
        const ProcessResult resumed = RunHeadless("--resume " + folder + "/run --quiet");
        ASSERT_EQ(resumed.status, 0) << resumed.output;
        ExpectSameRun("straight", folder);
        ++continued;
    }
    // Attempts that finished early are skipped without a check, so at least one real kill must
    // have happened for the test to mean something.
    EXPECT_GT(continued, 0) << "every run finished before its kill";
}

TEST_F(ResumeTest, AfterEachExchangeWithThePondACheckpointAgreesWithIt)
{
    // Killed a round after a restart that exchanged with the pond, the run
    // has its checkpoint from the exchange, not an older one from before it
    // that would meet the pond with the export already in it.
    const std::string arguments = kDyingWorldWithPond + " --rounds 4000 --seed 6 --checkpoint-every 250";
    ASSERT_EQ(Start(Folder("straight"), arguments).status, 0);
    const std::string probe = Folder("probe");
    ASSERT_EQ(Start(probe, arguments, 3000).status, kExitInterrupted);
    std::map<std::string, std::string> s = Summary(probe + "/run");
    ASSERT_GT(std::stoi(s["pond_exports"]), 0) << "the world was meant to die out";
    const int64_t restart = 3000 - std::stoll(s["timestep"]);
    // For a restart at 2820, say, the periodic checkpoint before it is from 2750, ahead of the
    // exchange. At 2750 itself the periodic one would hide a missing save.
    ASSERT_NE(restart % 250, 0) << "a restart on a periodic checkpoint shows nothing";

    const std::string killed = Folder("killed");
    const ProcessResult run = RunCommand("ZOETROPICA_KILL_AFTER=" + std::to_string(restart + 1) + " " +
                                         ZOE_HEADLESS + " --dir " + killed + " --quiet --out " +
                                         killed + "/run " + arguments);
    // A shell reports death by signal as 128 plus its number, and SIGKILL is 9.
    ASSERT_EQ(run.status, 137) << run.output;
    // Shows that the kill came without a regular end, so the resumed run has just the checkpoint
    // to go by.
    ASSERT_FALSE(fs::exists(killed + "/run/summary.json"));
    const ProcessResult resumed = RunHeadless("--resume " + killed + "/run");
    ASSERT_EQ(resumed.status, 0) << resumed.output;
    ExpectSameRun("straight", killed);
}

TEST_F(ResumeTest, ADamagedOrMissingCheckpointIsRefusedWithItsReason)
{
    const std::string folder = Folder("f");
    ASSERT_EQ(Start(folder, kSmallWorld + " --rounds 3000 --seed 2", 1200).status, kExitInterrupted);
    const std::string path = folder + "/run/checkpoint/state.bin";
    const std::string good = ReadFileBytes(path);
    ASSERT_GT(good.size(), 100u);
    std::string flipped = good;
    // One bit changes while length and header stay as they were, so the damage can be found by
    // checking the contents alone.
    flipped[flipped.size() / 2] ^= 0x10;
    std::string version = good;
    // The message must name version 9 and not speak of damage, so the version has to be looked at
    // before the contents are checked.
    version[8] = 9;
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {good.substr(0, good.size() - 1000), "cut short"},
        {flipped, "damaged"},
        {"not a checkpoint at all", "not a checkpoint"},
        {version, "format version 9; this program reads version 1"},
        {"", "not a checkpoint"},
    };
    for (const auto& c : cases) {
        // Each case writes the file anew from its own bytes, so one kind of damage does not add to
        // the next.
        WriteFileBytes(path, c.bytes);
        const ProcessResult run = RunHeadless("--resume " + folder + "/run");
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        // The message has to give the path too, so that the user knows which file is meant.
        EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
    }
    fs::remove(path);
    const ProcessResult missing = RunHeadless("--resume " + folder + "/run");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("no checkpoint"), std::string::npos) << missing.output;
    // What was there is untouched by the refusals.
    EXPECT_EQ(Summary(folder + "/run")["ended"], "interrupted");

    // New settings beside --resume would make it another run than the one saved, so they are
    // refused and not ignored.
    const ProcessResult mixed = RunHeadless("--resume " + folder + "/run --rounds 5");
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.output.find("only --quiet"), std::string::npos) << mixed.output;
}

TEST_F(ResumeTest, EachStopSignalEndsTheRunWithACheckpointAndItsOwnStatus)
{
    // The signal number goes into the folder name, so each of the three runs starts in a folder of
    // its own.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string folder = Folder("s" + std::to_string(signal));
        const pid_t pid =
            Spawn(folder, kSmallWorld + " --rounds 100000000 --seed 4 --checkpoint-every 0");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Two lines in the unfinished table show that the run is under way before it is signalled.
        // The count of 100000000 rounds keeps it from ending by itself.
        while (Lines(ReadFileBytes(folder + "/run/stats.csv.part")).size() < 2 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(fs::exists(folder + "/run/checkpoint")) << "none before the signal with 0";
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The runner must catch the signal, save and exit by itself; dying of the signal would
        // fail here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted);
        std::map<std::string, std::string> s = Summary(folder + "/run");
        EXPECT_EQ(s["ended"], "interrupted");
        EXPECT_EQ(s["exit_status"], std::to_string(kExitInterrupted));
        EXPECT_TRUE(fs::exists(folder + "/run/checkpoint/state.bin"));
        EXPECT_TRUE(fs::exists(folder + "/run/checkpoint/world.lif"));
    }
}

TEST_F(ResumeTest, AFolderARunnerWorksInIsRefusedToASecondOne)
{
    const std::string folder = Folder("busy");
    const std::string run = folder + "/run";
    // Leaves a checkpoint at round 1000 with nearly all rounds still to do, so the resumed runner
    // is busy for as long as the test needs it.
    ASSERT_EQ(Start(folder, kSmallWorld + " --rounds 100000000 --seed 6", 1000).status, kExitInterrupted);
    // Going on for a long while, as a resumed run that has far to go.
    const pid_t pid = fork();
    // Spawn would begin a new run with --out, so the resuming runner is started by hand here,
    // again with exec so that the pid is its own.
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c",
              (std::string("exec ") + ZOE_HEADLESS + " --resume " + run + " > /dev/null 2>&1").c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(run + "/stats.csv.part") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Both ways into the folder are tried, resuming the run and starting a new one there. The
    // message gives the absolute path although the argument was relative.
    for (const std::string& second : {"--resume " + run, "--dir " + folder + " --out " + run + " --rounds 5"}) {
        const ProcessResult refused = RunHeadless(second);
        EXPECT_EQ(refused.status, 2) << second;
        EXPECT_NE(refused.output.find("'" + fs::absolute(run).string() +
                                      "' is in use by another runner (it holds runner.lock there)"),
                  std::string::npos)
            << second << ": " << refused.output;
    }
    // A stop signal lets the first runner save and close, which the checks below need: a damaged
    // folder would show in its status or its summary.
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted) << "the first went on undisturbed";
    EXPECT_EQ(Summary(run)["ended"], "interrupted");
    const int64_t stoppedAt = std::stoll(Summary(run)["rounds"]);
    // Ten rounds past the last stop are enough to show that the lock is gone, and they keep the
    // run from heading for its far end.
    const ProcessResult free = RunCommand("ZOETROPICA_STOP_AFTER=" + std::to_string(stoppedAt + 10) + " " +
                                          ZOE_HEADLESS + " --resume " + run);
    EXPECT_EQ(free.status, kExitInterrupted) << "the folder is free once it ended: " << free.output;
}

} // namespace
