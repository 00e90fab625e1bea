#include <algorithm>
#include <cmath>
#include <vector>

#include "models.h"
#include "noise.h"
#include "shapes.h"
#include "texture_sheets.h"

// Blocks fill their footprint: the tree 140 x 140 scene units, the rocks
// 400 x 400, 800 x 400 (long along x) and 400 x 800 (long along z).

namespace {

// Texture column running round a vertical axis (mirrored, so no seam).
void MapRound(Mesh& mesh, const Skin& skin, Vec3 axis) {
    MapShadedBy(mesh, skin, [&](Vec3 p) { return std::fabs(std::atan2(p.z - axis.z, p.x - axis.x)) / kPi; });
}

// A lumpy ball: an icosphere pushed in and out by noise of its direction,
// the same at every subdivision, so both levels of a rock share its shape.
IndexedMesh Lump(int subdivisions, uint32_t seed, double roughness) {
    IndexedMesh m = Icosphere(subdivisions);
    for (Vec3& p : m.points) {
        double n = Fbm3(p.x * 1.3 + 5, p.y * 1.3 + 7, p.z * 1.3 + 11, seed, 3) - 0.5;
        p = p * (1 + roughness * 2 * n);
    }
    return m;
}

}  // namespace

Mesh TreeModel() {
    // The tree has one model for every distance out to the far one, where
    // it is a few dozen pixels tall: a five-sided trunk, boughs as spikes
    // and a crown of lumpy twenty-sided clumps.
    const Vec3 base{70, 0, 70};
    Mesh tree;
    // Trunk with a flared foot, leaning a little, its top hidden in the crown.
    std::vector<Vec3> trunk{base, base + Vec3{0, 14, 0}, base + Vec3{3, 70, 0}, base + Vec3{3, 145, -1}};
    Mesh wood = Tube(trunk, {18, 12, 9.5, 6}, 5, false, false);
    // Three boughs reaching into the crown.
    const Vec3 boughs[3][2] = {{{74, 88, 68}, {112, 150, 56}}, {{73, 100, 68}, {40, 158, 46}},
                               {{73, 110, 68}, {70, 165, 112}}};
    for (const auto& b : boughs) wood.Append(Tube({b[0], b[1]}, {5, 0}, 3, false, false));
    MapRound(wood, skins::kBark, base);
    tree.Append(wood);
    // The crown: overlapping lumpy clumps of leaves.
    struct Clump {
        Vec3 centre;
        double radius;
    };
    const Clump clumps[] = {{{72, 180, 70}, 62},  {{114, 158, 58}, 48}, {{34, 162, 48}, 50},
                            {{70, 165, 114}, 48}, {{44, 198, 98}, 42},  {{102, 202, 94}, 40},
                            {{80, 222, 46}, 38}};
    uint32_t seed = 300;
    for (const Clump& c : clumps) {
        IndexedMesh lump = Lump(0, seed++, 0.22);
        for (Vec3& p : lump.points) p = c.centre + Vec3{p.x, p.y * 0.82, p.z} * c.radius;
        Mesh leaves = lump.ToMesh(false);
        MapShadedTiles(leaves, skins::kFoliage, skins::kFoliageTilesAcross, skins::kFoliageTilesDown, 60);
        tree.Append(leaves);
    }
    return tree;
}

Mesh RockModel(int which, int level) {
    struct Boulder {
        Vec3 centre, radii;
        bool large;
    };
    // Each rock is a few boulders half sunk into the sand.
    static const std::vector<Boulder> rocks[3] = {
        {{{205, -20, 195}, {165, 150, 150}, true}, {{70, -25, 260}, {75, 70, 68}, false},
         {{300, -20, 330}, {62, 55, 58}, false}},
        {{{140, -20, 200}, {135, 140, 150}, true}, {{340, -25, 215}, {150, 175, 160}, true},
         {{545, -20, 185}, {140, 150, 145}, true}, {{705, -5, 230}, {85, 85, 90}, false}},
        {{{200, -10, 150}, {160, 125, 140}, true}, {{190, -10, 410}, {170, 195, 150}, true},
         {{215, -10, 650}, {150, 150, 140}, true}},
    };
    Mesh rock;
    uint32_t seed = 400 + 10 * which;
    for (const Boulder& b : rocks[which - 1]) {
        int subdivisions = (b.large ? 2 : 1) - level;
        IndexedMesh lump = Lump(subdivisions, seed++, which == 3 ? 0.18 : 0.2);
        for (Vec3& p : lump.points) {
            // Sandstone weathers into squarish, flat-topped blocks.
            if (which == 3) {
                double cube = std::pow(std::pow(p.x, 4) + std::pow(p.y, 4) + std::pow(p.z, 4), 0.25);
                p = p / std::pow(cube, 0.7);
                p.y = std::min(p.y, 0.78);
            }
            p = b.centre + Mul(p, b.radii);
        }
        rock.Append(lump.ToMesh(false));
    }
    // The sunk halves are never seen.
    RemoveHidden(rock, [](Vec3 p) { return p.y < 0; });
    if (which == 1)
        MapShadedTiles(rock, skins::kBasalt, skins::kStoneTilesAcross, skins::kStoneTilesDown, 120);
    else if (which == 2)
        MapShadedTiles(rock, skins::kGranite, skins::kGraniteTilesAcross, skins::kGraniteTilesDown, 120);
    else
        MapShaded(rock, skins::kSandstone, {0, 1, 0});  // its layers lie flat: the pattern runs up the rock
    return rock;
}
