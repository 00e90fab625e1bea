// The viewer tool run as a user runs it: a folder of models in, a PNG
// contact sheet out, one cell per model, the level of detail as asked.
#include "bmp_writer.h"
#include "model_writer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

namespace {

using datakit::Model;

// A box of the given size with the faces named (front, right, top, back,
// left), each textured by the whole picture.
Model Box(int structureId, double w, double h, double d, const std::vector<int>& faces)
{
    Model m;
    m.structureId = structureId;
    m.name = "Box";
    m.textures.push_back({1, "Crate.bmp"});
    const double x = w / 2, z = d / 2;
    m.AddQuad({-x, 0, z}, {x, 0, z}, {x, h, z}, {-x, h, z});     // front
    m.AddQuad({x, 0, z}, {x, 0, -z}, {x, h, -z}, {x, h, z});     // right
    m.AddQuad({-x, h, z}, {x, h, z}, {x, h, -z}, {-x, h, -z});   // top
    m.AddQuad({x, 0, -z}, {-x, 0, -z}, {-x, h, -z}, {x, h, -z}); // back
    m.AddQuad({-x, 0, -z}, {-x, 0, z}, {-x, h, z}, {-x, h, -z}); // left
    Model kept = m;
    kept.positions.clear();
    kept.normals.clear();
    kept.texCoords.clear();
    for (int f : faces) {
        const auto at = [f](const std::vector<double>& v, size_t per) {
            return v.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(f) * per);
        };
        kept.positions.insert(kept.positions.end(), at(m.positions, 18), at(m.positions, 18) + 18);
        kept.normals.insert(kept.normals.end(), at(m.normals, 18), at(m.normals, 18) + 18);
        kept.texCoords.insert(kept.texCoords.end(), at(m.texCoords, 12), at(m.texCoords, 12) + 12);
    }
    return kept;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Background(int x, int y) const
    {
        const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        return p[0] == 102 && p[1] == 102 && p[2] == 191;
    }
    int Drawn(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += !Background(x, y);
        return n;
    }
};

Picture Load(const char* path)
{
    Picture picture;
    int n = 0;
    unsigned char* data = stbi_load(path, &picture.width, &picture.height, &n, 3);
    if (data != nullptr) {
        picture.rgb.assign(data, data + picture.width * picture.height * 3);
        stbi_image_free(data);
    }
    return picture;
}

using ModelViewerTest = TempDirTest;

TEST_F(ModelViewerTest, AFolderBecomesAContactSheetAtTheLevelAsked)
{
    std::filesystem::create_directories("models/textures");
    datakit::Image crate(16, 16, 3, {200, 120, 40, 255});
    ASSERT_TRUE(datakit::WriteBmp("models/textures/crate.bmp", crate));
    ASSERT_TRUE(datakit::WriteModelLevels("models", "Crate", "", {Box(1, 2, 2, 2, {0, 1, 2, 3, 4}), Box(2, 2, 2, 2, {0, 1, 2, 3}),
                                                       Box(3, 2, 2, 2, {0, 3})}));
    Model tall = Box(4, 1, 4, 1, {0, 1, 2, 3, 4});
    tall.textures.clear();
    tall.colour[0] = 0.9f;
    tall.colour[1] = 0.1f;
    tall.colour[2] = 0.1f;
    ASSERT_TRUE(datakit::WriteModel("models/Tower.3oc", tall));

    const std::string viewer = ZOE_MODEL_VIEWER;
    for (int level : {0, 2}) {
        const std::string out = "sheet" + std::to_string(level) + ".png";
        const std::string command = viewer + " --size 200x100 --columns 4 --level " + std::to_string(level) +
                                    " -o " + out + " models";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const Picture fine = Load("sheet0.png"), coarse = Load("sheet2.png");
    ASSERT_EQ(fine.width, 200);
    ASSERT_EQ(fine.height, 100);
    // Four cells of 50 x 100: CrateL1, CrateL2, CrateL3, Tower in name order.
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_GT(fine.Drawn(cell * 50, 0, cell * 50 + 50, 100), 200) << cell;
    EXPECT_EQ(fine.Drawn(0, 0, 200, 2), 0); // models are framed inside their cells
    // The crate drawn at level 2 (front and back, the same extent) covers
    // less than at level 0 (five faces: the top and the right side too).
    EXPECT_LT(coarse.Drawn(0, 0, 50, 100), fine.Drawn(0, 0, 50, 100) * 3 / 4);

    EXPECT_NE(std::system((viewer + " -o x.png 2>/dev/null").c_str()), 0); // no model named
    EXPECT_NE(std::system((viewer + " --level 5 -o x.png models 2>/dev/null").c_str()), 0);
}

TEST_F(ModelViewerTest, TwoSidedDrawsTheFacesTurnedAway)
{
    // A single wall facing away from the viewer, as an alga's far lobes do:
    // culled as the engine culls closed models, drawn as the life view draws
    // algae and weeds.
    std::filesystem::create_directories("wall/textures");
    ASSERT_TRUE(datakit::WriteBmp("wall/textures/crate.bmp", datakit::Image(16, 16, 3, {200, 120, 40, 255})));
    ASSERT_TRUE(datakit::WriteModel("wall/Wall.3oc", Box(1, 2, 2, 2, {3})));
    const std::string viewer = ZOE_MODEL_VIEWER;
    for (const char* option : {"", "--two-sided "}) {
        const std::string command = viewer + " --size 64x64 " + option + "-o wall.png wall";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const Picture wall = Load("wall.png");
        if (*option == '\0')
            EXPECT_EQ(wall.Drawn(0, 0, 64, 64), 0);
        else
            EXPECT_GT(wall.Drawn(0, 0, 64, 64), 400);
    }
}

} // namespace
