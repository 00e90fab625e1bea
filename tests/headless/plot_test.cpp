// Pictures of runs' statistics: the reduction over replicates, the grouping
// of a sweep folder, and every picture drawn by gnuplot from a small fixture.
#include "headless_process.h"
#include "plot.h"
#include "run_record.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>

namespace fs = std::filesystem;

namespace {

// A stats.csv of `rows` rows every 1000 rounds; values follow `scale` so
// replicates differ.
std::string Fixture(int rows, double scale)
{
    std::string csv = StatsCsvHeader();
    for (int i = 1; i <= rows; ++i) {
        StatsSample s{};
        s.timestep = 1000 * i;
        s.herbivores = static_cast<int32_t>(scale * (100 + 40 * std::sin(i / 2.0)));
        s.carnivores = static_cast<int32_t>(scale * (10 + i));
        s.omnivores = static_cast<int32_t>(scale * (30 + 10 * std::cos(i / 3.0)));
        s.plants = static_cast<int32_t>(scale * (900 - 20 * i));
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

StatsTable Table(std::vector<std::string> columns, std::vector<std::vector<double>> rows)
{
    return StatsTable{std::move(columns), std::move(rows)};
}

using PlotTest = TempDirTest;

TEST_F(PlotTest, ReplicatesReduceToMeanMinimumAndMaximumAtEachRound)
{
    std::vector<std::string> columns = {"run_round"};
    for (const Picture& picture : Pictures())
        for (const Series& series : picture.series)
            columns.emplace_back(series.column);
    const size_t n = columns.size() - 1;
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
    ASSERT_EQ(ReduceTables(tables, reduced), "");
    EXPECT_EQ(reduced.runs, 3u);
    ASSERT_EQ(reduced.byRound.size(), 2u);
    for (const Band& band : reduced.byRound.at(1000)) {
        EXPECT_DOUBLE_EQ(band.mean, 40);
        EXPECT_DOUBLE_EQ(band.min, 10);
        EXPECT_DOUBLE_EQ(band.max, 70);
    }
    for (const Band& band : reduced.byRound.at(2000)) {
        EXPECT_DOUBLE_EQ(band.mean, 35);
        EXPECT_DOUBLE_EQ(band.min, 20);
        EXPECT_DOUBLE_EQ(band.max, 50);
    }
    const std::string data = FormatPlotData(reduced);
    EXPECT_NE(data.find("\n1000 40 10 70 40 10 70"), std::string::npos) << data;

    columns.erase(columns.begin() + 1);
    EXPECT_NE(ReduceTables({Table(columns, {})}, reduced).find("a table without the column"),
              std::string::npos);
}

TEST_F(PlotTest, ASweepFolderIsDrawnByGridPoint)
{
    for (const char* task : {"0000-A=1-rep0", "0001-A=1-rep1", "0002-A=2-rep0", "0003-A=2-rep1-isl0"}) {
        fs::create_directories(fs::path("sweep") / task);
        WriteFileBytes(fs::path("sweep") / task / "stats.csv", Fixture(3, 1));
    }
    fs::create_directories("sweep/0004-A=3-rep0"); // not run yet: no stats.csv
    std::vector<PlotGroup> groups;
    ASSERT_EQ(GatherGroups({"sweep"}, groups), "");
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "A=1");
    EXPECT_EQ(groups[0].tables.size(), 2u);
    EXPECT_EQ(groups[1].name, "A=2");
    EXPECT_EQ(groups[1].tables.size(), 2u);

    fs::create_directories("run");
    WriteFileBytes("run/stats.csv", Fixture(3, 1));
    ASSERT_EQ(GatherGroups({"run", "sweep/0000-A=1-rep0/stats.csv"}, groups), "");
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "");
    EXPECT_EQ(groups[0].tables, (std::vector<fs::path>{"run/stats.csv", "sweep/0000-A=1-rep0/stats.csv"}));

    fs::create_directories("empty");
    EXPECT_NE(GatherGroups({"sweep", "run"}, groups).find("give one sweep folder"), std::string::npos);
    EXPECT_NE(GatherGroups({"empty"}, groups).find("holds no stats.csv"), std::string::npos);
    EXPECT_NE(GatherGroups({"nowhere"}, groups).find("cannot read nowhere"), std::string::npos);
}

// A picture of the asked size that is not blank: a good share of pixels
// differ from the white ground, and each series' colour shows.
void ExpectDrawn(const fs::path& png, int width, int height, const std::vector<const char*>& colours)
{
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << png;
    EXPECT_EQ(w, width) << png;
    EXPECT_EQ(h, height) << png;
    size_t inked = 0;
    std::vector<size_t> seen(colours.size(), 0);
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = pixels + 3 * i;
        if (p[0] < 240 || p[1] < 240 || p[2] < 240)
            ++inked;
        for (size_t c = 0; c < colours.size(); ++c) {
            const unsigned rgb = static_cast<unsigned>(std::stoul(colours[c] + 1, nullptr, 16));
            const int want[3] = {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 255),
                                 static_cast<int>(rgb & 255)};
            if (std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) < 30)
                ++seen[c];
        }
    }
    stbi_image_free(pixels);
    EXPECT_GT(inked, static_cast<size_t>(w * h / 50)) << png;
    for (size_t c = 0; c < colours.size(); ++c)
        EXPECT_GT(seen[c], 30u) << png << " shows no " << colours[c];
}

TEST_F(PlotTest, EveryPictureIsDrawnFromAFixture)
{
    fs::create_directories("b");
    WriteFileBytes("a.csv", Fixture(12, 1.0));
    WriteFileBytes("b/stats.csv", Fixture(10, 1.3));
    const ProcessResult run = RunPlot("--size 640x360 -o pictures a.csv b");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const Picture& picture : Pictures()) {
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
    ASSERT_EQ(RunPlot("-o sweep sweep").status, 0);
    ExpectDrawn("sweep/PlantFoodMult=300-nets.png", 960, 540, {"#6a3d9a"});
}

TEST_F(PlotTest, InputsThatCannotBeDrawnAreRefused)
{
    WriteFileBytes("header-only.csv", StatsCsvHeader());
    WriteFileBytes("broken.csv", StatsCsvHeader() + "0,1000,1000,x\n");
    struct Case { const char* arguments; const char* says; };
    const Case cases[] = {
        {"nowhere.csv", "cannot read nowhere.csv"},
        {"header-only.csv", "no statistics rows yet"},
        {"broken.csv", "broken.csv:2: 4 values under 22 columns"},
        {"--size 10x10 header-only.csv", "--size needs"},
        {"", "nothing to draw"},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunPlot(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
}

} // namespace
