// The headless runner as scripts use it: a real process in a folder of its own.
#include "build_info.h"
#include "byte_codec.h"
#include "headless_process.h"
#include "param_text.h"
#include "run_record.h"
#include "runner.h"
#include "sha256.h"
#include "temp_dir.h"
#include "world_params.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

// Starts the built runner as a child process and judges it from outside, by its exit status, its
// printed text and the files it leaves. Tests mostly lay out a folder with a DataDir, run a
// command there, then compare saves, logs and the run record byte by byte or field by field. Paths
// are relative to the test's own folder, which the child shares unless --dir moves it. Two tests
// start the process themselves, because they need its process id to send a signal while it is at
// work.
extern char** environ;

namespace {

// Shared setup and parsing for the tests. MakeFolder writes the binary defaults that a later --new
// run starts from, so it has to come before the run; Summary and Split turn what the run left into
// values that can be compared.
struct HeadlessRunTest : TempDirTest {
    // A small world as the parameter defaults of a folder.
    void MakeFolder(const std::string& folder, bool log, int32_t sessionRounds, int32_t sessions)
    {
        // Makes the folder itself along with DataDir and accepts either one already existing, so
        // "." works as well as a new name.
        std::filesystem::create_directories(folder + "/DataDir");
        WorldParams p;
        // Gives the fields not set below a defined value, since the whole struct is encoded.
        SetCompiledInDefaults(p);
        p.WorldSizeX = p.WorldSizeY = 500;
        p.NumEnergySources = 3;
        p.StartNumPlants = 300;
        p.PlantHeadStart = 200;
        p.StartNumAnimals = 60;
        p.StartNumCorpses = 50;
        p.StartNumBlocks = 10;
        p.CreateLogFile = log ? 1 : 0;
        // The base length of a session: with 2500 here, session 0 ends at round 2500 and session 1
        // runs twice as long. With 0 and a session count above 0, sessions end at once; with both
        // 0, the tests run thousands of rounds on --rounds alone.
        p.SessionMaxTimesteps = sessionRounds;
        p.NumSessions = sessions;
        // The name becomes the stem of the session files, which is why the tests look for Run0.txt
        // and Run0.lif.
        std::strcpy(p.WorldName, "Run");
        // The encoder writes through a bare pointer, so the string must have its full size
        // beforehand.
        std::string bytes(kWorldParamsBytes, '\0');
        EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
        WriteFileBytes(folder + "/DataDir/ParamDefaults.prm", bytes);
    }
    static std::map<std::string, std::string> Summary(const std::string& folder)
    {
        std::map<std::string, std::string> fields;
        // A non-fatal check, because the ASSERT macros cannot be used in a function that returns a
        // value. After a failure the caller goes on with whatever fields were read.
        EXPECT_TRUE(ReadFlatJson(ReadFileBytes(folder + "/summary.json"), fields)) << folder;
        return fields;
    }
    static std::vector<std::string> Split(const std::string& line, char by)
    {
        std::vector<std::string> cells;
        std::istringstream in(line);
        std::string cell;
        // Two ways of splitting. For a blank, >> skips runs of white space and a closing CR, so "
        // 1   20\r" gives "1" and "20". For other separators getline keeps inner empty cells,
        // "1,,3" giving three, but yields none after a closing separator: "1,2," gives two.
        while (by == ' ' ? static_cast<bool>(in >> cell) : static_cast<bool>(std::getline(in, cell, by)))
            cells.push_back(cell);
        return cells;
    }
};

// Used with regex_match, so the whole last line must have this form, with exactly three decimals
// for the seconds and one for the other fractions.
const std::regex kSummary(R"(summary: rounds=\d+ seconds=\d+\.\d{3} rounds_per_s=\d+\.\d mean_animals=\d+\.\d ns_per_animal_round=\d+\.\d)");

TEST_F(HeadlessRunTest, SameSeedGivesByteIdenticalWorldsAndLogs)
{
    for (const char* folder : {"a", "b"}) {
        // Sessions of 100000 rounds are far longer than the 2500 run, so no session ends inside it
        // and the log stays in Run0.txt.
        MakeFolder(folder, true, 100000, 3);
        const ProcessResult run = RunHeadless(std::string("--dir ") + folder +
                                    " --new --rounds 2500 --seed 42 --save End --quiet");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(std::regex_match(LastLine(run.output), kSummary)) << run.output;
        // The blank after the number keeps 25000 from passing as 2500.
        EXPECT_NE(LastLine(run.output).find("rounds=2500 "), std::string::npos);
    }
    for (const char* file : {"DataDir/End.lif", "DataDir/Run0.txt"}) {
        const std::string a = ReadFileBytes(std::string("a/") + file);
        // Two missing or empty files would also compare equal, so emptiness is ruled out first.
        EXPECT_FALSE(a.empty()) << file;
        // Compared inside EXPECT_TRUE so that a difference does not print whole binary files.
        EXPECT_TRUE(a == ReadFileBytes(std::string("b/") + file)) << file;
    }
    // Two statistics lines below the header: rounds 1000 and 2000.
    const std::string log = ReadFileBytes("a/DataDir/Run0.txt");
    // One header and 2500 / 1000 = 2 full periods make three line ends; the last 500 rounds add no
    // line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    // The first column counts thousands of rounds, so round 1000 shows as 1. The CR and LF before
    // it tie the number to the start of a line.
    EXPECT_NE(log.find("\r\n       1 "), std::string::npos);
    EXPECT_NE(log.find("\r\n       2 "), std::string::npos);
}

TEST_F(HeadlessRunTest, SessionsEndEveryRoundUntilTheExperimentConcludes)
{
    MakeFolder(".", true, 0, 2);
    // No --rounds here: the run has to end by itself when the last session is over.
    const ProcessResult run = RunHeadless("--new --seed 3");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::regex_match(LastLine(run.output), kSummary)) << run.output;
    const std::string log = ReadFileBytes("ErrorLog.txt");
    EXPECT_NE(log.find("World reached session Max!"), std::string::npos);
    // Compares the very end of the log, so nothing may follow the phrase, not even a line end.
    EXPECT_EQ(log.substr(log.size() - std::strlen("Experiment Concluded!")), "Experiment Concluded!");
    for (const char* file : {"Run0.lif", "Run1.lif", "Run2.lif", "Run0.txt", "Run1.txt", "Run2.txt"})
        EXPECT_TRUE(std::filesystem::exists(std::string("DataDir/") + file)) << file;
    // Sessions count from 0 and the parameter names the last one: a value of 2 gives sessions 0, 1
    // and 2, and no file numbered 3.
    EXPECT_FALSE(std::filesystem::exists("DataDir/Run3.lif"));
}

TEST_F(HeadlessRunTest, BadArgumentsAndUnreadableWorldsEndWithStatusTwo)
{
    // A valid folder, so that a case fails for its own reason and not for a missing data
    // directory.
    MakeFolder(".", false, 0, 0);
    // The file exists, so "--world Broken" gets as far as its content. "../DataDir/Broken" would
    // lead to the same file, which shows that it is the form of the name that is refused.
    WriteFileBytes("DataDir/Broken.lif", "not a world");
    struct Case { const char* arguments; const char* says; };
    const Case cases[] = {
        {"--bogus", "unknown option"},
        {"--world Missing", "cannot load world 'Missing'"},
        {"--world Broken", "cannot load world 'Broken'"},
        {"--world ../DataDir/Broken", "refused world name"},
        {"--save /tmp/x", "refused save name"},
        {"--dir /nonexistent/folder", "cannot work in"},
        {"--set WorldSizeX=20", "WorldSizeX takes a whole number from 500 to 100000, not '20'"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunHeadless(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // Exactly one line end: the message is a single line, without a help text after it.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    const ProcessResult help = RunHeadless("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--dir", "--new", "--world", "--rounds", "--seed", "--save", "--quiet",
                               "--set", "--params", "--print-params", "--write-defaults", "--out"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

TEST_F(HeadlessRunTest, StatsCsvHoldsTheStatisticsLogRowByRowValueByValue)
{
    // Session 0 ends at round 2500, session 1 (twice as long) runs on.
    MakeFolder(".", true, 2500, 1);
    // Of the 4200 rounds session 0 takes 2500, which leaves 1700 for session 1, enough to reach
    // its round 1000 but not 2000.
    const ProcessResult run = RunHeadless("--new --rounds 4200 --seed 11 --out run --quiet");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string csv = ReadFileBytes("run/stats.csv");
    EXPECT_EQ(csv.find('\r'), std::string::npos) << "LF line ends";
    const std::vector<std::string> rows = Lines(csv);
    // The header, the starting state and four log lines: two from session 0 and two from session
    // 1.
    ASSERT_EQ(rows.size(), 6u) << csv;
    EXPECT_EQ(rows[0], "session,round,run_round,NumAnimals,NumHerb,NumCarn,NumOmnivors,NumPlants,"
                       "PlantCoverage,TSQ,PlntPerA,LSpan,NumBirths,NumDeaths,NrmLSpan,ESpent,"
                       "EGained,Eff,NrmEff,NumNodes,NumCons,NumSpecies");

    // The log lines of both sessions, below their headers, in order.
    std::vector<std::pair<int, std::string>> logLines;
    for (int session : {0, 1}) {
        const std::vector<std::string> lines =
            Lines(ReadFileBytes("DataDir/Run" + std::to_string(session) + ".txt"));
        // Starts at 1 to leave out the header of each log.
        for (size_t i = 1; i < lines.size(); ++i)
            logLines.emplace_back(session, lines[i]);
    }
    // The starting state comes first, then a row for every line.
    EXPECT_EQ(rows[1].rfind("0,0,0,", 0), 0u) << rows[1];
    // Two rows have no log line, the header and the starting state. The fatal check also keeps the
    // index i + 2 below within the rows.
    ASSERT_EQ(logLines.size(), rows.size() - 2);
    // Run rounds go on across sessions while a world's rounds begin again. Session 0 logs its
    // rounds 1000 and 2000; session 1 begins at run round 2500 and logs its rounds 0 and 1000,
    // hence 2500 and 3500.
    const int64_t runRounds[] = {1000, 2000, 2500, 3500};
    // Where the log shows no value or a figure made from one, the cell is
    // empty (the rule itself is StatsCells').
    const std::set<std::string> mayBeEmpty = {"TSQ",    "PlntPerA", "LSpan", "NrmLSpan", "ESpent", "EGained",
                                              "Eff",    "NrmEff",   "NumNodes", "NumCons"};
    const std::vector<std::string> columns = Split(rows[0], ',');
    for (size_t i = 0; i < logLines.size(); ++i) {
        const std::vector<std::string> logged = Split(logLines[i].second, ' ');
        const std::vector<std::string> cells = SplitCsvLine(rows[i + 2]);
        ASSERT_EQ(logged.size(), 19u);
        // The CSV has three leading columns and 19 figures, 22 cells in all. The log has its round
        // and 18 figures, 19 in all; NumSpecies, the last CSV column, has no counterpart there.
        ASSERT_EQ(cells.size(), 22u) << rows[i + 2];
        EXPECT_EQ(cells[0], std::to_string(logLines[i].first));
        // The log holds thousands, the CSV the round itself: a logged 2 must appear as 2000.
        EXPECT_EQ(cells[1], std::to_string(std::stoi(logged[0]) * 1000)) << "the real round";
        EXPECT_EQ(cells[2], std::to_string(runRounds[i]));
        // Log column c is CSV column c + 2: c = 1 is NumAnimals in cell 3 and c = 18 is NumCons in
        // cell 20. Column 0, the round, was compared above.
        for (size_t c = 1; c < logged.size(); ++c) {
            // An empty cell passes only in the listed columns, so a count such as NumAnimals can't
            // go missing unnoticed.
            if (cells[c + 2].empty())
                EXPECT_EQ(mayBeEmpty.count(columns[c + 2]), 1u) << "row " << i + 2 << " " << columns[c + 2];
            else
                EXPECT_EQ(cells[c + 2], logged[c]) << "row " << i + 2 << " column " << c;
        }
    }
}

TEST_F(HeadlessRunTest, APeriodWithoutDeathsLeavesItsFiguresAndWhatIsMadeOfThemEmpty)
{
    // DataDir stays empty here: there is no defaults file, and the parameters that matter come
    // from --set.
    std::filesystem::create_directories("DataDir");
    // Three animals in a small world, with import and export off, make it likely that some
    // 1000-round periods pass without a death.
    const ProcessResult run = RunHeadless("--set WorldSizeX=500 --set WorldSizeY=500 --set StartNumAnimals=3 "
                                          "--set ImportAnimals=0 --set ExportAnimals=0 --rounds 6000 "
                                          "--seed 2 --out run --quiet");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> rows = Lines(ReadFileBytes("run/stats.csv"));
    // One header and seven rows, for rounds 0, 1000 and so on up to 6000.
    ASSERT_EQ(rows.size(), 8u) << "rounds 0 to 6000";
    const std::vector<std::string> columns = SplitCsvLine(rows[0]);
    // Finds a column by its heading, so the checks do not depend on column order. The name must be
    // in the header: for an unknown one the result is columns.size(), one past the last cell.
    const auto at = [&](const char* name) {
        return static_cast<size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
    };
    int quiet = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> cells = SplitCsvLine(rows[i]);
        ASSERT_EQ(cells.size(), columns.size()) << rows[i];
        // Only periods without deaths are of interest; rows with deaths are passed over.
        if (cells[at("NumDeaths")] != "0")
            continue;
        ++quiet;
        // These figures must be empty when nothing died, not "0", which a reader could take for a
        // measured value.
        for (const char* name : {"LSpan", "NrmLSpan", "ESpent", "EGained", "Eff", "NrmEff"})
            EXPECT_EQ(cells[at(name)], "") << rows[i] << " " << name;
        // These do not depend on deaths and must still hold a value in the same row.
        for (const char* name : {"PlntPerA", "NumNodes", "NumCons"})
            EXPECT_NE(cells[at(name)], "") << rows[i] << " " << name;
    }
    // Without this count the test would pass unchecked if deaths occurred in all periods.
    EXPECT_GT(quiet, 0) << "the small world has periods without deaths";
}

TEST_F(HeadlessRunTest, RowsStartAtRoundZeroAndKeepTheirGridAcrossExtinctionRestarts)
{
    // Without food the animals die out again and again; the log is off.
    const std::string dying = " --set StartNumPlants=0 --set NumEnergySources=0 --set PlantHeadStart=0 "
                              "--set LeaveCorpses=0 --set StartNumCorpses=0 --set StartNumAnimals=10 "
                              "--set WorldSizeY=500 --set WorldSizeX=500 --rounds 30000 --seed 1 "
                              "--no-pond --save End --quiet";
    std::filesystem::create_directories("plain/DataDir");
    // The same world runs twice, once without a run record and once with --out, so that the two
    // saves can be compared.
    std::filesystem::create_directories("watched/DataDir");
    ASSERT_EQ(RunHeadless("--dir plain" + dying).status, 0);
    const ProcessResult run = RunHeadless("--dir watched" + dying + " --out watched/run");
    ASSERT_EQ(run.status, 0) << run.output;
    // Confirms that the world did die out; otherwise the checks on restarts below would show
    // nothing.
    EXPECT_NE(Summary("watched/run")["extinction_restarts"], "0");
    const std::string world = ReadFileBytes("plain/DataDir/End.lif");
    ASSERT_FALSE(world.empty());
    EXPECT_TRUE(world == ReadFileBytes("watched/DataDir/End.lif")) << "watching changes nothing";

    const std::vector<std::string> rows = Lines(ReadFileBytes("watched/run/stats.csv"));
    // One header and 31 rows, 30000 / 1000 + 1, since round 0 has a row too.
    ASSERT_EQ(rows.size(), 32u) << "run rounds 0, 1000, ..., 30000";
    bool offTheWorldsGrid = false;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> cells = SplitCsvLine(rows[i]);
        // The third cell is the run's own round, which no restart sets back: row 1 holds 0 and row
        // 31 holds 30000.
        EXPECT_EQ(cells[2], std::to_string(1000 * (i - 1))) << rows[i];
        // The second cell is the world's round. If a world were made anew at run round 7300, the
        // row at run round 8000 would show 700, which is off the thousands. One such row is
        // enough.
        offTheWorldsGrid = offTheWorldsGrid || std::stoi(cells[1]) % 1000 != 0;
    }
    EXPECT_TRUE(offTheWorldsGrid) << "a restarted world counts its own rounds from 0";
    // The first row is the new world as it was made, before its first round.
    EXPECT_EQ(rows[1].rfind("0,0,0,", 0), 0u) << rows[1];
}

TEST_F(HeadlessRunTest, WatchingARunWithTheLogOffChangesNothingInIt)
{
    MakeFolder("a", false, 0, 0);
    MakeFolder("b", false, 0, 0);
    const std::string run = " --new --rounds 3000 --seed 9 --save End --quiet";
    // The run without --out comes first and serves as the measure for the watched one.
    ASSERT_EQ(RunHeadless("--dir a" + run).status, 0);
    const ProcessResult watched = RunHeadless("--dir b" + run + " --out b/run");
    ASSERT_EQ(watched.status, 0) << watched.output;
    const std::string world = ReadFileBytes("a/DataDir/End.lif");
    ASSERT_FALSE(world.empty());
    EXPECT_TRUE(world == ReadFileBytes("b/DataDir/End.lif"));
    // The record keeps its own copy of the final world, equal to the one --save wrote.
    EXPECT_TRUE(world == ReadFileBytes("b/run/world.lif"));

    // The rows of a log that is not written, from round 0 every 1000 rounds,
    // plain numbers or empty cells.
    const std::vector<std::string> rows = Lines(ReadFileBytes("b/run/stats.csv"));
    // One header and the rows for rounds 0, 1000, 2000 and 3000.
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<std::string> cells = Split(rows[i], ',');
        // This is the world's own round, so the check also requires that no restart set it back
        // during the run.
        EXPECT_EQ(cells[1], std::to_string(1000 * (i - 1)));
        // The outer group is optional, so an empty cell passes; otherwise a number needs digits on
        // both sides of a decimal point.
        for (const std::string& cell : cells)
            EXPECT_TRUE(std::regex_match(cell, std::regex(R"((-?\d+(\.\d+)?)?)"))) << cell;
    }
    // The statistics were gathered for the CSV, yet the log that was switched off must still not
    // appear.
    EXPECT_FALSE(std::filesystem::exists("b/DataDir/Run0.txt"));
    EXPECT_EQ(ReadFileBytes("b/run/seed.txt"), "9\n");
    // The parameters used, in the form --params reads.
    WorldParams used;
    // The text is applied on top of a filled struct, so the fields need defined values first. An
    // empty result from ApplyParamsText stands for success, as its text is the error message.
    SetCompiledInDefaults(used);
    ASSERT_EQ(ApplyParamsText(used, ReadFileBytes("b/run/params.txt"), "params.txt"), "");
    EXPECT_EQ(used.WorldSizeX, 500);
    EXPECT_STREQ(used.WorldName, "Run");
    EXPECT_NE(watched.output.find("ended: rounds done after 3000 rounds (seed 9); world in "
                                  "DataDir/End.lif, "),
              std::string::npos)
        << watched.output;
}

TEST_F(HeadlessRunTest, ParametersRoundTripThroughTextAndTheDefaultsFile)
{
    // Printing needs no data directory and leaves nothing behind.
    const ProcessResult printed =
        RunHeadless("--set WorldSizeX=800 --set structmutationrate=0.1 --set WorldName='My Lake' "
                    "--print-params");
    ASSERT_EQ(printed.status, 0) << printed.output;
    // Has to come before lake.txt and DataDir are made below, as these would fill the folder.
    EXPECT_TRUE(std::filesystem::is_empty(Dir()));
    // The line ends on both sides tie the match to a whole line, so 8000 would not pass for 800.
    EXPECT_NE(printed.output.find("\nWorldSizeX = 800\n"), std::string::npos);
    // The command gave this name in small letters; the output must show the parameter's own
    // spelling.
    EXPECT_NE(printed.output.find("\nStructMutationRate = 0.1\n"), std::string::npos);
    EXPECT_NE(printed.output.find("\nWorldName = My Lake\n"), std::string::npos);

    // The printed text is used unchanged as a parameter file, so whatever --print-params writes,
    // --params must be able to read.
    WriteFileBytes("lake.txt", printed.output);
    std::filesystem::create_directory("DataDir");
    const ProcessResult written = RunHeadless("--params lake.txt --write-defaults");
    ASSERT_EQ(written.status, 0) << written.output;
    // The expected bytes are made in this process from the same text, then compared with the file
    // the runner wrote.
    WorldParams expected;
    SetCompiledInDefaults(expected);
    ASSERT_EQ(ApplyParamsText(expected, printed.output, "lake.txt"), "");
    std::string bytes(kWorldParamsBytes, '\0');
    EncodeWorldParams(expected, reinterpret_cast<uint8_t*>(bytes.data()));
    EXPECT_TRUE(ReadFileBytes("DataDir/ParamDefaults.prm") == bytes);

    // The binary defaults, printed again, are the same text.
    const ProcessResult again = RunHeadless("--new --print-params");
    ASSERT_EQ(again.status, 0);
    // Closes the circle from text to binary file and back to text. A value that lost digits on the
    // way would show here.
    EXPECT_EQ(again.output, printed.output);
}

TEST_F(HeadlessRunTest, WhatWouldFailAtTheEndIsRefusedBeforeTheFirstRound)
{
    // From an empty folder: refused, and nothing written there.
    ProcessResult run = RunHeadless("--rounds 10");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("no data directory 'DataDir' in " + Dir().string()), std::string::npos)
        << run.output;
    // A refused run must not leave an error log or a newly made data directory behind.
    EXPECT_TRUE(std::filesystem::is_empty(Dir()));

    MakeFolder(".", false, 0, 0);
    // A folder already has the name of the save file, so the final rename onto it could not
    // succeed.
    std::filesystem::create_directory("DataDir/End.lif");
    // A plain file where --out needs a parent folder: blocker/run cannot be made below it.
    WriteFileBytes("blocker", "a file");
    WriteFileBytes("bad.txt", "WorldSizeX = 800\nWorldSizeY = big\n");
    std::filesystem::create_directory("done");
    // The presence of summary.json is what marks a run folder as finished, even when it holds no
    // fields.
    WriteFileBytes("done/summary.json", "{}");
    // The arguments are a std::string because one case is put together at run time. Its 248
    // letters and ".lif" make 252 bytes, within 255; ".saving" adds 7 and makes 259.
    struct Case { std::string arguments; const char* says; };
    const Case cases[] = {
        {"--set DataDirName=Elsewhere", "no data directory 'Elsewhere'"},
        // NAME.lif fits the file system's 255 bytes, NAME.lif.saving does not.
        {"--save " + std::string(248, 'n'), "the name is too long: its temporary file"},
        {"--save End", "cannot save as DataDir/End.lif"},
        {"--out blocker/run", "cannot make the run folder '"},
        {"--out done", "already holds a finished run"},
        {"--params missing.txt", "cannot read the parameter file '"},
        {"--params bad.txt", "bad.txt:2: WorldSizeY takes a whole number"},
    };
    for (const Case& c : cases) {
        run = RunHeadless(c.arguments + " --rounds 10");
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        // The summary line belongs to a run that took place, so its absence shows that the refusal
        // came first.
        EXPECT_EQ(run.output.find("summary:"), std::string::npos) << "no round ran: " << run.output;
    }
    // The argument was relative, but the message must give the full path, so the user sees which
    // folder was searched.
    EXPECT_NE(RunHeadless("--params missing.txt").output.find(
                  (Dir() / "missing.txt").string()),
              std::string::npos)
        << "the message names the path";
}

TEST_F(HeadlessRunTest, SummaryTellsHowTheRunEnded)
{
    // Rounds done.
    MakeFolder(".", false, 0, 0);
    // No session ends here, so the run's rounds and the world's timestep are both 1500.
    ProcessResult run = RunHeadless("--new --rounds 1500 --seed 2 --out done --quiet");
    ASSERT_EQ(run.status, 0) << run.output;
    std::map<std::string, std::string> s = Summary("done");
    EXPECT_EQ(s["ended"], "rounds_done");
    EXPECT_EQ(s["exit_status"], "0");
    EXPECT_EQ(s["rounds"], "1500");
    EXPECT_EQ(s["timestep"], "1500");
    EXPECT_EQ(s["seed"], "2");
    EXPECT_EQ(s["world"], "world.lif");
    // Uses count because s[field] would insert a missing field as an empty string and hide its
    // absence.
    for (const char* field : {"seconds", "rounds_per_s", "mean_animals", "ns_per_animal_round",
                              "extinction_restarts", "animals", "plants"})
        EXPECT_EQ(s.count(field), 1u) << field;
    // The summary line's figures are the file's.
    EXPECT_NE(LastLine(run.output).find("mean_animals=" + s["mean_animals"] + " "), std::string::npos);

    // The experiment concludes: session 0 runs 1000 rounds, session 1 2000.
    MakeFolder("exp", true, 1000, 1);
    // No --rounds: the end of session 1 ends the run. --save is given as well, to compare its file
    // with the session's own save.
    run = RunHeadless("--dir exp --new --seed 3 --out exp/run --save Final --quiet");
    ASSERT_EQ(run.status, 0) << run.output;
    s = Summary("exp/run");
    EXPECT_EQ(s["ended"], "experiment_concluded");
    // Two sessions ended, numbered 0 and 1, so the last session is 1.
    EXPECT_EQ(s["sessions_ended"], "2");
    EXPECT_EQ(s["session"], "1");
    // The sessions add up to 1000 + 2000 = 3000 rounds, of which the concluding one is not
    // counted.
    EXPECT_EQ(s["rounds"], "2999") << "the concluding round ends before its animals step";
    const std::string last = ReadFileBytes("exp/DataDir/Run1.lif");
    ASSERT_FALSE(last.empty());
    // The session's save, the record's copy and the --save file must all hold the same final
    // world.
    EXPECT_TRUE(last == ReadFileBytes("exp/run/world.lif"));
    EXPECT_TRUE(last == ReadFileBytes("exp/DataDir/Final.lif"));
    // A session's end comes before its round's line: session 0 writes none,
    // session 1 the lines of its rounds 0 and 1000; before them the starting
    // state's row.
    EXPECT_EQ(Lines(ReadFileBytes("exp/run/stats.csv")).size(), 4u);
    EXPECT_NE(run.output.find("ended: experiment concluded after 2999 rounds, session 1 the last"),
              std::string::npos)
        << run.output;

    // Every animal starves again and again: each new world sends one to the pond.
    std::filesystem::create_directories("dying/DataDir");
    run = RunHeadless("--dir dying --set StartNumPlants=0 --set NumEnergySources=0 "
                      "--set PlantHeadStart=0 --set LeaveCorpses=0 --set StartNumCorpses=0 "
                      "--set StartNumAnimals=10 --set WorldSizeY=500 --set WorldSizeX=500 "
                      "--rounds 60000 --seed 1 --out dying/run --quiet");
    ASSERT_EQ(run.status, 0) << run.output;
    s = Summary("dying/run");
    const std::string log = ReadFileBytes("dying/ErrorLog.txt");
    size_t extinctions = 0;
    // Counts the phrase in the error log, going on one character past each find, so the record's
    // figures are checked against a source of their own.
    for (size_t at = log.find("Total Extinction Event!"); at != std::string::npos;
         at = log.find("Total Extinction Event!", at + 1))
        ++extinctions;
    EXPECT_GT(extinctions, 1u);
    EXPECT_EQ(s["extinction_restarts"], std::to_string(extinctions));
    // The folder had no pond at the start, so the exports must match the extinctions one to one.
    EXPECT_EQ(s["pond_exports"], std::to_string(extinctions));
    const std::string pond = ReadFileBytes("dying/DataDir/DefaultPond.pnd");
    // The count read next takes four bytes, so a shorter file has to stop the test here.
    ASSERT_GE(pond.size(), 4u);
    ByteReader slots{reinterpret_cast<const uint8_t*>(pond.data())};
    // The pond file begins with its number of slots as a 32-bit integer, here one for each export.
    EXPECT_EQ(std::to_string(slots.I32()), s["pond_exports"]);
    EXPECT_NE(run.output.find(std::to_string(extinctions) + " extinction restarts"), std::string::npos);
}

TEST_F(HeadlessRunTest, TheRecordSaysWhatRanWhereWhenAndWhichPondItFound)
{
    MakeFolder(".", false, 0, 0);
    WriteFileBytes("DataDir/DefaultPond.pnd", std::string(4, '\0')); // an empty pond
    // The folder name holds a blank, so the shell needs the quotes, and the recorded command must
    // show them too.
    const std::string arguments = "--new --rounds 200 --seed 4 --out 'run one' --quiet";
    const ProcessResult run = RunHeadless(arguments);
    ASSERT_EQ(run.status, 0) << run.output;
    std::map<std::string, std::string> s = Summary("run one");
    EXPECT_EQ(s["version"], BuildVersion());
    EXPECT_EQ(s["commit"], BuildCommit());
    // The runner receives "run one" without quotes and has to put them back, so that the recorded
    // command can be pasted into a shell again.
    EXPECT_EQ(s["command"], std::string(ZOE_HEADLESS) + " " + arguments);
    EXPECT_FALSE(s["host"].empty());
    const std::regex utc(R"(20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    EXPECT_TRUE(std::regex_match(s["started"], utc)) << s["started"];
    EXPECT_TRUE(std::regex_match(s["ended_at"], utc)) << s["ended_at"];
    // Both times have the same fixed-width form, from year down to second, so comparing them as
    // strings compares them in time. They may be equal, since a short run can end within the
    // second it started.
    EXPECT_LE(s["started"], s["ended_at"]);
    // The digest is that of the params.txt beside it, so anyone can work it out again from the
    // folder.
    EXPECT_EQ(s["params_digest"], Sha256Hex(ReadFileBytes("run one/params.txt")));
    EXPECT_EQ(s["pond"], (Dir() / "DataDir/DefaultPond.pnd").string());
    EXPECT_EQ(s["pond_digest"], Sha256Hex(std::string(4, '\0'))) << "the pond as the run found it";

    // No pond file yet: its path, no digest.
    std::filesystem::remove("DataDir/DefaultPond.pnd");
    // A new run folder, because "run one" already holds a finished run and would be refused.
    ASSERT_EQ(RunHeadless("--new --rounds 10 --seed 4 --out fresh --quiet").status, 0);
    s = Summary("fresh");
    EXPECT_EQ(s["pond"], (Dir() / "DataDir/DefaultPond.pnd").string());
    // The path is still given, while the digest is a JSON null, which ReadFlatJson hands over as
    // the text "null".
    EXPECT_EQ(s["pond_digest"], "null");
}

TEST_F(HeadlessRunTest, WithoutAPondASeededRunIsTheSameWhateverPondIsInstalled)
{
    // Worlds that die out again and again import and export at every restart.
    const std::string dying = " --set StartNumPlants=0 --set NumEnergySources=0 --set PlantHeadStart=0 "
                              "--set LeaveCorpses=0 --set StartNumCorpses=0 --set StartNumAnimals=10 "
                              "--set WorldSizeY=500 --set WorldSizeX=500 --rounds 30000 --seed 8 --quiet";
    std::filesystem::create_directories("full/DataDir");
    std::filesystem::create_directories("none/DataDir");
    ASSERT_EQ(RunHeadless("--dir full" + dying).status, 0); // fills full's pond
    // More than the four bytes of the count, so the pond really holds something that could have
    // influenced the run.
    ASSERT_GT(ReadFileBytes("full/DataDir/DefaultPond.pnd").size(), 4u);
    // Kept from before the --no-pond runs, to show at the end that they left the file as it was.
    const std::string pond = ReadFileBytes("full/DataDir/DefaultPond.pnd");
    // The same seed and parameters in a folder with a filled pond and in one without any.
    for (const char* folder : {"full", "none"}) {
        const ProcessResult run = RunHeadless(std::string("--dir ") + folder + dying + " --no-pond --out " +
                                              folder + "/run");
        ASSERT_EQ(run.status, 0) << run.output;
        std::map<std::string, std::string> s = Summary(std::string(folder) + "/run");
        EXPECT_EQ(s["pond"], "null");
        EXPECT_EQ(s["pond_digest"], "null");
        EXPECT_EQ(s["pond_imports"], "0");
        EXPECT_EQ(s["pond_exports"], "0");
        // A restart is where imports and exports would take place, so there must have been some
        // for the zeros above to mean anything.
        EXPECT_NE(s["extinction_restarts"], "0");
    }
    EXPECT_TRUE(ReadFileBytes("full/run/world.lif") == ReadFileBytes("none/run/world.lif"));
    EXPECT_TRUE(ReadFileBytes("full/run/stats.csv") == ReadFileBytes("none/run/stats.csv"));
    EXPECT_TRUE(ReadFileBytes("full/DataDir/DefaultPond.pnd") == pond) << "the pond is not touched";
    EXPECT_FALSE(std::filesystem::exists("none/DataDir/DefaultPond.pnd"));
    // The whole output is compared: one message and nothing else, so no run was started.
    EXPECT_EQ(RunHeadless("--no-pond --pond-every 10").output,
              "zoetropica-headless: --no-pond and --pond-every exclude each other\n");
}

TEST_F(HeadlessRunTest, AWorldBeyondTheAddressSpaceLimitIsRefusedWithTheFigures)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    MakeFolder(".", false, 0, 0);
    // A child under a limit of 600 MB of address space (ulimit -v counts kB).
    const std::string limited = "ulimit -v 600000 && exec " + std::string(ZOE_HEADLESS);
    // A single round is asked for, so the size of the world is the reason for the refusal.
    ProcessResult run = RunCommand(limited + " --set WorldSizeX=30000 --set WorldSizeY=30000 --rounds 1 --quiet");
    EXPECT_EQ(run.status, 2) << run.output;
    // The memory needed is fixed by the world's size, but what the limit leaves varies from one
    // build or system to another, so that number is left open.
    EXPECT_TRUE(std::regex_match(run.output, std::regex(
                    "zoetropica-headless: a world of 30000 x 30000 units needs 885 MB of memory, more "
                    "than the \\d+ MB the address-space limit \\(ulimit -v\\) leaves\n")))
        << run.output;
    EXPECT_FALSE(std::filesystem::exists("ErrorLog.txt")) << "refused before any world was built";
    // A world that fits runs as before under the same limit.
    run = RunCommand(limited + " --rounds 10 --quiet");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(HeadlessRunTest, AnInterruptedRunLeavesACompleteRecordThatSaysSo)
{
    MakeFolder(".", false, 0, 0);
    const std::string runner = ZOE_HEADLESS;
    // Far more rounds than could finish before the signal. The runner is started without a shell,
    // so pid is the runner itself and the signal reaches it directly.
    const char* argv[] = {runner.c_str(), "--new", "--rounds", "100000000", "--seed", "4",
                          "--out", "run", "--quiet", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to a file, to be read once the process has ended.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "output.txt", O_WRONLY | O_CREAT, 0644);
    pid_t pid = 0;
    // posix_spawn returns 0 or an error number and does not use -1. The cast is needed because its
    // signature takes pointers to non-const characters.
    ASSERT_EQ(posix_spawn(&pid, runner.c_str(), &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Stop it once it has written two rows after the starting state's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // While the run goes on, its rows are in the .part file. Four lines are the header, the
    // starting state and rounds 1000 and 2000; the deadline keeps a stuck runner from holding the
    // test forever.
    while (Lines(ReadFileBytes("run/stats.csv.part")).size() < 4 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(std::filesystem::exists("run/summary.json")) << "unfinished while it runs";
    kill(pid, SIGINT);
    int status = 0;
    // Waits for the process to end before the record is read, since its files are completed after
    // the signal.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The runner must catch the signal and exit by itself; a process killed by SIGINT would not
    // satisfy WIFEXITED.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitInterrupted);

    std::map<std::string, std::string> s = Summary("run");
    EXPECT_EQ(s["ended"], "interrupted");
    EXPECT_EQ(s["world"], "world.lif");
    // The row for round 2000 was there before the signal, so fewer rounds than that cannot be
    // right.
    EXPECT_GE(std::stoi(s["rounds"]), 2000);
    // After the end only the file under its final name may remain.
    EXPECT_FALSE(std::filesystem::exists("run/stats.csv.part"));
    EXPECT_GE(Lines(ReadFileBytes("run/stats.csv")).size(), 4u);
    EXPECT_FALSE(ReadFileBytes("run/world.lif").empty());
    const std::string output = ReadFileBytes("output.txt");
    EXPECT_NE(output.find("ended: interrupted after " + s["rounds"] + " rounds"), std::string::npos)
        << output;
}

TEST_F(HeadlessRunTest, TerminatedWhileBuildingALargeWorldItEndsAtOnce)
{
    // Minutes of building: the largest plant head start in a large world.
    std::filesystem::create_directories("DataDir");
    WorldParams p;
    SetCompiledInDefaults(p);
    // A hundred times the area of the 500 x 500 worlds above, so that the signal arrives while the
    // world is still being built.
    p.WorldSizeX = p.WorldSizeY = 5000;
    p.StartNumPlants = 100000;
    p.PlantHeadStart = 10000;
    p.StartNumAnimals = 4000;
    std::string bytes(kWorldParamsBytes, '\0');
    EncodeWorldParams(p, reinterpret_cast<uint8_t*>(bytes.data()));
    WriteFileBytes("DataDir/ParamDefaults.prm", bytes);

    const pid_t pid = fork();
    // The child makes only system calls before it turns into the runner; both output streams go to
    // the same file.
    if (pid == 0) {
        const int out = ::open("output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // The closing null is cast because execl takes a variable argument list, where a bare null
        // might not be passed as a pointer.
        execl(ZOE_HEADLESS, ZOE_HEADLESS, "--new", "--quiet", static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves without running the test program's exit
        // handlers a second time in the child.
        _exit(127);
    }
    // The error log is opened once the runner listens for the signal.
    const auto start = std::chrono::steady_clock::now();
    while (!std::filesystem::exists("ErrorLog.txt") &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A little longer, so that the signal falls into the building and not into the start-up before
    // it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs, which lets the loop watch the
    // clock as well.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(20)) {
            // SIGKILL cannot be caught, so the wait after it comes to an end. The child is reaped
            // before FAIL leaves the test.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "still building 20 s after SIGTERM";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), kExitInterrupted);
    const std::string output = ReadFileBytes("output.txt");
    EXPECT_TRUE(std::regex_match(LastLine(output), kSummary)) << output;
    // No round had begun, yet the summary line is still printed, with a count of 0.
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
    // strace passes on the exit status of the program it traced, so a failure of the runner shows
    // up here too.
    const int status = std::system(command.c_str());
    std::ifstream trace("trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);)
        lines.push_back(line);
    // Skips only if nothing at all was traced. A runner that failed with calls in the trace goes
    // on to the status check below and fails there.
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
    // The whole trace goes into the failure message, as the order of calls cannot be judged
    // without it.
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_NE(fileSynced, 0u) << all;
    // In the example above this asks for 42 > 41, and the next line for 44 > 42. A step that was
    // not seen stays at 0 and fails.
    EXPECT_GT(renamedAt, fileSynced) << all;
    EXPECT_GT(folderSynced, renamedAt) << all;
    EXPECT_TRUE(std::filesystem::exists("DataDir/Kept.lif"));
}

} // namespace
