// The data generators: the same bytes on every run (and the same as the
// installed tree the build made), and pictures that tile where they repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "pictures.h"
#include "shapes.h"
#include "skin.h"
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

TEST(DataPictures, LitSidesOfAModelMapToBrighterTexels) {
    // Textures replace the colour unlit, so the light is in the picture: a
    // ball's top must land on brighter texels than its underside, with both
    // the shaded rows and the tiles.
    Canvas picture(64, 64);
    Skin skin{64, 64, Region{0, 0, 64, 64}};
    auto texel = [&](const Vertex& v) {
        Rgb c = picture.Get(static_cast<int>(v.u * 64), static_cast<int>((1 - v.v) * 64));
        return c.r + c.g + c.b;
    };
    auto topAndBottom = [&](const Mesh& ball, double& top, double& bottom) {
        double high = -1e9, low = 1e9;
        for (const Vertex& v : ball.vertices) {
            if (v.position.y > high) high = v.position.y, top = texel(v);
            if (v.position.y < low) low = v.position.y, bottom = texel(v);
        }
    };
    double top = 0, bottom = 0;
    PaintShaded(picture, skin.region, [](double, double) { return Rgb{0.8, 0.6, 0.4}; });
    Mesh smooth = Ellipsoid({0, 0, 0}, {1, 1, 1}, 6, 8);
    MapShaded(smooth, skin);
    topAndBottom(smooth, top, bottom);
    EXPECT_GT(top, 1.5 * bottom);

    PaintShadedTiles(picture, skin.region, 4, 4, [](double, double) { return Rgb{0.8, 0.6, 0.4}; });
    Mesh facets = Icosphere(1).ToMesh(false);
    MapShadedTiles(facets, skin, 4, 4, 1.0);
    topAndBottom(facets, top, bottom);
    EXPECT_GT(top, 1.5 * bottom);
}
