/*
 * Builds the list of model files by looping over growth stages, detail levels and leg positions
 * and pairing each mesh with a name, texture and colour. The collector numbers entries as they
 * arrive, so the order of the calls fixes the structure ids, and adding or moving one renumbers
 * those after it. The finished list is moved out at the end.
 */
#include "catalogue.h"

#include <functional>

#include "models.h"
#include "texture_sheets.h"

namespace {

class Catalogue {
public:
    void Add(const std::string& stem, int texture, Rgb colour, Mesh mesh) {
        // The size is read before the push, so the first entry gets id 1.
        files_.push_back({stem + ".3oc", stem, static_cast<int>(files_.size()) + 1, texture, colour, std::move(mesh)});
    }
    std::vector<ModelFile> Take() { return std::move(files_); }

private:
    std::vector<ModelFile> files_;
};

std::string Stage(int g) { return "G" + std::to_string(g); }
// Levels count from 0 in code but from 1 in names: 0 gives L1.
std::string Level(int l) { return "L" + std::to_string(l + 1); }

}  // namespace

std::vector<ModelFile> BuildModelFiles() {
    Catalogue c;
    for (int g = 1; g <= 3; ++g)
        for (int l = 0; l < 3; ++l) c.Add("Algae" + Level(l) + Stage(g), kTexAlgae, Hex(0x2E7A4A), AlgaeModel(g, l));
    // The weed's finest file is its L2: the view uses L2 and L3.
    for (int g = 1; g <= 3; ++g)
        for (int l = 0; l < 2; ++l)
            c.Add("Weed" + Level(l + 1) + Stage(g), g == 3 ? kTexWeed : kTexGreenWeed, Hex(0x5A8A2A), WeedModel(g, l));
    for (int g = 1; g <= 3; ++g)
        for (int l = 0; l < 2; ++l)
            c.Add("SunPlantCenter" + Level(l) + Stage(g), kTexSunPlant, Hex(0x5A3A18), SunPlantCentre(g, l));
    for (int g = 1; g <= 3; ++g)
        for (int l = 0; l < 2; ++l)
            c.Add("SunPlant" + Level(l) + Stage(g), kTexFeuille, Hex(0xF0C020), SunPlantPetals(g, l));
    // Ids 1 to 27 are taken by now; each stage adds 3 bodies and 8 legs, so stage 2 starts at 39.
    for (int g = 1; g <= 3; ++g) {
        for (int l = 0; l < 3; ++l) c.Add("Spider" + Level(l) + Stage(g), kTexSpider, Hex(0x7A5A3A), SpiderBody(g, l));
        for (bool right : {true, false})
            for (int i = 1; i <= 4; ++i)
                c.Add(std::string("Spider") + (right ? "Right" : "Left") + std::to_string(i) + Stage(g), kTexPredator,
                      Hex(0x4A3A2A), SpiderLeg(g, i, right));
    }
    for (int g = 1; g <= 3; ++g) {
        for (int l = 0; l < 3; ++l)
            c.Add("LadyBug" + Level(l) + Stage(g), kTexLadyBug, Hex(0xC81E14), LadyBugBody(g, l));
        // Names such as Right1G1 carry no animal prefix because ants share these legs.
        for (bool right : {true, false})
            for (int i = 1; i <= 3; ++i)
                c.Add(std::string(right ? "Right" : "Left") + std::to_string(i) + Stage(g), kTexOmnivor,
                      Hex(0x1E1612), InsectLeg(g, i, right));
    }
    for (int g = 1; g <= 3; ++g)
        for (int l = 0; l < 3; ++l) c.Add("Ant" + Level(l) + Stage(g), kTexAnt, Hex(0x4A1E12), AntBody(g, l));
    c.Add("treeL1", kTexTree, Hex(0x3A6A24), TreeModel());
    // Starts at 1 because RockModel looks up its boulders at which - 1.
    for (int r = 1; r <= 3; ++r)
        for (int l = 0; l < 2; ++l)
            c.Add("Rock" + std::to_string(r) + Level(l), r == 2 ? kTexRock2 : kTexRock, Hex(0x6A6460), RockModel(r, l));
    c.Add("Corpse", kTexCharred, Hex(0x6A625A), CorpseModel());
    c.Add("Herbivor", kTexHerbivor, Hex(0x5A7A2A), HerbivorModel());
    return c.Take();
}
