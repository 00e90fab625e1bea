#include <algorithm>
#include <cmath>
#include <vector>

#include "models.h"
#include "noise.h"
#include "shapes.h"
#include "texture_sheets.h"

// Plants stand in the middle of their square footprint. The thin parts are
// single surfaces: the view draws algae, weeds and the sun plant's petals
// from both sides.

namespace {

constexpr double kGoldenAngle = 2.399963229728653;
const Vec3 kUp{0, 1, 0};

// Footprint side in scene units by kind: 2s + 1, 2s + 2 and 4s + 2 world units.
double AlgaeSize(int stage) { return 10.0 * (2 * stage + 1); }
double WeedSize(int stage) { return 10.0 * (2 * stage + 2); }
double SunPlantSize(int stage) { return 10.0 * (4 * stage + 2); }

Vec3 Out(double angle) { return {std::cos(angle), 0, std::sin(angle)}; }

// Texture column running from the plant's heart outward.
void MapFromCentre(Mesh& mesh, const Skin& skin, Vec3 centre, double reach) {
    MapShadedBy(mesh, skin, [&](Vec3 p) {
        Vec3 d = p - centre;
        return std::hypot(d.x, d.z) / reach;
    });
}

void MapAlongHeight(Mesh& mesh, const Skin& skin, double height) {
    MapShadedBy(mesh, skin, [&](Vec3 p) { return p.y / height; });
}

}  // namespace

// --- Algae: a low rosette of broad ruffled lobes ----------------------------

Mesh AlgaeModel(int stage, int level) {
    const double s = AlgaeSize(stage);
    const Vec3 centre{s / 2, 0, s / 2};
    // Per lobe: a cupped, ruffled leaf near by, an arching kite further
    // off; from afar fewer, broader lobes.
    const int nearLobes[3] = {4, 5, 7}, farLobes[3] = {3, 4, 5};
    const int lobes = (level == 2 ? farLobes : nearLobes)[stage - 1];
    const double broaden = static_cast<double>(nearLobes[stage - 1]) / lobes;
    const int rows = 3, columns = level == 0 ? 3 : 2;
    Rng rng(1000 + stage);
    Mesh plant;
    for (int i = 0; i < lobes; ++i) {
        double angle = i * 2 * kPi / lobes + rng.Uniform(-0.25, 0.25);
        double length = s * rng.Uniform(0.38, 0.48), height = s * rng.Uniform(0.22, 0.32);
        double width = s * rng.Uniform(0.26, 0.34) * broaden, phase = rng.Uniform(0, 2 * kPi);
        Vec3 out = Out(angle), side = Cross(out, kUp);
        // Rises from the heart, arches over and droops at the rim.
        auto spineAt = [&](double t) {
            return centre + out * (0.04 * s + length * t) + kUp * (height * std::sin(kPi * (0.1 + 0.75 * t)));
        };
        std::vector<Vec3> spine, sides;
        std::vector<double> widths;
        if (level == 2) {
            // From afar one triangle from the heart out to the rim, raised to
            // the arch's top so the plant keeps its height.
            spine = {spineAt(0), spineAt(1) + kUp * (height * (1 - std::sin(kPi * 0.85)))};
            widths = {0, width};
            sides = {side, side};
        } else {
            for (int j = 0; j < rows; ++j) {
                double t = static_cast<double>(j) / (rows - 1);
                spine.push_back(spineAt(t));
                double w = width * (0.3 + 0.9 * std::sin(kPi * (0.2 + 0.7 * t))) * (j == rows - 1 ? 0.55 : 1.0);
                if (level == 1 && (j == 0 || j == rows - 1)) w = 0;  // the kite's points
                widths.push_back(w);
                sides.push_back(side);
            }
        }
        Mesh lobe = LeafSurface(spine, widths, sides, columns, 0.35,
                                [&](int row, double across) {
                                    return 0.05 * s * across * across * std::sin(row * 2.2 + phase + 3 * across);
                                });
        MapFromCentre(lobe, skins::kAlgaeFrond, centre, 0.55 * s);
        plant.Append(lobe);
    }
    return plant;
}

// --- Weeds: a tuft of arching blades with seed stalks ----------------------

Mesh WeedModel(int stage, int level) {
    const double s = WeedSize(stage);
    const Vec3 centre{s / 2, 0, s / 2};
    const bool ripe = stage == 3;
    const Skin& bladeSkin = ripe ? skins::kWeedBlade : skins::kGreenWeedBlade;
    const Skin& headSkin = ripe ? skins::kWeedSeed : skins::kGreenWeedBud;
    const Skin& stalkSkin = ripe ? skins::kWeedStalk : skins::kGreenWeedStalk;
    const int blades = 4 + 3 * stage;
    // From afar a tuft of straight blades is enough; the golden angle spreads
    // the first seven all round.
    const int farBlades = 7;
    Rng rng(2000 + stage);
    Mesh plant;
    for (int i = 0; i < blades; ++i) {
        double angle = i * kGoldenAngle + rng.Uniform(-0.2, 0.2);
        double height = s * rng.Uniform(0.42, 0.68), reach = s * rng.Uniform(0.22, 0.42);
        double width = s * rng.Uniform(0.08, 0.11), offset = s * rng.Uniform(0.0, 0.06);
        if (level == 1 && i >= farBlades) continue;  // after the draws, so both levels agree
        Vec3 out = Out(angle), side = Cross(out, kUp);
        Vec3 base = centre + out * offset;
        // A far blade is one triangle up to the top of the arch, a little
        // broader to keep the tuft full.
        const int n = level == 0 ? 4 : 2;
        const double end = level == 0 ? 1.0 : 0.9;
        std::vector<Vec3> spine, sides;
        std::vector<double> widths;
        for (int j = 0; j < n; ++j) {
            double t = end * j / (n - 1);
            // Up, then arching over: the tip droops a little below its top.
            spine.push_back(base + out * (reach * std::pow(t, 1.7)) + kUp * (height * std::sin(kPi * 0.62 * t) / 0.93));
            widths.push_back(j == n - 1 ? 0 : width * (level == 0 ? 1 - 0.7 * t : 1.5));
            sides.push_back(side);
        }
        Mesh blade = LeafSurface(spine, widths, sides, 2, 0);
        MapAlongHeight(blade, bladeSkin, 0.7 * s);
        plant.Append(blade);
    }
    const int stalks = stage - 1 + (stage == 3);
    for (int i = 0; i < stalks; ++i) {
        double angle = 0.7 + i * 2 * kPi / std::max(stalks, 1);
        Vec3 out = Out(angle), side = Cross(out, kUp);
        double height = s * rng.Uniform(0.78, 0.92);
        Vec3 foot = centre + out * (0.02 * s), top = centre + out * (0.12 * s) + kUp * height;
        Mesh stalk, head;
        if (level == 0) {
            stalk = Tube({foot, top}, {0.012 * s, 0.006 * s}, 3, false, false);
            head = Ellipsoid(top + Vec3{0, 0.05 * s, 0}, {0.03 * s, 0.07 * s, 0.03 * s}, 2, 4);
        } else {
            // Seen from afar (the view draws weeds from both sides): a thin
            // sliver and a flat seed head.
            stalk = LeafSurface({foot, top}, {0.024 * s, 0}, {side, side}, 2, 0);
            head = LeafSurface({top - kUp * (0.02 * s), top + kUp * (0.05 * s), top + kUp * (0.12 * s)},
                               {0, 0.06 * s, 0}, {side, side, side}, 2, 0);
        }
        MapAlongHeight(stalk, stalkSkin, height);
        MapShadedBy(head, headSkin, [&](Vec3 p) { return 0.5 + Dot(p - top, side) / (0.08 * s); });
        plant.Append(stalk);
        plant.Append(head);
    }
    return plant;
}

// --- Sun plants: a tall stem carrying a flower that faces the sky ---------

namespace {

struct SunPlantFrame {
    double size;
    std::vector<Vec3> stem;  // ground to the flower
    Vec3 head;               // centre of the disc
    Vec3 facing;             // the disc's front
    double discRadius;
};

SunPlantFrame SunFrame(int stage) {
    SunPlantFrame f;
    f.size = SunPlantSize(stage);
    double s = f.size, h = 0.82 * s;
    Vec3 c{s / 2, 0, s / 2};
    // The head nods a little toward -x, -z; it mostly faces the sky, so its
    // petals (single surfaces) show to a camera above from every side.
    Vec3 lean = Normalize({-1, 0, -1});
    f.stem = {c, c + kUp * (0.35 * h) + lean * (0.01 * s), c + kUp * (0.7 * h) - lean * (0.01 * s),
              c + kUp * h + lean * (0.04 * s)};
    f.facing = Normalize(kUp * std::cos(0.2) + lean * std::sin(0.2));
    f.head = f.stem.back() + f.facing * (0.02 * s);
    f.discRadius = 0.13 * s;
    return f;
}

// Turns geometry built with +y as the flower's front to the real facing and
// moves it to the head.
void ToHead(Mesh& mesh, const SunPlantFrame& f) {
    Vec3 axis = Normalize(Cross(kUp, f.facing));
    double angle = std::acos(std::clamp(Dot(kUp, f.facing), -1.0, 1.0));
    RotateAboutAxis(mesh, axis, angle);
    Translate(mesh, f.head);
}

}  // namespace

Mesh SunPlantCentre(int stage, int level) {
    const SunPlantFrame f = SunFrame(stage);
    const double s = f.size, r = f.discRadius;
    Mesh part;
    std::vector<Vec3> stem = {f.stem[0], f.stem[2], f.stem[3]};
    std::vector<double> radii{0.028 * s, 0.021 * s, 0.018 * s};
    if (level == 1) {
        stem = {f.stem[0], f.stem[3]};
        radii = {0.028 * s, 0.018 * s};
    }
    Mesh stalk = Tube(stem, radii, level == 0 ? 4 : 3, false, false);
    MapAlongHeight(stalk, skins::kSunStem, f.head.y);
    part.Append(stalk);
    // The disc: a shallow dome of seeds in front, green bracts behind.
    IndexedMesh dome = Sphere(level == 0 ? 4 : 2, level == 0 ? 7 : 5);
    for (Vec3& p : dome.points) p = {p.x * r, p.y * (p.y > 0 ? 0.28 * r : 0.5 * r), p.z * r};
    Mesh head = dome.ToMesh(true);
    Mesh front, back;
    for (size_t t = 0; t < head.TriangleCount(); ++t) {
        const Vertex* v = &head.vertices[3 * t];
        bool isFront = v[0].position.y + v[1].position.y + v[2].position.y > -1e-9;
        (isFront ? front : back).AddTriangle(v[0], v[1], v[2]);
    }
    MapPlanar(front, skins::kSunDisc, {1, 0, 0}, {0, 0, -1}, -r, r, -r, r);
    ToHead(front, f);
    ToHead(back, f);
    MapShaded(back, skins::kSunBract);
    part.Append(front);
    part.Append(back);
    return part;
}

Mesh SunPlantPetals(int stage, int level) {
    const SunPlantFrame f = SunFrame(stage);
    const double s = f.size, r = f.discRadius;
    Mesh part;
    // Petals round the disc, built facing +y and then turned with the head,
    // cupped along a midrib so they show from the side too: near by each is
    // a diamond arching out from under the disc, from afar a triangle.
    const int petals = (level == 0 ? 12 : 8) - (stage == 1 ? 2 : 0);
    const double length = (stage == 1 ? 0.75 : 1.0) * 0.14 * s, width = 0.055 * s;
    Mesh ring;
    for (int i = 0; i < petals; ++i) {
        double angle = (i + 0.5 * (i % 2)) * 2 * kPi / petals;
        Vec3 out = Out(angle), side = Cross(out, kUp);
        std::vector<Vec3> spine, sides;
        std::vector<double> widths;
        const int n = level == 0 ? 3 : 2;
        const double start = level == 0 ? 0.7 : 0.85;
        for (int j = 0; j < n; ++j) {
            double t = static_cast<double>(j) / (n - 1);
            // Alternate petals lie a little higher, so the ring looks full.
            double lift = (i % 2 ? 0.02 : 0.0) * s + 0.04 * s * t - 0.06 * s * t * t;
            spine.push_back(out * (start * r + length * t) + kUp * lift);
            double w = level == 0 ? (j == 1 ? 1.2 * width : 0) : (j == 0 ? 1.6 * width : 0);
            widths.push_back(w);
            sides.push_back(side);
        }
        ring.Append(LeafSurface(spine, widths, sides, 3, 0.25));
    }
    ToHead(ring, f);
    MapShadedBy(ring, skins::kPetal, [&](Vec3 p) { return (Length(p - f.head) - 0.85 * r) / length; });
    part.Append(ring);
    // Broad pointed leaves along the stem, arching out and down.
    const int leaves = level == 0 ? 3 : 2;
    for (int i = 0; i < leaves; ++i) {
        double t = 0.3 + 0.18 * i;
        Vec3 root = Lerp(f.stem[0], f.stem.back(), t);
        double angle = 0.4 + i * 2.5;
        Vec3 out = Out(angle), side = Cross(out, kUp);
        double length = 0.3 * s * (1 - 0.15 * i);
        std::vector<Vec3> spine, sides;
        std::vector<double> widths;
        const int n = 3;
        for (int j = 0; j < n; ++j) {
            double u = static_cast<double>(j) / (n - 1);
            spine.push_back(root + out * (0.02 * s + length * u) + kUp * (0.12 * s * std::sin(kPi * 0.8 * u) - 0.1 * s * u * u));
            widths.push_back(j == n - 1 ? 0 : 0.17 * s * std::sin(kPi * (0.12 + 0.8 * u)));
            sides.push_back(side);
        }
        Mesh leaf = LeafSurface(spine, widths, sides, 2, 0);
        MapShadedBy(leaf, skins::kLeaf, [&](Vec3 p) {
            Vec3 d = p - root;
            return std::hypot(d.x, d.z) / length;
        });
        part.Append(leaf);
    }
    return part;
}
