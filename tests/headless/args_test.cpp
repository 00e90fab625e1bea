/*
 * Checks, without starting a process, how the headless runner turns text into options and results
 * into text: the arguments, the summary line, a stats.csv row and summary.json. The parser answers
 * with an error line, empty on success, so the tests compare that answer before they read the
 * options. Rows and JSON are also passed back through SplitCsvLine and ReadFlatJson, which ties
 * each written form to its reader. Expected figures are literals worked out by hand, so a changed
 * format or formula shows up as a text difference.
 */
#include "run_record.h"
#include "runner.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Puts a program name in front, since argv[0] is not an option, and returns the parser's error
// line. The vector is taken by value, so the insert leaves the caller's list as it was.
std::string Parse(std::vector<const char*> args, HeadlessOptions& options)
{
    args.insert(args.begin(), "zoetropica-headless");
    return ParseHeadlessArgs(static_cast<int>(args.size()), args.data(), options);
}

TEST(HeadlessArgs, EveryOptionIsTaken)
{
    HeadlessOptions o;
    // 4294967295 is the greatest seed 32 bits hold; the table of bad arguments refuses the number
    // after it.
    ASSERT_EQ(Parse({"--dir", "/tmp/x", "--world", "Lake", "--rounds", "20000", "--seed", "4294967295",
                     "--save", "After", "--quiet"},
                    o),
              "");
    EXPECT_EQ(o.dir, "/tmp/x");
    EXPECT_EQ(o.start, HeadlessStart::Load);
    EXPECT_EQ(o.world, "Lake");
    EXPECT_EQ(o.rounds, 20000);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.save, "After");
    EXPECT_TRUE(o.quiet);

    // The same object is parsed into again. It still holds Load, 20000 and the seed from above, so
    // these checks pass only if the parser resets the options first.
    ASSERT_EQ(Parse({}, o), "");
    EXPECT_EQ(o.start, HeadlessStart::AsProgram);
    EXPECT_FALSE(o.rounds.has_value());
    EXPECT_FALSE(o.seed.has_value());
    // Zero rounds is a valid request and differs from no --rounds at all, which is why the field
    // is an optional.
    ASSERT_EQ(Parse({"--new", "--rounds", "0"}, o), "");
    EXPECT_EQ(o.start, HeadlessStart::New);
    EXPECT_EQ(o.rounds, 0);
    ASSERT_EQ(Parse({"--help"}, o), "");
    EXPECT_TRUE(o.help);
    ASSERT_EQ(Parse({"--version", "--no-pond"}, o), "");
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.noPond);
    EXPECT_FALSE(o.pondEvery.has_value());
    ASSERT_EQ(Parse({"--pond-every", "500"}, o), "");
    EXPECT_EQ(o.pondEvery, 500);
}

TEST(HeadlessArgs, BadArgumentsGiveOneClearLine)
{
    // says is a fragment of the expected message, so the words around it may change without
    // touching the table.
    struct Case { std::vector<const char*> args; const char* says; };
    // --new and --world are given in both orders, so the refusal cannot depend on which comes
    // first. Names holding a slash, a backslash or a colon are refused, so a name cannot lead out
    // of its folder.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--rounds"}, "--rounds needs"},
        {{"--rounds", "-5"}, "--rounds needs"},
        {{"--rounds", "12x"}, "--rounds needs"},
        {{"--seed", "4294967296"}, "--seed needs"},
        {{"--new", "--world", "A"}, "exclude each other"},
        {{"--world", "A", "--new"}, "exclude each other"},
        {{"--world", "../etc/passwd"}, "refused world name"},
        {{"--world", "sub/dir"}, "refused world name"},
        {{"--save", "..\\up"}, "refused save name"},
        {{"--save", "C:name"}, "refused save name"},
        {{"--dir"}, "--dir needs"},
        {{"--pond-every", "0"}, "--pond-every needs"},
        {{"--pond-every"}, "--pond-every needs"},
        {{"--no-pond", "--pond-every", "5"}, "exclude each other"},
        {{"--checkpoint-every", "-1", "--out", "r"}, "--checkpoint-every needs"},
        {{"--checkpoint-every", "100"}, "give --out DIR too"},
        {{"--resume"}, "--resume needs"},
        {{"--resume", "r", "--seed", "3"}, "only --quiet"},
    };
    for (const Case& c : cases) {
        HeadlessOptions o;
        const std::string line = Parse(c.args, o);
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(HeadlessArgs, SummaryLineHasItsExactForm)
{
    // 20000 rounds in 4 s are 5000 a second; 5000000 animal rounds over 20000 rounds are 250
    // animals on average; 4 s over 5000000 animal rounds are 800 ns each.
    EXPECT_EQ(FormatSummary(20000, 4.0, 5000000),
              "summary: rounds=20000 seconds=4.000 rounds_per_s=5000.0 mean_animals=250.0 "
              "ns_per_animal_round=800.0");
    // Seconds, rounds and animal rounds are all divisors here, and each is zero: the figures must
    // come out as 0.0, not as nan or inf.
    EXPECT_EQ(FormatSummary(0, 0.0, 0),
              "summary: rounds=0 seconds=0.000 rounds_per_s=0.0 mean_animals=0.0 "
              "ns_per_animal_round=0.0");
}

// A row of stats.csv leaves empty what the log shows as "no value" and
// what it computes from one; everything else is the log's value.
TEST(StatsCsv, EmptyCellsWhereTheLogHasNoValueOrAFigureMadeFromOne)
{
    // The row made from this: 150 + 30 + 20 = 200 animals, coverage 40000 / 100 = 400, 400 / 200 =
    // 2 per animal, normalised life span 3000 / 2 = 1500, efficiency 60 / 50 = 1.2 and normalised
    // 1.2 / 2 = 0.6.
    StatsSample full{};
    full.timestep = 5000;
    full.herbivores = 150;
    full.carnivores = 30;
    full.omnivores = 20;
    full.plants = 5000;
    full.plantBiomass = 40000; // coverage 400, 2 per animal
    full.speciesDiversity = 3.5f;
    full.lifeSpan = 3000.0f;
    full.births = 12;
    full.deaths = 10;
    full.energySpent = 50.0f;
    full.energyGained = 60.0f;
    full.meanNodes = 4.25f;
    full.meanConnections = 12.5f;

    StatsSample noDeaths = full; // the log: LSpan ESpent EGained -1, Eff 1, NrmLSpan -0.5, NrmEff 0.5
    // -1 marks "no value" in a sample. The three cells go empty, and so do the normalised life
    // span and both efficiencies computed from them.
    noDeaths.lifeSpan = noDeaths.energySpent = noDeaths.energyGained = -1.0f;
    noDeaths.deaths = 0;
    // Life span and energy stay, since an animal died, and 20 / 40 still gives an efficiency of
    // 0.5. What is taken per living animal goes empty.
    StatsSample noAnimals{}; // the log: TSQ 0, PlntPerA -1, NumNodes 0, NumCons 0
    noAnimals.timestep = 7000;
    noAnimals.plants = 10;
    noAnimals.plantBiomass = 1000;
    noAnimals.lifeSpan = 2000.0f;
    noAnimals.energySpent = 40.0f;
    noAnimals.energyGained = 20.0f;
    noAnimals.deaths = 1;
    StatsSample noCoverage = full; // plants per animal 0: nothing to normalise by
    // 50 / 100 is 0 in whole numbers, so coverage and plants per animal print as zero. The two
    // normalised cells go empty, while the plain efficiency of 1.2 stays.
    noCoverage.plantBiomass = 50;
    StatsSample nothingSpent = full; // Eff would divide by 0
    nothingSpent.energySpent = 0.0f;

    struct Case { const char* what; StatsSample sample; const char* row; };
    const Case cases[] = {
        {"every value", full,
         "2,5000,61000,200,150,30,20,5000,400,3.5000,2.0000,3000.0000,12,10,1500.0000,50.0000,60.0000,"
         "1.2000,0.6000,4.2500,12.5000\n"},
        {"no deaths", noDeaths, "2,5000,61000,200,150,30,20,5000,400,3.5000,2.0000,,12,0,,,,,,4.2500,12.5000\n"},
        {"no animals", noAnimals, "2,7000,61000,0,0,0,0,10,10,,,2000.0000,0,1,,40.0000,20.0000,0.5000,,,\n"},
        {"no coverage", noCoverage,
         "2,5000,61000,200,150,30,20,5000,0,3.5000,0.0000,3000.0000,12,10,,50.0000,60.0000,1.2000,,4.2500,"
         "12.5000\n"},
        {"nothing spent", nothingSpent,
         "2,5000,61000,200,150,30,20,5000,400,3.5000,2.0000,3000.0000,12,10,1500.0000,0.0000,60.0000,,,"
         "4.2500,12.5000\n"},
    };
    for (const Case& c : cases) {
        // The census's species count closes the row.
        const std::string row = StatsCsvRow(c.sample, 2, 61000, 7);
        // The table's rows end in a newline, so the species count 7 is put in just before it,
        // making 21 cells into 22.
        EXPECT_EQ(row, std::string(c.row).insert(std::string(c.row).size() - 1, ",7")) << c.what;
        // The newline is cut off first so that it does not become part of the last cell. The
        // species count is filled even for the row without animals, whose three cells before it
        // are empty, so no row here ends in a comma.
        EXPECT_EQ(SplitCsvLine(row.substr(0, row.size() - 1)).size(), 22u) << c.what << ": the last cell counts";
    }
}

// summary.json reads back to what was written, whatever its texts hold;
// anything but a flat object of strings, numbers, true, false and null is
// refused.
TEST(SummaryJson, ReadsBackWhatItWroteAndRefusesAllButAFlatObject)
{
    RunSummary summary;
    // Quotes, a backslash, a newline, a tab, a bare control byte and a two-byte UTF-8 letter: what
    // JSON has to escape, and what must pass through unharmed.
    summary.command = "zoetropica-headless --save \"a\\b\"\n\t\x01 \xc3\xa9";
    summary.seconds = 4.0;
    std::map<std::string, std::string> fields;
    ASSERT_TRUE(ReadFlatJson(FormatSummaryJson(summary), fields));
    EXPECT_EQ(fields["command"], summary.command);
    EXPECT_EQ(fields["seconds"], "4.000") << "numbers as written";
    EXPECT_EQ(fields["pond"], "null");

    // The map still holds the fields of the summary, so a successful read has to clear it first.
    ASSERT_TRUE(ReadFlatJson("{}", fields));
    EXPECT_TRUE(fields.empty());
    ASSERT_TRUE(ReadFlatJson(" {\"a\": \"\\u00e9\\/\", \"b\":-1.5e3,\"c\" : false}\r\n", fields));
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"a", "\xc3\xa9/"}, {"b", "-1.5e3"}, {"c", "false"}}));

    // Near misses, one fault each. A name given twice is refused rather than letting one value
    // win, and so are text after the object and a raw control byte inside a string.
    for (const char* refused : {"", "{", "[]", "{\"a\": 1,}", "{\"a\" 1}", "{\"a\": [1]}", "{\"a\": {}}",
                                "{\"a\": abc}", "{\"a\": 1} x", "{\"a\": 1, \"a\": 2}", "{\"a\": \"\\q\"}",
                                "{\"a\": \"\\u12\"}", "{\"a\": \"open}", "{\"a\": \"\x01\"}"})
        EXPECT_FALSE(ReadFlatJson(refused, fields)) << refused;
}

} // namespace
