// Checks the installed tree the programs read: every file the life view and
// the engine ask for is there, the models load with the engine's own model
// reader and fit together, and the registry agrees with them.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ascii_parser.h"
#include "bmp_reader.h"
#include "byte_span.h"
#include "data_files.h"
#include "dds_reader.h"
#include "model_file.h"
#include "structure_mgr.h"

namespace fs = std::filesystem;

namespace {

fs::path Dist() {
    const char* dir = std::getenv("ZOE_DIST_DIR");
    return dir ? fs::path(dir) : fs::path("dist");
}

std::string Stage(int g) { return "G" + std::to_string(g); }

// The model files the life view loads, named as it names them.
std::vector<std::string> CatalogueModels() {
    std::vector<std::string> names;
    auto add = [&](const std::string& stem) { names.push_back(stem + ".3oc"); };
    for (int g = 1; g <= 3; ++g) {
        for (int l = 1; l <= 3; ++l) {
            add("AlgaeL" + std::to_string(l) + Stage(g));
            add("SpiderL" + std::to_string(l) + Stage(g));
            add("LadyBugL" + std::to_string(l) + Stage(g));
            add("AntL" + std::to_string(l) + Stage(g));
        }
        for (int l = 1; l <= 2; ++l) {
            add("WeedL" + std::to_string(l + 1) + Stage(g));
            add("SunPlantCenterL" + std::to_string(l) + Stage(g));
            add("SunPlantL" + std::to_string(l) + Stage(g));
        }
        for (int i = 1; i <= 4; ++i) {
            add("SpiderRight" + std::to_string(i) + Stage(g));
            add("SpiderLeft" + std::to_string(i) + Stage(g));
        }
        for (int i = 1; i <= 3; ++i) {
            add("Right" + std::to_string(i) + Stage(g));
            add("Left" + std::to_string(i) + Stage(g));
        }
    }
    add("treeL1");
    for (int r = 1; r <= 3; ++r)
        for (int l = 1; l <= 2; ++l) add("Rock" + std::to_string(r) + "L" + std::to_string(l));
    add("Corpse");
    add("Herbivor");
    return names;
}

struct LoadedModel {
    ModelFileHeader header;
    std::vector<double> positions, normals, uv;
    double box[6];
    bool ok = false;

    double MinY() const { return box[2]; }
    // From the positions: the reader's box never reports a maximum below
    // the smallest positive float.
    double MaxX() const {
        double x = -1e300;
        for (size_t i = 0; i < positions.size(); i += 3) x = std::max(x, positions[i]);
        return x;
    }
};

// Every model, read once with the engine's reader.
const std::map<std::string, LoadedModel>& Models() {
    static const std::map<std::string, LoadedModel> models = [] {
        std::map<std::string, LoadedModel> all;
        for (const std::string& name : CatalogueModels()) {
            LoadedModel& m = all[name];
            std::vector<uint8_t> bytes;
            if (!ReadDataFile((Dist() / "ALifeScene" / name).string(), bytes)) continue;
            ByteSpan in(bytes.data(), bytes.size());
            if (ParseModelHeader(in, false, m.header) != ModelStatus::Ok) continue;
            VA va(m.header.triangleCount, static_cast<int>(m.header.textures.size()));
            ResetModelBoundingBox(m.box);
            if (ParseModelGeometry(in, va, m.box) != ModelStatus::Ok || !in.AtEnd()) continue;
            m.positions = va.positions;
            m.normals = va.normals;
            if (!va.texCoordLayers.empty()) m.uv = va.texCoordLayers[0];
            m.ok = true;
        }
        return all;
    }();
    return models;
}

const LoadedModel& Model(const std::string& name) { return Models().at(name); }

// The registry: structure ids and texture id -> file name.
struct Registry {
    std::vector<int> structures;
    std::map<int, std::string> textures;
    bool crlf = true;
};

Registry ReadRegistry() {
    Registry r;
    std::ifstream in(Dist() / "ALifeScene" / "IDs.cfg", std::ios::binary);
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line.back() != '\r') r.crlf = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "*struct" || line == "*bmp") {
            section = line;
            continue;
        }
        std::istringstream fields(line);
        int id;
        std::string value;
        fields >> id >> value;
        if (section == "*struct" && value == "-1") r.structures.push_back(id);
        if (section == "*bmp") r.textures[id] = value;
    }
    return r;
}

}  // namespace

TEST(InstalledData, EveryFileTheProgramsAskForIsThere) {
    std::vector<std::string> names = {"Init.txt", "default.TTF", "BankGothicMed.ttf", "sand1.bmp", "particle.bmp",
                                      "SkyCubemap.dds", "FullScreenMap.bmp", "StartUp.bmp", "Help/index.html",
                                      "cg_grass.cg"};
    // The interface pictures are loaded with their opacity pictures.
    for (const char* panel : {"Menu", "MapWindow", "TopOfWindow", "Window"}) {
        names.push_back(std::string(panel) + ".bmp");
        names.push_back(std::string(panel) + "_o.bmp");
    }
    for (const std::string& model : CatalogueModels()) names.push_back("ALifeScene/" + model);
    names.push_back("ALifeScene/IDs.cfg");
    for (const auto& [id, file] : ReadRegistry().textures) names.push_back("ALifeScene/Textures/" + file);
    for (const std::string& name : names)
        EXPECT_FALSE(FindFileCaseInsensitive((Dist() / name).string()).empty()) << name;
}

TEST(InstalledData, ModelsLoadWithTheEngineReaderAndAgreeWithTheRegistry) {
    Registry registry = ReadRegistry();
    EXPECT_TRUE(registry.crlf);
    ASSERT_EQ(registry.textures.size(), 15u);
    for (int id = 1; id <= 15; ++id) EXPECT_EQ(registry.textures.count(id), 1u) << id;

    std::set<int> structureIds;
    for (const auto& [name, m] : Models()) {
        ASSERT_TRUE(m.ok) << name;
        EXPECT_TRUE(structureIds.insert(m.header.structureId).second) << name << " shares its structure id";
        EXPECT_LE(m.header.name.size(), 50u);
        EXPECT_EQ(m.header.alphaTexture, 0) << name;
        ASSERT_EQ(m.header.textures.size(), 1u) << name;
        const ModelTextureRecord& t = m.header.textures[0];
        EXPECT_EQ(registry.textures[t.id], t.fileName) << name;
        ASSERT_EQ(m.uv.size(), m.positions.size() / 9 * 6) << name << " has no texture coordinates";
        for (double c : m.uv) ASSERT_TRUE(c >= 0 && c <= 1) << name << " reaches outside its texture";
    }
    EXPECT_EQ(std::vector<int>(structureIds.begin(), structureIds.end()), registry.structures);
}

TEST(InstalledData, NormalsAreUnitAndFaceTheWayTheTrianglesWind) {
    for (const auto& [name, m] : Models()) {
        size_t flipped = 0;
        for (size_t t = 0; t < m.positions.size() / 9; ++t) {
            const double* p = &m.positions[9 * t];
            double ux = p[3] - p[0], uy = p[4] - p[1], uz = p[5] - p[2];
            double vx = p[6] - p[0], vy = p[7] - p[1], vz = p[8] - p[2];
            double fx = uy * vz - uz * vy, fy = uz * vx - ux * vz, fz = ux * vy - uy * vx;
            for (int k = 0; k < 3; ++k) {
                const double* n = &m.normals[9 * t + 3 * k];
                ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-6) << name;
                if (n[0] * fx + n[1] * fy + n[2] * fz <= 0) ++flipped;
            }
        }
        // Outward normals on counter-clockwise faces: back-face culling and
        // lighting both rely on it.
        EXPECT_EQ(flipped, 0u) << name;
    }
}

TEST(InstalledData, CoarserLevelsHaveFewerTriangles) {
    auto count = [](const std::string& name) { return Model(name).header.triangleCount; };
    for (int g = 1; g <= 3; ++g) {
        for (std::string kind : {"Algae", "Spider", "LadyBug", "Ant"}) {
            EXPECT_GT(count(kind + "L1" + Stage(g) + ".3oc"), count(kind + "L2" + Stage(g) + ".3oc")) << kind << g;
            EXPECT_GT(count(kind + "L2" + Stage(g) + ".3oc"), count(kind + "L3" + Stage(g) + ".3oc")) << kind << g;
        }
        for (std::string kind : {"SunPlantCenter", "SunPlant"})
            EXPECT_GT(count(kind + "L1" + Stage(g) + ".3oc"), count(kind + "L2" + Stage(g) + ".3oc")) << kind << g;
        EXPECT_GT(count("WeedL2" + Stage(g) + ".3oc"), count("WeedL3" + Stage(g) + ".3oc")) << g;
    }
    for (int r = 1; r <= 3; ++r)
        EXPECT_GT(count("Rock" + std::to_string(r) + "L1.3oc"), count("Rock" + std::to_string(r) + "L2.3oc"));
}

TEST(InstalledData, EveryModelKeepsWithinTheTriangleBudgetOfItsDistance) {
    // The view draws thousands of these at once, on a software rasteriser
    // that pays for every triangle: a model gets what its distance shows.
    // Level L1 is drawn within about 2650 scene units, L2 out to 3750 and
    // L3 out to 10600 (a model without L3 draws its L2 there, a model with
    // one file draws it all the way); beyond that a billboard.
    struct Budget {
        const char* files;  // pattern of the file name without ".3oc"
        int triangles;
    };
    const Budget budgets[] = {
        {"AlgaeL1G[1-3]", 56},           {"AlgaeL2G[1-3]", 14},          {"AlgaeL3G[1-3]", 5},
        {"WeedL2G[1-3]", 110},           {"WeedL3G[1-3]", 16},           // L3 out to the far distance
        {"SunPlantCenterL1G[1-3]", 60},  {"SunPlantL1G[1-3]", 60},       // together 120 near by
        {"SunPlantCenterL2G[1-3]", 16},  {"SunPlantL2G[1-3]", 24},       // out to the far distance
        {"(Ant|LadyBug|Spider)L1G[1-3]", 400},                           // the few animals near by
        {"(Ant|LadyBug|Spider)L2G[1-3]", 60}, {"(Ant|LadyBug|Spider)L3G[1-3]", 16},
        {"(Spider)?(Right|Left)[1-4]G[1-3]", 15},                        // six or eight to an animal
        {"treeL1", 180},                 {"Rock[1-3]L1", 560},           {"Rock[1-3]L2", 150},
        {"Corpse", 42},                  // a thousand, all drawn at their one level
        {"Herbivor", 500},               // the map's picture only
    };
    for (const auto& [name, m] : Models()) {
        ASSERT_TRUE(m.ok) << name;
        const std::string stem = name.substr(0, name.size() - 4);
        const Budget* budget = nullptr;
        for (const Budget& b : budgets)
            if (std::regex_match(stem, std::regex(b.files))) {
                EXPECT_EQ(budget, nullptr) << name << " has two budgets";
                budget = &b;
            }
        ASSERT_NE(budget, nullptr) << name << " has no budget";
        EXPECT_LE(m.header.triangleCount, budget->triangles) << name;
    }
}

TEST(InstalledData, PartsFitTheirAnimalsAndElementsTheirFootprints) {
    // The view raises every leg by 6 above its body: the feet then touch the
    // ground, and the bodies stand on it.
    for (int g = 1; g <= 3; ++g) {
        std::vector<std::string> legs;
        for (int i = 1; i <= 4; ++i)
            for (const char* side : {"SpiderRight", "SpiderLeft"}) legs.push_back(side + std::to_string(i) + Stage(g));
        for (int i = 1; i <= 3; ++i)
            for (const char* side : {"Right", "Left"}) legs.push_back(side + std::to_string(i) + Stage(g));
        for (const std::string& leg : legs) EXPECT_NEAR(Model(leg + ".3oc").MinY() + 6, 0.0, 0.05) << leg;
        // Bodies stand clear of the ground, below the legs' hips.
        for (const char* body : {"Spider", "LadyBug", "Ant"}) {
            double belly = Model(body + std::string("L1") + Stage(g) + ".3oc").MinY();
            EXPECT_GE(belly, 0.0) << body << g;
            EXPECT_LT(belly, 3.0 * (g + 1) / 2) << body << g;
        }
        // Right legs reach out along +x and left legs along -x; the swing
        // stride is the second right leg's reach.
        EXPECT_GT(Model("Right2" + Stage(g) + ".3oc").box[0], 0);
        EXPECT_LT(Model("Left2" + Stage(g) + ".3oc").MaxX(), 0);
        EXPECT_GT(Model("SpiderRight2" + Stage(g) + ".3oc").box[1] - Model("SpiderRight2" + Stage(g) + ".3oc").box[0],
                  5.0 * g);
        // An animal of size class g covers (g + 1) x (g + 1) world units, ten
        // scene units each, round its origin; it looks along -z.
        const LoadedModel& ant = Model("AntL1" + Stage(g) + ".3oc");
        double footprint = 10.0 * (g + 1);
        EXPECT_NEAR(ant.box[5] - ant.box[4], footprint, 0.15 * footprint);
        EXPECT_LT(ant.box[4], -0.4 * footprint);  // the head and feelers in front
    }
    // Plants, blocks and the corpse stand over their footprint, whose low
    // corner is the object's position.
    struct Footprint {
        std::string model;
        double width, depth;  // scene units along x and z
    };
    std::vector<Footprint> footprints = {{"treeL1.3oc", 140, 140}, {"Rock1L1.3oc", 400, 400},
                                         {"Rock2L1.3oc", 800, 400}, {"Rock3L1.3oc", 400, 800},
                                         {"Corpse.3oc", 20, 20}};
    for (int g = 1; g <= 3; ++g) {
        footprints.push_back({"AlgaeL1" + Stage(g) + ".3oc", 10.0 * (2 * g + 1), 10.0 * (2 * g + 1)});
        footprints.push_back({"WeedL2" + Stage(g) + ".3oc", 10.0 * (2 * g + 2), 10.0 * (2 * g + 2)});
        footprints.push_back({"SunPlantL1" + Stage(g) + ".3oc", 10.0 * (4 * g + 2), 10.0 * (4 * g + 2)});
    }
    for (const Footprint& f : footprints) {
        const LoadedModel& m = Model(f.model);
        EXPECT_NEAR((m.box[0] + m.box[1]) / 2, f.width / 2, 0.15 * f.width) << f.model;
        EXPECT_NEAR((m.box[4] + m.box[5]) / 2, f.depth / 2, 0.15 * f.depth) << f.model;
        EXPECT_LT(m.box[1] - m.box[0], 1.3 * f.width) << f.model;
        EXPECT_LT(m.box[5] - m.box[4], 1.3 * f.depth) << f.model;
        EXPECT_GT(m.box[1] - m.box[0], 0.4 * f.width) << f.model;
    }
}

TEST(InstalledData, PicturesAndFontsLoad) {
    std::vector<std::string> pictures = {"sand1.bmp", "particle.bmp", "FullScreenMap.bmp", "StartUp.bmp"};
    for (const char* panel : {"Menu", "MapWindow", "TopOfWindow", "Window"}) pictures.push_back(std::string(panel) + ".bmp");
    for (const auto& [id, file] : ReadRegistry().textures) pictures.push_back("ALifeScene/textures/" + file);
    for (const std::string& name : pictures) {
        BmpImage picture;
        ASSERT_EQ(ReadBmpFile((Dist() / name).string(), picture), BmpStatus::Ok) << name;
        // Texture sizes are powers of two, as OpenGL 1.1 needs; the start-up
        // picture is only shown in a window.
        if (name != "StartUp.bmp") {
            EXPECT_EQ(picture.width & (picture.width - 1), 0) << name;
            EXPECT_EQ(picture.height & (picture.height - 1), 0) << name;
        }
    }
    DdsImage sky;
    ASSERT_EQ(ReadDdsFile((Dist() / "SkyCubemap.dds").string(), sky), DdsStatus::Ok);
    EXPECT_TRUE(sky.cubeMap);
    EXPECT_EQ(sky.width, 512);
    EXPECT_EQ(sky.components, 3);  // DXT1
    EXPECT_EQ(fs::file_size(Dist() / "SkyCubemap.dds"), 786560u);

    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* font : {"default.TTF", "BankGothicMed.ttf"}) {
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, (Dist() / font).string().c_str(), 0, &face), 0) << font;
        EXPECT_NE(FT_Get_Char_Index(face, 'Z'), 0u) << font;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

TEST(InstalledData, SceneConfigurationHoldsTheShippedValues) {
    ASCIIParser parser;
    ASSERT_TRUE(parser.Open((Dist() / "Init.txt").string().c_str()));
    std::vector<std::string> words;
    char word[ASCIIParser::kWordBufferSize];
    while (!ASCIIParser::IsEndMarker(parser.ReadWord(word))) words.push_back(word);
    const std::vector<std::string> expected = {
        "viewport:", "1100", "800", "fov_angle:", "45", "znear:", "5", "zFar:", "15000",
        "Color:", "0", "0", "0", ".5", "scene_limit_x_max:", "20000", "scene_limit_x_min:", "0",
        "scene_limit_y_max:", "20000", "scene_limit_y_min:", "0", "scene_limit_z_max:", "20000",
        "scene_limit_z_min:", "0", "number_of_objects:", "800", "number_of_moving_objects:", "10",
        "min_node_size_limit:", "2000", "height_map:", "Terrain.raw", "terrain_texture1:", "Terrain.bmp",
        "terrain_texture2:", "Detail.bmp"};
    EXPECT_EQ(words, expected);
}
