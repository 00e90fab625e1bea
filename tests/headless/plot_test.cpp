// Pictures of runs' statistics: the reduction over replicates, the grouping
// of a sweep folder, and every picture drawn by gnuplot from a small fixture.
#include "headless_process.h"
#include "plot.h"
#include "record_fixture.h"
#include "run_record.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace fs = std::filesystem;

namespace {

// A stats.csv of `rows` rows every 1000 rounds; values follow `scale` so
// replicates differ.
std::string Fixture(int rows, double scale)
{
    // Row i stands at round 1000 * i. With scale 1 the first row has 119 herbivores (100 + 40 *
    // sin 0.5, cut to a whole number), 11 carnivores and 880 plants. Plants fall by 20 a row, so
    // they stay above zero for rows up to 44; a longer fixture would need another slope.
    std::string csv = StatsCsvHeader();
    for (int i = 1; i <= rows; ++i) {
        // The braces give the fields not set below a defined value, so the rows come out the same
        // on each run.
        StatsSample s{};
        s.timestep = 1000 * i;
        s.herbivores = static_cast<int32_t>(scale * (100 + 40 * std::sin(i / 2.0)));
        s.carnivores = static_cast<int32_t>(scale * (10 + i));
        s.omnivores = static_cast<int32_t>(scale * (30 + 10 * std::cos(i / 3.0)));
        s.plants = static_cast<int32_t>(scale * (900 - 20 * i));
        // Biomass follows the plants after they are scaled and cut to a whole number, so the two
        // curves keep the fixed ratio of 300.
        s.plantBiomass = s.plants * 300;
        s.speciesDiversity = 2.5f;
        s.lifeSpan = 800.0f;
        s.births = static_cast<int32_t>(scale * (50 + 5 * i));
        s.deaths = static_cast<int32_t>(scale * (45 + 6 * i));
        s.energySpent = 40.0f;
        s.energyGained = 45.0f;
        s.meanNodes = static_cast<float>(scale * (4 + 0.1 * i));
        s.meanConnections = static_cast<float>(scale * (10 + 0.5 * i));
        csv += StatsCsvRow(s, 0, 1000 * i, 1);
    }
    return csv;
}

// Both arguments are taken by value and moved on, so a caller can pass its own column list, change
// it later and leave the tables already built untouched.
StatsTable Table(std::vector<std::string> columns, std::vector<std::vector<double>> rows)
{
    return StatsTable{std::move(columns), std::move(rows)};
}

using PlotTest = TempDirTest;

// One Reduced object goes through several calls of ReduceTables with different tables and band
// kinds. The numbers expected after each call hold only if the call replaces what the object held
// before.
TEST_F(PlotTest, ReplicatesReduceToMeanMinimumAndMaximumAtEachRound)
{
    // The columns are taken from the pictures' own series, so a table built here has what
    // ReduceTables asks for, even after a picture gains a series.
    std::vector<std::string> columns = {"run_round"};
    for (const Picture& picture : Pictures())
        for (const Series& series : picture.series)
            columns.emplace_back(series.column);
    const size_t n = columns.size() - 1;
    // Builds a row with the round in front and the same value in the n other columns: row(1000,
    // 10) is 1000, 10, 10 and so on. With equal values across a row, one expected band fits each
    // column.
    const auto row = [&](double round, double value) {
        std::vector<double> r(n, value);
        r.insert(r.begin(), round);
        return r;
    };
    const std::vector<StatsTable> tables = {
        Table(columns, {row(1000, 10), row(2000, 20)}),
        Table(columns, {row(1000, 40), row(2000, 50)}),
        // A shorter run whose world started anew: its later row of the
        // thousand stands for it.
        Table(columns, {row(1000, 99), row(1700, 70)}),
    };
    Reduced reduced;
    // The result is an error text, and an empty one means success. The third table's rows 1000 and
    // 1700 fall in the same thousand, so 70 replaces 99 and round 1000 reduces 10, 40 and 70.
    ASSERT_EQ(ReduceTables(tables, BandKind::Range, reduced), "");
    EXPECT_EQ(reduced.runs, 3u);
    // Two rounds and not three: 1700 gets no entry of its own but goes under 1000.
    ASSERT_EQ(reduced.byRound.size(), 2u);
    for (const Band& band : reduced.byRound.at(1000)) {
        EXPECT_DOUBLE_EQ(band.mean, 40);
        EXPECT_DOUBLE_EQ(band.low, 10);
        EXPECT_DOUBLE_EQ(band.high, 70);
    }
    // The third run has no row here, so the mean is (20 + 50) / 2 = 35 over two runs. Counting the
    // missing run as zero would pull it down to 23.3.
    for (const Band& band : reduced.byRound.at(2000)) {
        EXPECT_DOUBLE_EQ(band.mean, 35);
        EXPECT_DOUBLE_EQ(band.low, 20);
        EXPECT_DOUBLE_EQ(band.high, 50);
    }
    const std::string data = FormatPlotData(reduced);
    // The newline in front ties the match to the start of a line. After the round come mean, low
    // and high of the first column, then the same three of the second.
    EXPECT_NE(data.find("\n1000 40 10 70 40 10 70"), std::string::npos) << data;

    // The 95 % confidence interval of the mean: at 1000 the values 10, 40,
    // 70 (sd 30) give 40 -+ 4.303 * 30 / sqrt(3); at 2000 two runs.
    ASSERT_EQ(ReduceTables(tables, BandKind::Confidence95, reduced), "");
    // The deviations -30, 0 and 30 give a variance of 1800 / 2 = 900, and 4.303 is Student's
    // factor for two degrees of freedom. The half width is about 74.5, so the low end is near
    // -34.5: the interval is not cut off at zero.
    EXPECT_NEAR(reduced.byRound.at(1000)[0].low, 40 - 4.303 * 30 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(reduced.byRound.at(1000)[0].high, 40 + 4.303 * 30 / std::sqrt(3.0), 1e-9);
    // With two runs one degree of freedom is left, hence 12.706. The values 20 and 50 have
    // variance 450, so sqrt(450 / 2) = 15 and the upper end is about 225.6.
    EXPECT_NEAR(reduced.byRound.at(2000)[0].high, 35 + 12.706 * std::sqrt(450.0 / 2), 1e-9);

    // An empty cell (no value) counts in no mean; a round where no run has
    // a value stays empty.
    const double none = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> gap = row(3000, none);
    gap[1] = 5; // NumAnimals
    // At 1000 the second table has no values, so the mean must be 10 from the first table alone.
    // At 3000 there is one row, filled in NumAnimals and empty elsewhere.
    ASSERT_EQ(ReduceTables({Table(columns, {row(1000, 10), gap}), Table(columns, {row(1000, none)})},
                           BandKind::Range, reduced), "");
    // Bands are found by position: the entry at index k of a round belongs to reduced.columns[k].
    // Looking the name up keeps the checks below free of the pictures' order.
    const auto at = [&](const char* column) {
        return static_cast<size_t>(std::find(reduced.columns.begin(), reduced.columns.end(), column) -
                                   reduced.columns.begin());
    };
    EXPECT_DOUBLE_EQ(reduced.byRound.at(1000)[at("NumAnimals")].mean, 10);
    EXPECT_DOUBLE_EQ(reduced.byRound.at(3000)[at("NumAnimals")].mean, 5);
    EXPECT_TRUE(std::isnan(reduced.byRound.at(3000)[at("NumHerb")].mean));

    // The species picture needs the record's columns, the others do not.
    EXPECT_TRUE(Draws(Pictures().back(), reduced));
    // Makes sure that the column removed next is the one the last picture needs; with another
    // series at the end the checks after it would test something else.
    ASSERT_EQ(columns.back(), "MeanGeneration");
    columns.pop_back();
    // A table without rows is enough here, since which pictures can be drawn depends on the
    // columns. The missing MeanGeneration is no error for the reduction, it just rules out the
    // last picture.
    ASSERT_EQ(ReduceTables({Table(columns, {})}, BandKind::Range, reduced), "");
    EXPECT_FALSE(Draws(Pictures().back(), reduced));
    EXPECT_TRUE(Draws(Pictures().front(), reduced));
    // Takes out the first column after run_round, which belongs to a plain statistics picture.
    // Unlike MeanGeneration it is required, so the reduction must return an error.
    columns.erase(columns.begin() + 1);
    EXPECT_NE(ReduceTables({Table(columns, {})}, BandKind::Range, reduced).find("a table without the column"),
              std::string::npos);
}

TEST_F(PlotTest, ASweepFolderIsDrawnByGridPoint)
{
    // Grid points in task order (2 before 10), their replicates together.
    for (const char* task : {"0000-A=2-rep0", "0001-A=2-rep1", "0002-A=10-rep0", "0003-A=10-rep1"}) {
        fs::create_directories(fs::path("sweep") / task);
        WriteFileBytes(fs::path("sweep") / task / "stats.csv", Fixture(3, 1));
    }
    fs::create_directories("sweep/0004-A=30-rep0"); // not run yet: no stats.csv
    std::vector<PlotGroup> groups;
    // The group name is the folder name without the task number in front and the replicate part:
    // 0000-A=2-rep0 and 0001-A=2-rep1 both become A=2. Sorted as text, A=10 would come before A=2.
    ASSERT_EQ(GatherGroups({"sweep"}, groups), "");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "A=2");
    EXPECT_EQ(groups[0].tables.size(), 2u);
    EXPECT_EQ(groups[1].name, "A=10");
    EXPECT_EQ(groups[1].tables.size(), 2u);

    // Islands are parts of one world: each island apart, its replicates
    // together.
    for (const char* task : {"0000-A=1-rep0-isl0", "0000-A=1-rep0-isl1", "0001-A=1-rep1-isl0",
                             "0001-A=1-rep1-isl1", "0002-rep0-isl0"}) {
        fs::create_directories(fs::path("islands") / task);
        WriteFileBytes(fs::path("islands") / task / "stats.csv", Fixture(3, 1));
    }
    // The island part stays in the name while the replicate part goes, so 0000-A=1-rep0-isl1
    // becomes A=1-isl1. The last folder names no setting and is left with isl0 alone. The groups
    // of the earlier call must be gone.
    ASSERT_EQ(GatherGroups({"islands"}, groups), "");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "A=1-isl0");
    EXPECT_EQ(groups[0].tables, (std::vector<fs::path>{"islands/0000-A=1-rep0-isl0/stats.csv",
                                                       "islands/0001-A=1-rep1-isl0/stats.csv"}));
    EXPECT_EQ(groups[1].name, "A=1-isl1");
    EXPECT_EQ(groups[2].name, "isl0");

    fs::create_directories("run");
    WriteFileBytes("run/stats.csv", Fixture(3, 1));
    // Runs named one by one, as a folder or as a file, are replicates of a single group without a
    // name. The folder stands for the stats.csv in it, and the tables keep the order of the
    // arguments.
    ASSERT_EQ(GatherGroups({"run", "sweep/0000-A=2-rep0/stats.csv"}, groups), "");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "");
    EXPECT_EQ(groups[0].tables, (std::vector<fs::path>{"run/stats.csv", "sweep/0000-A=2-rep0/stats.csv"}));

    fs::create_directories("empty");
    // A sweep folder already splits into groups of its own, so it cannot be mixed with single
    // runs.
    EXPECT_NE(GatherGroups({"sweep", "run"}, groups).find("give one sweep folder"), std::string::npos);
    EXPECT_NE(GatherGroups({"empty"}, groups).find("holds no stats.csv"), std::string::npos);
    EXPECT_NE(GatherGroups({"nowhere"}, groups).find("cannot read nowhere"), std::string::npos);
}

// A picture of the asked size that is not blank: a good share of pixels
// differ from the white ground, and each series' colour shows.
void ExpectDrawn(const fs::path& png, int width, int height, const std::vector<const char*>& colours)
{
    int w = 0, h = 0, n = 0;
    // The last argument asks for three bytes a pixel whatever the file stores, so the step of 3 *
    // i below holds even when n reports another channel count.
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    // A failed ASSERT leaves just this helper, before the null pointer is read; the calling test
    // goes on with its next picture.
    ASSERT_NE(pixels, nullptr) << png;
    EXPECT_EQ(w, width) << png;
    EXPECT_EQ(h, height) << png;
    size_t inked = 0;
    std::vector<size_t> seen(colours.size(), 0);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 3 * i;
        // One channel below 240 is enough to count, so pale tints pass for ink while nearly white
        // pixels do not.
        if (p[0] < 240 || p[1] < 240 || p[2] < 240)
            ++inked;
        for (size_t c = 0; c < colours.size(); ++c) {
            // Colours must be written as # and six hex digits; the + 1 steps over the #. For
            // example #6a3d9a gives 106, 61 and 154.
            const unsigned rgb = static_cast<unsigned>(std::stoul(colours[c] + 1, nullptr, 16));
            const int want[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255),
                                 static_cast<int>(rgb & 255)};
            // The three differences are added up and may reach 29, which leaves room for edges
            // blended with the ground. The bytes widen to int before the subtraction, so a
            // negative difference does not wrap.
            if (std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) < 30)
                ++seen[c];
        }
    }
    stbi_image_free(pixels);
    // Two pixels in a hundred: at 640x360 more than 4608 of the 230400 must be inked.
    EXPECT_GT(inked, static_cast<size_t>(w * h / 50)) << png;
    for (size_t c = 0; c < colours.size(); ++c)
        EXPECT_GT(seen[c], 30u) << png << " shows no " << colours[c];
}

TEST_F(PlotTest, EveryPictureIsDrawnFromAFixture)
{
    fs::create_directories("b");
    WriteFileBytes("a.csv", Fixture(12, 1.0));
    WriteFileBytes("b/stats.csv", Fixture(10, 1.3));
    // One input is a file and the other a folder, and they have 12 and 10 rows, so the last two
    // rounds rest on a single run.
    const ProcessResult run = RunPlot("--size 640x360 -o pictures a.csv b");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const Picture& picture : Pictures()) {
        // Pictures made from a run's record need files that are not written here.
        if (picture.fromRecord)
            continue;
        std::vector<const char*> colours;
        for (const Series& series : picture.series)
            colours.push_back(series.colour);
        ExpectDrawn(fs::path("pictures") / picture.file, 640, 360, colours);
        EXPECT_NE(run.output.find(std::string("wrote pictures/") + picture.file), std::string::npos);
    }
    // Only the pictures are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator("pictures"), fs::directory_iterator()), 4);

    // A sweep folder: pictures named after the grid point.
    fs::create_directories("sweep/0000-PlantFoodMult=300-rep0");
    WriteFileBytes("sweep/0000-PlantFoodMult=300-rep0/stats.csv", Fixture(4, 1));
    // The output goes into the very folder that is read. Without --size the pictures come out at
    // 960x540, as the next check expects.
    ASSERT_EQ(RunPlot("-o sweep sweep").status, 0);
    ExpectDrawn("sweep/PlantFoodMult=300-nets.png", 960, 540, {"#6a3d9a"});
    EXPECT_FALSE(fs::exists("sweep/sweep-nets.png")); // one grid point: nothing to set beside it
}

TEST_F(PlotTest, ASweepsGridPointsAndIslandsAreDrawnSideBySide)
{
    // Counts the twelve runs. Two islands share a task, so task / 2 is the task number, 0 to 5;
    // run 7 goes to 0003-A=2-rep1-isl1.
    int task = 0;
    for (const char* point : {"A=1", "A=2", "A=3"})
        for (int replicate = 0; replicate < 2; ++replicate)
            for (int island = 0; island < 2; ++island) {
                const fs::path folder = fs::path("sweep") / ("000" + std::to_string(task / 2) + "-" + point +
                                                            "-rep" + std::to_string(replicate) + "-isl" +
                                                            std::to_string(island));
                fs::create_directories(folder);
                // The counter moves on after the scale is worked out, and the folder name above
                // has used it already. Run 7 gets scale 2.4, so no two runs are alike.
                WriteFileBytes(folder / "stats.csv", Fixture(6, 1 + 0.2 * task++));
            }
    const ProcessResult run = RunPlot("--band ci95 -o pictures sweep");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const Picture& picture : Pictures()) {
        if (picture.fromRecord)
            continue;
        const fs::path png = fs::path("pictures") / (std::string("sweep-") + picture.file);
        // A row of two island panels for each of the three grid points.
        int w = 0, h = 0, n = 0;
        // Reads the size from the file's header without decoding the pixels; a picture that is not
        // there stops the test here.
        ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &n)) << png;
        EXPECT_EQ(w, 960) << png;
        // Height grows with the grid points: 280 pixels a row for three rows and 40 more make 880.
        EXPECT_EQ(h, 3 * 280 + 40) << png;
        std::vector<const char*> colours;
        for (const Series& series : picture.series)
            colours.push_back(series.colour);
        ExpectDrawn(png, w, h, colours);
        // The combined picture comes on top of the ones drawn for single groups, it does not
        // replace them.
        EXPECT_TRUE(fs::exists(fs::path("pictures") / (std::string("A=2-isl1-") + picture.file)));
    }
    EXPECT_NE(run.output.find("wrote pictures/sweep-populations.png"), std::string::npos);
}

// A stats.csv with the record's NumSpecies column, whether or not the
// statistics rows write it themselves.
std::string WithSpeciesColumn(std::string csv)
{
    // Looks at the header line alone, and a table that has the column is returned as it is, since
    // a second one of the same name would be ambiguous.
    if (csv.substr(0, csv.find('\n')).find("NumSpecies") != std::string::npos)
        return csv;
    std::string with;
    size_t start = 0;
    // Goes from newline to newline; start is 0 for the header alone, which gets the name while
    // later lines get the value 3. So "a,b\n1,2\n" becomes "a,b,NumSpecies\n1,2,3\n". The input
    // has to end in a newline, or its last line is lost.
    for (size_t end = csv.find('\n'); end != std::string::npos; end = csv.find('\n', start)) {
        with += csv.substr(start, end - start) + (start == 0 ? ",NumSpecies\n" : ",3\n");
        start = end + 1;
    }
    return with;
}

TEST_F(PlotTest, SpeciesBandsNestInsideTheirParents)
{
    std::vector<SpeciesSpan> species;
    std::vector<SpeciesCount> counts;
    ASSERT_EQ(ParseSpecies(SpeciesCsv(SmallSpecies()), "species.csv", species, &counts), "");
    const std::vector<SpeciesBand> bands = SpeciesBands(species, counts);
    // Parents before daughters, daughters in the order they split off.
    std::vector<int64_t> order;
    for (const SpeciesBand& band : bands)
        order.push_back(band.species);
    EXPECT_EQ(order, (std::vector<int64_t>{0, 2, 4, 3, 1}));
    using Points = std::vector<std::array<double, 3>>;
    // 0 holds its daughters; 2 sits above the lower half of 0's own 30 at
    // 1000; 3 starts as a thin line at 1000 before it is first counted; at
    // 3000, 0 has no animals of its own and 4 sits inside 2.
    EXPECT_EQ(bands[0].points, (Points{{0, 0, 40}, {1000, 0, 45}, {2000, 0, 55}, {3000, 0, 58}}));
    // Each point is round, lower edge, upper edge. At 2000 species 0 has 20 animals of its own: 10
    // lie below, then come the 25 of species 2 (10 to 35), the 10 of species 3 (35 to 45) and the
    // other 10 up to 55.
    EXPECT_EQ(bands[1].points, (Points{{0, 20, 20}, {1000, 15, 30}, {2000, 10, 35}, {3000, 0, 38}}));
    // Species 4 opens at the census before its first count, in the middle of its parent: (10 + 35)
    // / 2 = 22.5. Halves are exact in binary, so comparing with equality is sound.
    EXPECT_EQ(bands[2].points, (Points{{2000, 22.5, 22.5}, {3000, 15, 23}}));
    // The lower edge at 3000 is 38 because species 2 takes up its own 30 and the 8 of its
    // daughter.
    EXPECT_EQ(bands[3].points, (Points{{1000, 30, 30}, {2000, 35, 45}, {3000, 38, 58}}));
    // Species 1 was last counted at 1000 and closes with zero height at the next census, on top of
    // the total of 55.
    EXPECT_EQ(bands[4].points, (Points{{0, 40, 60}, {1000, 45, 50}, {2000, 55, 55}}));
    // Species of their own colours, their neighbours unlike.
    for (size_t i = 1; i < bands.size(); ++i)
        EXPECT_NE(bands[i].colour, bands[i - 1].colour);
}

TEST_F(PlotTest, ARecordedRunGetsItsSpeciesAndLineagePictures)
{
    fs::create_directories("run");
    WriteFileBytes("run/stats.csv", WithSpeciesColumn(Fixture(3, 1)));
    WriteFileBytes("run/species.csv", SpeciesCsv(SmallSpecies()));
    WriteFileBytes("run/lineage.csv", LineageCsv(SmallLineage()));
    const ProcessResult run = RunPlot("--size 640x360 -o pictures run");
    ASSERT_EQ(run.status, 0) << run.output;
    // The four statistics pictures and three from the record: species, species abundance and
    // lineages.
    EXPECT_EQ(std::distance(fs::directory_iterator("pictures"), fs::directory_iterator()), 7);
    ExpectDrawn("pictures/species.png", 640, 360, {"#b03a8a", "#3a6ab0"});
    std::vector<SpeciesSpan> species;
    std::vector<SpeciesCount> counts;
    ASSERT_EQ(ParseSpecies(SpeciesCsv(SmallSpecies()), "species.csv", species, &counts), "");
    // Holds the texts themselves: the bands in the loop are a temporary, and the c_str() pointers
    // passed below must stay valid during the call.
    std::vector<std::string> colours;
    for (const SpeciesBand& band : SpeciesBands(species, counts))
        colours.push_back(band.colour);
    ExpectDrawn("pictures/species-abundance.png", 640, 360,
                {colours[0].c_str(), colours[1].c_str(), colours[3].c_str(), colours[4].c_str()});
    ExpectDrawn("pictures/lineages.png", 640, 360, {"#1f5fbf"});

    // A record of one census: drawn as points, nothing over time, and
    // gnuplot has no range to warn of.
    fs::create_directories("start");
    WriteFileBytes("start/stats.csv", WithSpeciesColumn(Fixture(1, 1)));
    WriteFileBytes("start/species.csv", SpeciesCsv({{1000, 0, -1, 40, 2.0}}));
    WriteFileBytes("start/lineage.csv", LineageCsv(SmallLineage()));
    const ProcessResult start = RunPlot("-o at-start start");
    ASSERT_EQ(start.status, 0) << start.output;
    EXPECT_EQ(start.output.find("Warning"), std::string::npos) << start.output;
    EXPECT_TRUE(fs::exists("at-start/species.png"));
    EXPECT_FALSE(fs::exists("at-start/species-abundance.png"));
    EXPECT_FALSE(fs::exists("at-start/lineages.png"));

    // The mean generation is the species' means weighted by their sizes.
    StatsTable table;
    ASSERT_EQ(ReadStatsTable("run/stats.csv", table), "");
    AddMeanGeneration(counts, table);
    ASSERT_EQ(table.columns.back(), "MeanGeneration");
    // Works out to 110 / 50 = 2.2; a plain mean of the three species would be 2.
    EXPECT_DOUBLE_EQ(table.rows[0].back(), (30 * 2.0 + 5 * 1.0 + 15 * 3.0) / 50); // round 1000
    EXPECT_DOUBLE_EQ(table.rows[2].back(), (30 * 7.0 + 20 * 6.5 + 8 * 8.0) / 58); // round 3000
    AddMeanGeneration({}, table); // no census: no value
    // No value must show as NaN, not as zero and not as the 2.2 left from the call before.
    EXPECT_TRUE(std::isnan(table.rows[0].back()));
}

TEST_F(PlotTest, InputsThatCannotBeDrawnAreRefused)
{
    fs::create_directories("run");
    WriteFileBytes("run/stats.csv", Fixture(3, 1));
    // Species 0 names species 4 as its parent, and the file has no row for 4. The statistics
    // beside it are good, so the refusal must come from this file.
    WriteFileBytes("run/species.csv", SpeciesCsv({{0, 0, 4, 5, 0}}));
    WriteFileBytes("header-only.csv", StatsCsvHeader());
    WriteFileBytes("broken.csv", StatsCsvHeader() + "0,1000,1000,x\n");
    // Rounds no run reaches (1e40 would not even convert to a 64-bit round).
    std::string cells;
    // Nineteen cells follow the three written by hand and fill the 22 columns, so the files below
    // fail on their one bad number and not on the width of the row.
    for (int i = 3; i < 22; ++i)
        cells += ",1";
    WriteFileBytes("far.csv", StatsCsvHeader() + "0,1000,1000" + cells + "\n0,2000,1e40" + cells + "\n");
    WriteFileBytes("before.csv", StatsCsvHeader() + "0,-1000,1000" + cells + "\n");
    WriteFileBytes("half.csv", StatsCsvHeader() + "0.5,1000,1000" + cells + "\n");
    struct Case { const char* arguments; const char* says; };
    const Case cases[] = {
        {"nowhere.csv", "cannot read nowhere.csv"},
        {"header-only.csv", "no statistics rows yet"},
        {"broken.csv", "broken.csv:2: 4 values under 22 columns"},
        {"far.csv", "far.csv:3: run_round '1e40' is not a whole number a run can reach"},
        {"before.csv", "before.csv:2: round '-1000' is not a whole number"},
        {"half.csv", "half.csv:2: session '0.5' is not a whole number"},
        {"--size 10x10 header-only.csv", "--size needs"},
        {"", "nothing to draw"},
        {"--band wide broken.csv", "--band needs range or ci95"},
        {"run", "run/species.csv:2: parent_species 4 is not a species of the file"},
    };
    // Refusals share exit status 2, so the message tells them apart. Two cases pair a bad option
    // with a bad file, and there the complaint must be about the option.
    for (const Case& c : cases) {
        const ProcessResult run = RunPlot(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

} // namespace
