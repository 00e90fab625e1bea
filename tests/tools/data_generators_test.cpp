// The data generators: the same bytes on every run (and the same as the
// installed tree the build made), and pictures that tile where they repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "pictures.h"
#include "temp_dir.h"
#include "texts.h"
#include "write_models.h"

namespace fs = std::filesystem;

namespace {

// Relative path -> contents of every file under root.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadFileBytes(entry.path());
    return files;
}

fs::path Dist() {
    const char* dir = std::getenv("ZOE_DIST_DIR");
    return dir ? fs::path(dir) : fs::path("dist");
}

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

class DataGenerators : public TempDirTest {};

TEST_F(DataGenerators, AFreshRunGivesTheBytesOfTheBuildsRun) {
    // The build's generator programs made the installed tree; making it again
    // here must give every file byte for byte.
    std::string error;
    ASSERT_TRUE(WriteModelTree(Dir(), &error)) << error;
    ASSERT_TRUE(WritePictures(Dir(), kFont, &error)) << error;
    ASSERT_TRUE(WriteTexts(Dir(), &error)) << error;
    std::map<std::string, std::string> fresh = Tree(Dir());
    ASSERT_GT(fresh.size(), 130u);
    for (const auto& [name, bytes] : fresh) EXPECT_TRUE(ReadFileBytes(Dist() / name) == bytes) << name << " differs";
}

TEST_F(DataGenerators, WritingIntoAnUnwritablePlaceFailsWithAReason) {
    WriteFileBytes(Dir() / "file", "x");
    std::string error;
    EXPECT_FALSE(WriteModelTree(Dir() / "file", &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(WriteTexts(Dir() / "file", &error));
    EXPECT_FALSE(error.empty());
}

TEST(DataPictures, TheGroundTilesWithoutASeam) {
    // The sand repeats across the world: the step from the last column to
    // the first must look like any step between neighbouring columns.
    Canvas sand = PaintSand();
    auto step = [&](int x0, int y0, int x1, int y1) {
        Rgb a = sand.Get(x0, y0), b = sand.Get(x1, y1);
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    int w = sand.width, h = sand.height;
    double seamX = 0, insideX = 0, seamY = 0, insideY = 0;
    for (int i = 0; i < h; ++i) {
        seamX += step(w - 1, i, 0, i);
        insideX += step(w / 2 - 1, i, w / 2, i);
        seamY += step(i, h - 1, i, 0);
        insideY += step(i, h / 2 - 1, i, h / 2);
    }
    EXPECT_LT(seamX, 1.5 * insideX);
    EXPECT_LT(seamY, 1.5 * insideY);
}

TEST(DataPictures, PanelsFadeOutAtTheirEdges) {
    // The interface panels sit over the scene: transparent at the border,
    // mostly opaque in the middle.
    for (const Canvas& panel : {PaintMenu(), PaintMapWindow(), PaintTopOfWindow(), PaintWindow()}) {
        EXPECT_LT(panel.Alpha(0, panel.height - 1), 0.05);
        EXPECT_GT(panel.Alpha(panel.width / 2, panel.height / 3), 0.6);
    }
}
