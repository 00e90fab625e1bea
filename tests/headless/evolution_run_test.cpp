// The evolution record of runs of the headless runner: real processes in a
// folder of their own, their files read back.
#include "genome_json.h"
#include "headless_process.h"
#include "run_record.h"
#include "temp_dir.h"
#include "world_file.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A CSV file as rows of named cells.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::string& path)
{
    const std::vector<std::string> lines = Lines(ReadFileBytes(path));
    std::vector<std::map<std::string, std::string>> rows;
    if (lines.empty())
        return rows;
    const std::vector<std::string> names = SplitCsvLine(lines[0]);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = SplitCsvLine(lines[i]);
        // The empty cell after a closing comma is added here, so a row whose last value is missing
        // still has as many cells as the header: "7," becomes 7 and an empty cell.
        if (!lines[i].empty() && lines[i].back() == ',')
            cells.emplace_back();
        EXPECT_EQ(cells.size(), names.size()) << path << ": " << lines[i];
        std::map<std::string, std::string>& row = rows.emplace_back();
        // Bounded by both lengths, so a row of the wrong width fails the check above without a
        // read past its end.
        for (size_t c = 0; c < names.size() && c < cells.size(); ++c)
            row[names[c]] = cells[c];
    }
    return rows;
}

int64_t Number(const std::map<std::string, std::string>& row, const char* column)
{
    // Throws on an unknown column and on an empty cell, which fails the test. Columns that may be
    // empty, such as parent and mate_parent, are therefore looked at as text or by origin first.
    return std::stoll(row.at(column));
}

struct EvolutionRunTest : TempDirTest {
    void SetUp() override
    {
        // The base class goes first, because the relative folders below belong in its temporary
        // folder. Two folders keep the compared runs from overwriting each other's worlds and
        // logs.
        TempDirTest::SetUp();
        for (const char* folder : {"a/DataDir", "b/DataDir"})
            std::filesystem::create_directories(folder);
    }
};

TEST_F(EvolutionRunTest, ARecordedRunIsTheSameRunAndItsLineageAddsUp)
{
    // Rich food: the animals breed, eat each other and starve.
    const std::string run = " --new --seed 11 --rounds 15000 --quiet --save End --set CreateLogFile=1 "
                            "--set PlantFoodMult=2000 " +
                            SmallWorldSettings();
    ProcessResult plain = RunHeadless("--dir a" + run);
    ASSERT_EQ(plain.status, 0) << plain.output;
    // The same arguments and seed as the plain run; only the folder and the recording options
    // differ, so any difference in the results comes from recording.
    ProcessResult recorded = RunHeadless("--dir b" + run + " --out b/run --genomes-every 2000");
    ASSERT_EQ(recorded.status, 0) << recorded.output;
    // The record only observes: the same world and statistics log.
    EXPECT_EQ(ReadFileBytes("a/DataDir/End.lif"), ReadFileBytes("b/DataDir/End.lif"));
    const std::string log = ReadFileBytes("a/DataDir/DefaultWorld0.txt");
    // Two empty logs would be equal and prove nothing.
    EXPECT_FALSE(log.empty());
    EXPECT_EQ(log, ReadFileBytes("b/DataDir/DefaultWorld0.txt"));

    const auto lineage = ReadCsv("b/run/lineage.csv");
    const auto stats = ReadCsv("b/run/stats.csv");
    const auto species = ReadCsv("b/run/species.csv");
    ASSERT_FALSE(stats.empty());
    ASSERT_GT(lineage.size(), 100u);
    // The statistics cover the rounds before the last row's.
    const int64_t last = Number(stats.back(), "run_round");
    // Each row counts the births and deaths since the row before, so the sums are set against the
    // lineage's own events up to the same round.
    int64_t births = 0, deaths = 0;
    for (const auto& row : stats) {
        births += Number(row, "NumBirths");
        deaths += Number(row, "NumDeaths");
    }
    // Points into lineage, which is not changed afterwards, so the pointers stay valid. Equal
    // sizes below mean that no id occurs twice.
    std::map<int64_t, const std::map<std::string, std::string>*> byId;
    for (const auto& row : lineage)
        byId[Number(row, "id")] = &row;
    ASSERT_EQ(byId.size(), lineage.size());
    int64_t bornRows = 0, deathRows = 0;
    std::set<int64_t> alive;
    for (const auto& row : lineage) {
        const std::string& death = row.at("death");
        if (row.at("origin") == "born") {
            // Events from the last row's round on are in the lineage but not in the statistics. If
            // that round were 15000, a birth in round 14999 would count and one in 15000 would
            // not.
            bornRows += Number(row, "birth_run_round") < last ? 1 : 0;
            const auto parent = byId.find(Number(row, "parent"));
            ASSERT_NE(parent, byId.end()) << "every parent is a row";
            EXPECT_EQ(Number(row, "generation"), Number(*parent->second, "generation") + 1);
        } else {
            // An animal that was not born in the run has no parent, and its cell is empty rather
            // than zero.
            EXPECT_EQ(row.at("parent"), "");
        }
        if (!row.at("mate_parent").empty()) {
            EXPECT_TRUE(byId.count(Number(row, "mate_parent"))) << "every mate is a row";
        }
        // These three ends are what NumDeaths counts, leaving the world by export among them.
        if (death == "starved" || death == "eaten" || death == "exported")
            deathRows += Number(row, "death_run_round") < last ? 1 : 0;
        if (death == "alive") {
            EXPECT_EQ(row.at("death_round"), "");
            alive.insert(Number(row, "id"));
        }
    }
    EXPECT_EQ(bornRows, births);
    EXPECT_EQ(deathRows, deaths);

    // NumSpecies is the number of the census's rows; every census counts the living.
    std::map<int64_t, int64_t> speciesAt, countedAt;
    for (const auto& row : species) {
        // A census has a row for each species. Three rows of sizes 30, 12 and 5 stand for
        // NumSpecies 3 and NumAnimals 47.
        speciesAt[Number(row, "run_round")] += 1;
        countedAt[Number(row, "run_round")] += Number(row, "size");
    }
    for (const auto& row : stats) {
        // The map gives 0 for a round without species rows, which is right for a world without
        // animals and a mismatch for a census that was left out.
        EXPECT_EQ(Number(row, "NumSpecies"), speciesAt[Number(row, "run_round")]);
        EXPECT_EQ(countedAt[Number(row, "run_round")], Number(row, "NumAnimals"));
    }

    // animals.json holds the living with their lineage ids; so do the
    // genome files of every 2000 rounds.
    GenomeFile animals;
    ASSERT_EQ(ParseGenomeJson(ReadFileBytes("b/run/animals.json"), animals), "");
    std::set<int64_t> ids;
    for (const GenomeAnimal& g : animals.animals)
        ids.insert(g.id);
    // Equal sets, so neither a dead animal in the file nor a living one left out gets through.
    EXPECT_EQ(ids, alive);
    // Both are multiples of 2000 within the 15000 rounds, one early and one late; the file name
    // carries the round without padding.
    for (const char* round : {"2000", "14000"}) {
        GenomeFile file;
        EXPECT_EQ(ParseGenomeJson(ReadFileBytes(std::string("b/run/genomes/round-") + round + ".json"), file), "");
        EXPECT_FALSE(file.animals.empty());
    }
}

TEST_F(EvolutionRunTest, AWorldsAnimalsGoToAGenomeFileAndBackToTheSameWorld)
{
    const std::string world = " --new --seed 3 --rounds 400 --quiet --set LeaveCorpses=0 "
                              "--set StartNumCorpses=0 --save W " +
                              SmallWorldSettings();
    ASSERT_EQ(RunHeadless("--dir a" + world).status, 0);
    // A loaded world, saved: the form the loader gives every world.
    ASSERT_EQ(RunHeadless("--dir a --world W --rounds 0 --quiet --save W1").status, 0);
    const ProcessResult exported = RunHeadless("--dir a --world W1 --export-animals w1.json");
    ASSERT_EQ(exported.status, 0) << exported.output;

    // The same world without its animals, and the animals brought back.
    const std::string bytes = ReadFileBytes("a/DataDir/W1.lif");
    WorldImage image;
    ASSERT_EQ(DecodeWorld(std::vector<uint8_t>(bytes.begin(), bytes.end()), image), "");
    // Keeps the round trip from passing on an almost empty world, and makes sure of the three
    // animals the pond below takes.
    ASSERT_GT(image.animals.size(), 10u);
    // Copied before the image is emptied: the count in the import message and the pond's slots are
    // taken from it.
    const std::vector<StoredAnimal> animals = image.animals;
    image.animals.clear();
    const std::vector<uint8_t> empty = EncodeWorldImage(image);
    WriteFileBytes("a/DataDir/Empty.lif", std::string(empty.begin(), empty.end()));
    // With no rounds run, nothing but the import stands between the loaded world and the saved
    // one, so the files can be compared byte for byte.
    const ProcessResult imported =
        RunHeadless("--dir a --world Empty --import-animals w1.json --rounds 0 --quiet --save W2");
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_NE(imported.output.find("imported " + std::to_string(animals.size()) + " animals"),
              std::string::npos)
        << imported.output;
    // Equality of the whole file means the JSON carried the animals' stored values without loss
    // and brought them back in their order.
    EXPECT_EQ(ReadFileBytes("a/DataDir/W2.lif"), bytes);

    // A pond's slots.
    std::string pond(4, '\0');
    // The pond starts with a four-byte count, lowest byte first, so a 3 in the first byte
    // announces three slots.
    pond[0] = 3;
    for (size_t i = 0; i < 3; ++i) {
        // The entry has its full size before the writer gets a pointer into it, and bytes the
        // encoder does not write stay zero.
        std::string entry(kAnimalEntryBytes, '\0');
        ByteWriter out{reinterpret_cast<uint8_t*>(entry.data())};
        EncodeAnimalEntry(animals[i], out);
        pond += entry;
    }
    WriteFileBytes("p.pnd", pond);
    ASSERT_EQ(RunHeadless("--pond p.pnd --export-animals p.json").status, 0);
    GenomeFile file;
    ASSERT_EQ(ParseGenomeJson(ReadFileBytes("p.json"), file), "");
    ASSERT_EQ(file.animals.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(file.animals[i].stored.animal.animalId, animals[i].animal.animalId);

    // Damaged files and wrong combinations are refused, and nothing is written.
    WriteFileBytes("bad.json", ReadFileBytes("w1.json").substr(0, 5000));
    // The count still says three while just 96 bytes follow it, so count and length disagree.
    WriteFileBytes("bad.pnd", pond.substr(0, 100));
    struct Case { std::string arguments, message; };
    const Case cases[] = {
        {"--dir a --world W1 --import-animals bad.json --rounds 1 --quiet --save X", "refused genome file"},
        {"--dir a --world W1 --import-animals none.json --rounds 1 --quiet --save X", "cannot read the genome file"},
        {"--pond bad.pnd --export-animals x.json", "does not fit"},
        {"--pond p.pnd --world W --export-animals x.json", "one world"},
        {"--export-animals x.json", "one world"},
        {"--pond p.pnd", "give --export-animals"},
        {"--dir a --world W --export-animals x.json --rounds 5", "runs no rounds"},
        {"--dir a --new --genomes-every 10 --rounds 5", "give --out"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunHeadless(c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n" << result.output;
    }
    // The refused commands name X and x.json as their outputs, so one look after the loop covers
    // them together.
    EXPECT_FALSE(std::filesystem::exists("a/DataDir/X.lif"));
    EXPECT_FALSE(std::filesystem::exists("x.json"));
}

} // namespace
