#pragma once
#include <array>
#include <functional>
#include <vector>

#include "mesh.h"

// Shared-vertex geometry: smooth normals come from averaging the faces that
// meet at a vertex, so a surface is built once as a grid of points and then
// turned into the plain triangle list of a model.
struct IndexedMesh {
    std::vector<Vec3> points;
    std::vector<std::array<int, 3>> triangles;

    int AddPoint(Vec3 p);
    void AddTriangle(int a, int b, int c) { triangles.push_back({a, b, c}); }
    void AddQuad(int a, int b, int c, int d);  // a b c d counter-clockwise
    // Smooth (area-weighted) or facetted normals.
    Mesh ToMesh(bool smooth) const;
};

// Sphere of radius 1 about the origin, poles on the y axis: rings bands of
// latitude (at least 2) and segments around (at least 3), mirror-symmetric
// across x = 0. rings 2 with segments 4 is an octahedron.
IndexedMesh Sphere(int rings, int segments);

// Subdivided icosahedron of radius 1 (0 gives the 20 faces).
IndexedMesh Icosphere(int subdivisions);

// A tube along a path of at least two points, with a radius per point and
// sides around (at least 3). Ends with a radius above zero are closed by flat
// caps when asked; a radius of zero ends in a point. Three sides make a
// facetted prism, more a smooth tube.
Mesh Tube(const std::vector<Vec3>& path, const std::vector<double>& radii, int sides,
          bool capStart, bool capEnd);

// A leaf, blade or petal: a surface along a spine. Row i spreads widths[i]
// across sides[i] in columns points (2: a flat strip; 3 or more: with a
// midrib); cup bends the edges toward the front by cup times the half width
// at the edge, and ruffle(row, across) (across from -1 to 1) adds a wave
// along the front. The front faces cross(side, spine direction).
Mesh LeafSurface(const std::vector<Vec3>& spine, const std::vector<double>& widths,
                 const std::vector<Vec3>& sides, int columns, double cup,
                 const std::function<double(int, double)>& ruffle = {});

// A smooth ellipsoid: a sphere of rings and segments scaled by radii, turned
// by tilt radians about x (a positive tilt lowers its +z end), moved to
// centre.
Mesh Ellipsoid(Vec3 centre, Vec3 radii, int rings, int segments, double tilt = 0);
