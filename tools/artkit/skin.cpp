/*
 * Puts fixed lighting into the texture. The shaded Paint functions multiply a material by a
 * brightness that rises with v, or from tile to tile, and the matching Map functions look up the
 * place whose brightness suits each normal. Both sides must use the same region, level range and
 * tile counts to agree. Texture coordinates are produced by RegionToTexture, also for MapPlanar,
 * which ignores the light.
 */
#include "skin.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "noise.h"

namespace {

// The top level is above 1, so light parts come out brighter than the material itself; the canvas
// clamps what exceeds 1.
constexpr double kLevelLo = 0.38, kLevelHi = 1.08;
// Kept clear of the region's edge rows so filtering never reaches the
// neighbouring region.
constexpr double kMarginPixels = 2.0;

const Vec3 kLight = Normalize({-0.5, 1.3, -0.35});

double InnerU(const Skin& s, double u) {
    double w = s.region.x1 - s.region.x0;
    // The margin as a fraction of the width: 64 pixels give 2 / 64 = 0.03125, so u runs from
    // 0.03125 to 0.96875. The limit of 0.45 keeps the range from turning over in very narrow
    // regions.
    double m = std::min(0.45, kMarginPixels / w);
    return m + (1 - 2 * m) * Clamp01(u);
}

double InnerV(const Skin& s, double v) {
    double h = s.region.y1 - s.region.y0;
    double m = std::min(0.45, kMarginPixels / h);
    return m + (1 - 2 * m) * Clamp01(v);
}

}  // namespace

double LightLevel(Vec3 normal) {
    // Light reaches past the edge of the lit half: a normal at right angles to it still gets 0.35
    // / 1.35 = 0.26, and darkness is complete only at a dot product of -0.35.
    double wrap = Clamp01((Dot(Normalize(normal), kLight) + 0.35) / 1.35);
    return kLevelLo + (kLevelHi - kLevelLo) * wrap;
}

void PaintShaded(Canvas& picture, const Region& r, const std::function<Rgb(double, double)>& material) {
    int w = r.x1 - r.x0, h = r.y1 - r.y0;
    for (int y = r.y0; y < r.y1; ++y) {
        // Rows count downward while v counts upward, so the top row is the brightest.
        double v = 1.0 - (y - r.y0 + 0.5) / h;
        double level = kLevelLo + (kLevelHi - kLevelLo) * v;
        for (int x = r.x0; x < r.x1; ++x) {
            double u = (x - r.x0 + 0.5) / w;
            picture.Set(x, y, material(u, v) * level);
        }
    }
}

void RegionToTexture(const Skin& skin, double u, double v, double& s, double& t) {
    const Region& r = skin.region;
    double px = r.x0 + InnerU(skin, u) * (r.x1 - r.x0);
    double py = r.y1 - InnerV(skin, v) * (r.y1 - r.y0);
    s = px / skin.pictureWidth;
    // Texture rows count from the bottom of the picture.
    t = 1.0 - py / skin.pictureHeight;
}

void MapShaded(Mesh& mesh, const Skin& skin, Vec3 patternAxis) {
    patternAxis = Normalize(patternAxis);
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Vertex& v : mesh.vertices) {
        double d = Dot(v.position, patternAxis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // The lower limit avoids dividing by zero when all vertices lie at one height along the axis.
    double span = std::max(hi - lo, 1e-9);
    MapShadedBy(mesh, skin, [&](Vec3 p) { return (Dot(p, patternAxis) - lo) / span; });
}

void MapShadedBy(Mesh& mesh, const Skin& skin, const std::function<double(Vec3)>& column) {
    Box box = mesh.Bounds();
    double size = std::max({box.Size().x, box.Size().y, box.Size().z, 1e-9});
    for (Vertex& v : mesh.vertices) {
        double u = column(v.position);
        // Undoes the level formula of PaintShaded, giving the v at which that brightness was
        // painted. The normals must therefore be final before mapping.
        double level = (LightLevel(v.normal) - kLevelLo) / (kLevelHi - kLevelLo);
        Vec3 q = v.position * (4.0 / size);
        // Shifts v by at most 0.04 either way, with about four noise cells along the longest side,
        // so evenly lit areas do not all read one row.
        double jitter = (ValueNoise3(q.x, q.y, q.z, 77) - 0.5) * 0.08;
        RegionToTexture(skin, u, level + jitter, v.u, v.v);
    }
}

void PaintShadedTiles(Canvas& picture, const Region& r, int across, int down,
                      const std::function<Rgb(double, double)>& material) {
    int count = across * down;
    // Whole pixels per tile; MapShadedTiles must divide the same way to find the tiles again.
    int w = (r.x1 - r.x0) / across, h = (r.y1 - r.y0) / down;
    for (int k = 0; k < count; ++k) {
        // Needs at least two tiles. Four tiles get the levels 0.38, 0.61, 0.85 and 1.08.
        double level = kLevelLo + (kLevelHi - kLevelLo) * k / (count - 1);
        int tx = r.x0 + (k % across) * w, ty = r.y0 + (k / across) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.Set(tx + x, ty + y, material((x + 0.5) / w, 1.0 - (y + 0.5) / h) * level);
    }
}

// Works per face from its geometric normal, so a whole triangle lies in one tile and has one
// brightness; the stored normals play no part.
void MapShadedTiles(Mesh& mesh, const Skin& skin, int across, int down, double tileSize) {
    const Region& r = skin.region;
    int count = across * down;
    int w = (r.x1 - r.x0) / across, h = (r.y1 - r.y0) / down;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        Vertex* v = &mesh.vertices[3 * t];
        Vec3 n = FaceNormal(mesh, t);
        double level = (LightLevel(n) - kLevelLo) / (kLevelHi - kLevelLo);
        int k = std::clamp(static_cast<int>(std::lround(level * (count - 1))), 0, count - 1);
        // Project along the axis the face looks down most.
        bool alongX = std::fabs(n.x) >= std::fabs(n.y) && std::fabs(n.x) >= std::fabs(n.z);
        bool alongY = !alongX && std::fabs(n.y) >= std::fabs(n.z);
        Vec3 a = alongX ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
        Vec3 b = alongY ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        double pu[3], pv[3];
        for (int i = 0; i < 3; ++i) {
            pu[i] = Dot(v[i].position, a) / tileSize;
            pv[i] = Dot(v[i].position, b) / tileSize;
        }
        double uLo = std::min({pu[0], pu[1], pu[2]}), vLo = std::min({pv[0], pv[1], pv[2]});
        double uSpan = std::max({pu[0], pu[1], pu[2]}) - uLo, vSpan = std::max({pv[0], pv[1], pv[2]}) - vLo;
        // Keep the offset's fraction, so neighbouring faces show different
        // parts of the pattern, and shrink a face too big for one tile.
        double fit = std::min(1.0, 1.0 / std::max({uSpan, vSpan, 1e-9}));
        // Scales the fraction to the room left in the tile: uLo 3.25 with a span of 0.6 starts at
        // 0.25 * 0.4 = 0.1 and ends at 0.7, inside the tile.
        double uStart = (uLo - std::floor(uLo)) * (1 - std::min(1.0, uSpan * fit));
        double vStart = (vLo - std::floor(vLo)) * (1 - std::min(1.0, vSpan * fit));
        // Treating the tile as a region of its own gives it its own margin, which keeps filtering
        // away from tiles of another brightness.
        Skin tile{skin.pictureWidth, skin.pictureHeight,
                  Region{r.x0 + (k % across) * w, r.y0 + (k / across) * h, r.x0 + (k % across + 1) * w,
                         r.y0 + (k / across + 1) * h}};
        for (int i = 0; i < 3; ++i)
            RegionToTexture(tile, uStart + (pu[i] - uLo) * fit, vStart + (pv[i] - vLo) * fit, v[i].u, v[i].v);
    }
}

// The axes are used as given, so their length scales the result. The limits of each pair must
// differ; positions beyond them are clamped to the region's inner edge.
void MapPlanar(Mesh& mesh, const Skin& skin, Vec3 axisU, Vec3 axisV, double uLo, double uHi, double vLo,
               double vHi) {
    for (Vertex& v : mesh.vertices) {
        double u = (Dot(v.position, axisU) - uLo) / (uHi - uLo);
        double w = (Dot(v.position, axisV) - vLo) / (vHi - vLo);
        RegionToTexture(skin, u, w, v.u, v.v);
    }
}
