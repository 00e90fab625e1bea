#include <algorithm>
#include <cmath>
#include <vector>

#include "models.h"
#include "shapes.h"
#include "texture_sheets.h"

// Animals are designed at the size of size class 1 (a footprint of 20 scene
// units) standing on the ground (y = 0), then scaled for their stage. Leg
// parts are lowered by the view's leg raise so their feet touch the ground.

double AnimalScale(int stage) { return (stage + 1) / 2.0; }

namespace {

Mesh Skinned(Mesh mesh, const Skin& skin) {
    MapShaded(mesh, skin);
    return mesh;
}

// A limb along a path whose texture column follows the limb from its root.
// A root inside the body needs no cap.
Mesh Limb(const std::vector<Vec3>& path, const std::vector<double>& radii, int sides, const Skin& skin,
          bool capRoot = true) {
    Mesh limb = Tube(path, radii, sides, capRoot, false);
    std::vector<double> along{0};
    for (size_t i = 1; i < path.size(); ++i) along.push_back(along.back() + Length(path[i] - path[i - 1]));
    double total = along.back();
    MapShadedBy(limb, skin, [&](Vec3 p) {
        // Distance along the path to the nearest point of the path.
        double best = 1e300, at = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            Vec3 d = path[i + 1] - path[i];
            double t = std::clamp(Dot(p - path[i], d) / Dot(d, d), 0.0, 1.0);
            double dist = Length(p - (path[i] + d * t));
            if (dist < best) best = dist, at = along[i] + t * Length(d);
        }
        return at / total;
    });
    return limb;
}

Vec3 MirrorX(Vec3 p) { return {-p.x, p.y, p.z}; }

// The same limb on both sides.
void AddPair(Mesh& into, const std::vector<Vec3>& path, const std::vector<double>& radii, int sides,
             const Skin& skin) {
    into.Append(Limb(path, radii, sides, skin));
    std::vector<Vec3> mirrored;
    for (Vec3 p : path) mirrored.push_back(MirrorX(p));
    into.Append(Limb(mirrored, radii, sides, skin));
}

Mesh Scaled(Mesh mesh, double k) {
    Scale(mesh, {k, k, k});
    return mesh;
}

// --- Ants -----------------------------------------------------------------

struct AntSkins {
    const Skin &chitin, &eye, &thin;
};

Mesh AntShape(int level, const AntSkins& s) {
    Mesh body;
    // Head, thorax and the big rear segment (rings, segments), joined by a
    // narrow waist. From afar the head and thorax are one long blob.
    const int rear[3][2] = {{7, 10}, {3, 6}, {2, 4}};
    if (level < 2) {
        const int head[2][2] = {{6, 8}, {3, 5}}, thorax[2][2] = {{5, 8}, {3, 4}};
        body.Append(Skinned(Ellipsoid({0, 3.9, -5.6}, {1.9, 1.6, 1.9}, head[level][0], head[level][1], -0.2),
                            s.chitin));
        body.Append(Skinned(Ellipsoid({0, 3.6, -1.6}, {1.35, 1.25, 2.4}, thorax[level][0], thorax[level][1], -0.1),
                            s.chitin));
    } else {
        body.Append(Skinned(Ellipsoid({0, 3.8, -3.3}, {1.7, 1.5, 4.5}, 2, 4, -0.1), s.chitin));
    }
    body.Append(Skinned(Ellipsoid({0, 3.7, 4.8}, {2.5, 2.2, 3.3}, rear[level][0], rear[level][1], 0.3), s.chitin));
    // Feelers, eyes and jaws are finer than a pixel beyond the nearest level.
    if (level > 0) return body;
    body.Append(Skinned(Ellipsoid({0, 3.5, 1.3}, {0.8, 1.0, 0.9}, 3, 6), s.chitin));
    for (double side : {1.0, -1.0}) {
        body.Append(Skinned(Ellipsoid({1.55 * side, 4.3, -5.9}, {0.55, 0.55, 0.55}, 3, 5), s.eye));
    }
    AddPair(body, {{0.6, 3.3, -7.1}, {0.7, 3.1, -7.9}, {0.2, 3.0, -8.5}}, {0.4, 0.3, 0}, 3, s.thin);
    // Elbowed feelers.
    AddPair(body, {{0.7, 4.7, -6.8}, {1.4, 6.4, -7.8}, {2.6, 5.8, -10.0}, {2.8, 5.5, -10.4}}, {0.24, 0.2, 0.3, 0}, 4,
            s.thin);
    return body;
}

// Hip, knee, ankle and foot of the shared legs (right side, size class 1):
// knees stay low enough to hide under a ladybug's shell.
const Vec3 kInsectLegs[3][4] = {
    {{1.1, 3.0, -2.9}, {4.0, 3.6, -4.2}, {6.8, 1.5, -6.8}, {7.4, 0, -7.8}},
    {{1.2, 3.0, -1.8}, {4.6, 3.8, -1.6}, {8.0, 1.5, -1.2}, {8.8, 0, -1.0}},
    {{1.1, 3.0, -0.7}, {4.2, 3.6, 1.8}, {7.0, 1.5, 5.5}, {7.6, 0, 7.0}},
};

Mesh InsectLegShape(int index, bool right, const Skin& skin) {
    // Legs are seen a few pixels thick at most: three-sided, with the hip
    // under the body.
    std::vector<Vec3> path;
    for (Vec3 p : kInsectLegs[index - 1]) path.push_back(right ? p : MirrorX(p));
    return Limb(path, {0.5, 0.42, 0.3, 0}, 3, skin, false);
}

}  // namespace

Mesh AntBody(int stage, int level) {
    return Scaled(AntShape(level, {skins::kAntChitin, skins::kAntEye, skins::kAntThin}), AnimalScale(stage));
}

Mesh InsectLeg(int stage, int index, bool right) {
    Mesh leg = Scaled(InsectLegShape(index, right, skins::kInsectLeg), AnimalScale(stage));
    Translate(leg, {0, -kLegRaise, 0});
    return leg;
}

Mesh HerbivorModel() {
    Mesh whole = AntShape(0, {skins::kHerbivorChitin, skins::kHerbivorEye, skins::kHerbivorLeg});
    for (int i = 1; i <= 3; ++i)
        for (bool right : {true, false}) whole.Append(InsectLegShape(i, right, skins::kHerbivorLeg));
    return Scaled(whole, AnimalScale(2));
}

// --- Ladybugs -------------------------------------------------------------

Mesh LadyBugBody(int stage, int level) {
    Mesh body;
    // The wing cases: a dome with a flat belly, its design projected from
    // above (the front of the design toward -z).
    const int rings[3] = {8, 4, 2}, segs[3] = {14, 8, 5};
    const Vec3 centre{0, 2.2, 0.8}, radii{6.5, 5.0, 7.2};
    IndexedMesh dome = Sphere(rings[level], segs[level]);
    for (Vec3& p : dome.points) p = centre + Vec3{p.x * radii.x, p.y * (p.y > 0 ? radii.y : 1.2), p.z * radii.z};
    Mesh shell = dome.ToMesh(true);
    MapPlanar(shell, skins::kLadyBugShell, {1, 0, 0}, {0, 0, -1}, -radii.x, radii.x, -(centre.z + radii.z),
              -(centre.z - radii.z));
    body.Append(shell);
    // Behind the head: black with white patches, also seen from above.
    const Vec3 pc{0, 3.2, -5.6}, pr{4.0, 2.2, 2.2};
    if (level == 0) {
        Mesh pronotum = Ellipsoid(pc, pr, 5, 10);
        MapPlanar(pronotum, skins::kLadyBugPronotum, {1, 0, 0}, {0, 0, -1}, -pr.x, pr.x, -(pc.z + pr.z),
                  -(pc.z - pr.z));
        body.Append(pronotum);
    }
    const int hRings[3] = {4, 2, 2}, hSegs[3] = {8, 4, 3};
    body.Append(Skinned(Ellipsoid({0, 2.6, -7.6}, {2.3, 1.5, 1.4}, hRings[level], hSegs[level]),
                        skins::kLadyBugBlack));
    if (level == 0) AddPair(body, {{0.9, 3.2, -8.6}, {1.6, 3.8, -9.6}, {2.0, 3.6, -10.2}}, {0.2, 0.18, 0}, 3,
                            skins::kLadyBugBlack);
    return Scaled(body, AnimalScale(stage));
}

// --- Spiders --------------------------------------------------------------

Mesh SpiderBody(int stage, int level) {
    Mesh body;
    const Vec3 ac{0, 4.6, 4.0}, ar{3.4, 3.0, 4.2};
    const int rings[3] = {7, 3, 2}, segs[3] = {10, 8, 5};
    IndexedMesh belly = Sphere(rings[level], segs[level]);
    for (Vec3& p : belly.points) p = ac + RotateX(Mul(p, ar), -0.15);
    Mesh abdomen = belly.ToMesh(true);
    MapPlanar(abdomen, skins::kSpiderAbdomen, {1, 0, 0}, {0, 0, -1}, -ar.x, ar.x, -(ac.z + ar.z), -(ac.z - ar.z));
    body.Append(abdomen);
    const int cRings[3] = {5, 3, 2}, cSegs[3] = {8, 6, 3};
    body.Append(Skinned(Ellipsoid({0, 3.4, -2.0}, {2.5, 1.5, 2.9}, cRings[level], cSegs[level], -0.1),
                        skins::kSpiderCarapace));
    // Feelers, fangs and eyes are finer than a pixel beyond the nearest level.
    if (level == 0) {
        AddPair(body, {{1.0, 3.0, -4.5}, {1.8, 3.4, -6.2}, {2.0, 1.6, -7.0}}, {0.35, 0.3, 0}, 4,
                skins::kSpiderCarapace);
        body.Append(Skinned(Ellipsoid({0, 3.6, 0.9}, {0.8, 0.8, 0.8}, 3, 5), skins::kSpiderCarapace));
        // Fangs and the eyes on the brow.
        AddPair(body, {{0.6, 3.0, -4.7}, {0.55, 2.2, -5.3}, {0.4, 1.7, -5.1}}, {0.5, 0.35, 0}, 4,
                skins::kSpiderGloss);
        for (double side : {1.0, -1.0}) {
            body.Append(Skinned(Ellipsoid({0.5 * side, 4.6, -4.2}, {0.38, 0.38, 0.38}, 2, 4), skins::kSpiderGloss));
            body.Append(Skinned(Ellipsoid({1.15 * side, 4.4, -3.8}, {0.28, 0.28, 0.28}, 2, 4), skins::kSpiderGloss));
        }
    }
    return Scaled(body, AnimalScale(stage));
}

Mesh SpiderLeg(int stage, int index, bool right) {
    // Angle of the leg from straight ahead, and its relative length.
    const double angles[4] = {35, 68, 105, 142}, lengths[4] = {1.12, 0.95, 0.92, 1.05};
    double a = angles[index - 1] * kPi / 180, len = lengths[index - 1];
    Vec3 out{std::sin(a), 0, -std::cos(a)};
    Vec3 hip = Vec3{0, 3.2, -2.0} + Vec3{out.x * 2.1, 0, out.z * 2.5};
    auto at = [&](double reach, double height) { return hip + out * (reach * len) + Vec3{0, height - 3.2, 0}; };
    // Up to a high knee, out and down to the foot; three-sided, the hip in
    // the body.
    std::vector<Vec3> path{hip, at(5.0, 8.2 * len), at(9.0, 4.6), at(12.2, 0)};
    if (!right)
        for (Vec3& p : path) p = MirrorX(p);
    Mesh leg = Limb(path, {0.6, 0.5, 0.35, 0}, 3, skins::kSpiderLeg, false);
    Scale(leg, {AnimalScale(stage), AnimalScale(stage), AnimalScale(stage)});
    Translate(leg, {0, -kLegRaise, 0});
    return leg;
}

// --- The corpse -----------------------------------------------------------

Mesh CorpseModel() {
    // A thousand of them are drawn at this one level out to the far
    // distance, mostly a few pixels big: a low six-sided mound on its back
    // (the half under the ground left out) with six legs curled up, each
    // two thin cones meeting at the knee.
    Mesh body = Ellipsoid({0, 0, 0}, {4.6, 3.6, 7.0}, 2, 6);
    RemoveHidden(body, [](Vec3 p) { return p.y < 1e-6; });
    Mesh corpse = Skinned(body, skins::kCharredBody);
    for (int i = 0; i < 3; ++i) {
        double z = -2.0 + 2.6 * i;
        for (double side : {1.0, -1.0})
            corpse.Append(Limb({{1.2 * side, 1.6, z}, {3.6 * side, 6.2, z - 0.6}, {2.2 * side, 8.2, z + 0.8}},
                               {0, 0.65, 0}, 3, skins::kCharredLeg, false));
    }
    // Stand over the middle of its 20-unit footprint, turned a little.
    RotateAboutY(corpse, 0.5);
    Translate(corpse, {10, 0, 10});
    return corpse;
}
