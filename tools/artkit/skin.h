#pragma once
#include <functional>

#include "canvas.h"
#include "mesh.h"

// Textured surfaces are drawn unlit (the texture replaces the colour), so the
// light is baked into the pictures. A picture is cut into regions; a shaded
// region holds one material at every brightness from dark (its bottom row) to
// bright (its top row), and a model picks, per vertex, the row whose
// brightness its normal would get under the fixed sky light. Interpolating
// along a triangle then shades it like lit geometry. A decal region instead
// holds a painted design that a model projects onto itself.

// A rectangle of a picture in pixels, image rows counted from the top.
struct Region {
    int x0, y0, x1, y1;
};

// Texture picture size and region, which a mapping needs to produce texture
// coordinates of the whole picture.
struct Skin {
    int pictureWidth, pictureHeight;
    Region region;
};

// Brightness the fixed light gives a surface with this normal (about
// 0.38 .. 1.08).
double LightLevel(Vec3 normal);

// Paints a shaded region: material(u, v) gives the colour at full light for
// u, v in 0 .. 1 across the region (v up); each row is scaled by its
// brightness.
void PaintShaded(Canvas& picture, const Region& region, const std::function<Rgb(double u, double v)>& material);

// Shaded mapping: the texture row follows each vertex's light level, the
// column its position along patternAxis; a little positional variation of
// the row lets the material's pattern show in two directions.
void MapShaded(Mesh& mesh, const Skin& skin, Vec3 patternAxis = {0.8, 0.35, 0.5});
// The same with the column given by a function of the position (0 .. 1), for
// patterns that follow a leg, a petal or the way round a trunk.
void MapShadedBy(Mesh& mesh, const Skin& skin, const std::function<double(Vec3)>& column);

// Tiled shading, for facetted surfaces with a two-way pattern (stone,
// foliage): the region is a grid of tiles, each the whole material at one
// brightness, darkest first, row by row from the top left.
void PaintShadedTiles(Canvas& picture, const Region& region, int tilesAcross, int tilesDown,
                      const std::function<Rgb(double u, double v)>& material);
// Each triangle takes the tile of its face's light level and projects itself
// onto it along its face's main axis, tileSize model units to a tile.
void MapShadedTiles(Mesh& mesh, const Skin& skin, int tilesAcross, int tilesDown, double tileSize);

// Decal mapping: the point p lands at u = (p.axisU - lo.u) / size.u and
// v = (p.axisV - lo.v) / size.v inside the region (each clamped to 0 .. 1).
void MapPlanar(Mesh& mesh, const Skin& skin, Vec3 axisU, Vec3 axisV, double uLo, double uHi, double vLo,
               double vHi);

// Texture coordinates of a point u, v (0 .. 1, v up) inside a region.
void RegionToTexture(const Skin& skin, double u, double v, double& s, double& t);
