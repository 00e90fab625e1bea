// The headless programs and hostile files: endless inputs, and a full disk
// (a small tmpfs mounted for the test; the tests run as root here and in CI,
// elsewhere those skip and say why).
#include "full_disk.h"
#include "headless_process.h"
#include "run_record.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Eight slots and the four-byte count take 59108 bytes, nine would take 66496: more than the 65536
// of a 64k disk.
constexpr int64_t kPondSlotBytes = 7388;

int32_t PondCount(const std::string& bytes)
{
    // Stays -1 for a file too short to hold a count, which cannot be mistaken for an empty pond.
    int32_t count = -1;
    if (bytes.size() >= 4)
        std::memcpy(&count, bytes.data(), 4);
    return count;
}

TEST_F(FullDiskTest, APondThatFillsTheDiskStaysWholeAndCountsOnlyWhatItHolds)
{
    // MountDisk returns an empty text on success and otherwise the reason, which becomes the skip
    // message.
    const std::string refused = MountDisk("64k");
    if (!refused.empty())
        GTEST_SKIP() << refused;
    // Only the pond is on the small disk: room for eight slots and part of a
    // ninth, while the run offers it an animal every five rounds.
    fs::create_directories("DataDir");
    // The run opens its usual path while the bytes land on the small disk. The record and the
    // error log stay in the test's folder, where there is room for them.
    fs::create_symlink(Disk() / "DefaultPond.pnd", "DataDir/DefaultPond.pnd");
    // 150 rounds with an offer every 5 make about thirty offers, well over the eight slots that
    // fit.
    const ProcessResult run = RunHeadless("--new " + SmallWorldSettings() +
                                          " --set ImportAnimals=1 --set ExportAnimals=1 "
                                          "--rounds 150 --pond-every 5 --seed 4 --out run --quiet");
    // A full pond is logged but does not fail the run.
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string pond = ReadFileBytes(Disk() / "DefaultPond.pnd");
    const int32_t count = PondCount(pond);
    EXPECT_EQ(count, 8);
    // The part of a ninth slot that did fit has to be cut off again, or the length would no longer
    // match the count.
    EXPECT_EQ(static_cast<int64_t>(pond.size()), 4 + kPondSlotBytes * count)
        << "the pond is its count's slots, nothing more";
    std::map<std::string, std::string> summary;
    ASSERT_TRUE(ReadFlatJson(ReadFileBytes("run/summary.json"), summary));
    EXPECT_EQ(summary["pond_exports"], std::to_string(count)) << "only the stored animals left";
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("couldn't write to pond file"), std::string::npos);
}

TEST_F(FullDiskTest, AFailedWriteKeepsThePreviousFileAndIsReported)
{
    const std::string refused = MountDisk("8m");
    if (!refused.empty())
        GTEST_SKIP() << refused;
    const std::string dir = " --dir " + Disk().string() + " ";
    const std::string world = "--new " + SmallWorldSettings() + " --no-pond --seed 2 ";
    fs::create_directories(Disk() / "DataDir");
    // Both files have to exist before the disk is filled, because the cases below compare against
    // them.
    ASSERT_EQ(RunHeadless(dir + world + "--write-defaults").status, 0);
    const ProcessResult first = RunHeadless(dir + world + "--rounds 20 --save W --quiet");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::string before[] = {ReadFileBytes(Disk() / "DataDir/W.lif"),
                                  ReadFileBytes(Disk() / "DataDir/ParamDefaults.prm")};
    FillDisk();

    struct Case {
        const char* what;
        std::string arguments;
        const char* reason; // in the output
    };
    // Four ways to need room on the full disk: a world, the defaults, and records with and without
    // checkpoints. 61 animals instead of 60 make the new defaults differ from the old, so a
    // replaced file would show.
    const Case cases[] = {
        {"the world saved at the end", world + "--rounds 20 --save W --quiet", "W.lif"},
        {"the defaults", world + "--set StartNumAnimals=61 --write-defaults", "ParamDefaults.prm"},
        {"a run record", world + "--rounds 20 --out " + (Disk() / "second").string() + " --quiet", "second"},
        {"a run record with checkpoints",
         world + "--rounds 20 --checkpoint-every 5 --out " + (Disk() / "third").string() + " --quiet", "third"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunHeadless(dir + c.arguments);
        EXPECT_NE(run.status, 0) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << c.what << ": " << run.output;
        EXPECT_EQ(ReadFileBytes(Disk() / "DataDir/W.lif"), before[0]) << c.what;
        EXPECT_EQ(ReadFileBytes(Disk() / "DataDir/ParamDefaults.prm"), before[1]) << c.what;
        // A .saving file left behind would take up room on a disk that has none, so a failed write
        // has to remove its own.
        for (const auto& entry : fs::recursive_directory_iterator(Disk()))
            EXPECT_NE(entry.path().extension(), ".saving") << c.what << ": " << entry.path();
    }
    EXPECT_FALSE(fs::exists(Disk() / "second/summary.json")) << "no record claims a finished run";
}

TEST_F(FullDiskTest, AStatisticsLogThatFillsTheDiskHoldsOnlyWholeLines)
{
    const std::string refused = MountDisk("8k");
    if (!refused.empty())
        GTEST_SKIP() << refused;
    // Only the classic log is on the small disk: room for some fifty of its
    // hundred lines (a world without animals, which never starts again).
    fs::create_directories("DataDir");
    // The link sends just the log to the small disk, so a failure to write anything else cannot be
    // the cause of what is checked.
    fs::create_symlink(Disk() / "Log0.txt", "DataDir/Log0.txt");
    const ProcessResult run = RunHeadless("--new " + SmallWorldSettings() +
                                          " --no-pond --set StartNumAnimals=0 --set CreateLogFile=1 --set WorldName=Log "
                                          "--rounds 100000 --seed 4 --quiet");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string log = ReadFileBytes(Disk() / "Log0.txt");
    const std::vector<std::string> lines = Lines(log);
    EXPECT_GT(lines.size(), 10u);
    // The complete log would have 101 lines: its hundred and the first one, which the loop below
    // leaves out.
    EXPECT_LT(lines.size(), 101u) << "the disk was to be full before the end";
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n") << "no line cut short";
    for (size_t i = 1; i < lines.size(); ++i) {
        // Reading by blanks also swallows the carriage return that Lines leaves at the end, so it
        // does not count as a twentieth field.
        std::istringstream fields(lines[i]);
        EXPECT_EQ(std::distance(std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()), 19)
            << lines[i];
    }
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("World: couldn't write to the statistics log"), std::string::npos);
}

TEST_F(FullDiskTest, AnExperimentThatWouldFillTheDiskStopsWhileTheDiskKeepsItsReserve)
{
    // Within range, yet a session's world every round without end.
    const std::string refused = MountDisk("72m");
    // 72 MiB less the 64 MiB reserve leaves about 8 MiB for worlds, so the stop comes after some
    // sessions and long before 100000 rounds.
    if (!refused.empty())
        GTEST_SKIP() << refused;
    fs::create_directories(Disk() / "DataDir");
    // The record goes to the test's own folder, not to the small disk, so it does not use up the
    // room being measured.
    const ProcessResult run = RunHeadless(
        "--dir " + Disk().string() + " --new " + SmallWorldSettings() +
        " --no-pond --set CreateLogFile=1 --set SessionMaxTimesteps=0 --set NumSessions=2000000000 "
        "--set WorldName=Fill --rounds 100000 --seed 3 --quiet --out " + (Dir() / "record").string());
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("zoetropica-headless: the experiment stopped: its session's world would "
                              "leave the disk less than the 64 MiB a run keeps free"),
              std::string::npos)
        << run.output;
    std::map<std::string, std::string> summary;
    ASSERT_TRUE(ReadFlatJson(ReadFileBytes("record/summary.json"), summary));
    EXPECT_EQ(summary["ended"], "no_room");
    EXPECT_EQ(summary["exit_status"], "2");
    const int64_t sessions = std::stoll(summary["sessions_ended"]);
    EXPECT_GT(sessions, 0);
    // Sessions count from 0: with three ended, 0, 1 and 2 have their worlds and session 3 is the
    // one that was stopped.
    EXPECT_EQ(summary["session"], std::to_string(sessions)) << "the stopped session is the last";
    // Every session that ended has its world, and the disk its reserve.
    for (int64_t session = 0; session < sessions; ++session)
        EXPECT_TRUE(fs::exists(Disk() / ("DataDir/Fill" + std::to_string(session) + ".lif"))) << session;
    EXPECT_FALSE(fs::exists(Disk() / ("DataDir/Fill" + std::to_string(sessions) + ".lif")));
    // 64 shifted by 20 is 67108864 bytes. The room is checked before a world is written, so the
    // reserve still holds after the stop.
    EXPECT_GE(fs::space(Disk()).available, uintmax_t{64} << 20);
    EXPECT_NE(ReadFileBytes(Disk() / "ErrorLog.txt")
                  .find("World: the experiment stopped before its session's world was saved: the disk holding "
                        "DataDir has "),
              std::string::npos);
}

// Needs no mount, so unlike the full disk tests it also runs without root.
struct EndlessInputTest : TempDirTest {};

TEST_F(EndlessInputTest, InputsNoValidFileCouldBeAreRefusedUnread)
{
    fs::create_directories("DataDir");
    // An ordinary open of a pipe for reading waits until someone writes, and nobody does here. A
    // program that opened it before looking at the file's type would hang the test.
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    ASSERT_EQ(::mkfifo("DataDir/Pipe.lif", 0644), 0);
    // A world whose header is a real world's, made 3 GB long (sparse).
    ASSERT_EQ(RunHeadless("--new " + SmallWorldSettings() + " --no-pond --rounds 1 --save Big --quiet").status, 0);
    // Growing the file leaves a hole, so it takes up hardly any disk. The wide type is needed
    // because 3 << 30 does not fit a 32-bit int.
    fs::resize_file("DataDir/Big.lif", uintmax_t{3} << 30);
    // 2097152 bytes, twice the limit the messages below name.
    WriteFileBytes("long.txt", std::string(size_t{2} << 20, '#'));

    struct Case {
        const char* what;
        // The programs run while the table is being built, so the pipes and files above have to
        // exist before it.
        ProcessResult run;
        const char* reason;
    };
    const Case cases[] = {
        {"endless parameters", RunHeadless("--params /dev/zero --print-params"), "not a regular file"},
        {"parameters from a pipe", RunHeadless("--params pipe --print-params"), "not a regular file"},
        {"parameters too long", RunHeadless("--params long.txt --print-params"), "longer than the 1048576 bytes"},
        {"a world that is a pipe", RunHeadless("--world Pipe --rounds 1"), "not a regular file"},
        {"a world longer than any", RunHeadless("--world Big --rounds 1"), "longer than the"},
        {"an endless sweep file", RunSweep("--count /dev/zero"), "not a regular file"},
        {"a sweep file too long", RunSweep("--count long.txt"), "longer than the 1048576 bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.run.status, 2) << c.what << ": " << c.run.output;
        EXPECT_NE(c.run.output.find(c.reason), std::string::npos) << c.what << ": " << c.run.output;
    }
}

} // namespace
