/*
 * Builds surfaces from shared points and index triples, then flattens them into triangle lists.
 * Sphere and Icosphere return the indexed form, so the points can still be moved before ToMesh
 * works out normals, as Ellipsoid does; Tube and LeafSurface go all the way to a Mesh. Normals
 * come from the winding, so a triangle added in the wrong order is also lit from the wrong side.
 * Texture coordinates keep their default of zero.
 */
#include "shapes.h"

#include <cmath>
#include <map>
#include <utility>

int IndexedMesh::AddPoint(Vec3 p) {
    points.push_back(p);
    return static_cast<int>(points.size()) - 1;
}

void IndexedMesh::AddQuad(int a, int b, int c, int d) {
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

// Smooth mode sums the face normals at each shared point, so only triangles using the same index
// are blended; two points at equal positions keep a hard edge between them. Otherwise all three
// corners take the face's own normal.
Mesh IndexedMesh::ToMesh(bool smooth) const {
    std::vector<Vec3> normals(points.size());
    if (smooth) {
        for (const auto& t : triangles) {
            // Unnormalised cross product: larger faces weigh more.
            Vec3 n = Cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
            for (int k : t) normals[k] += n;
        }
        for (Vec3& n : normals) n = Normalize(n);
    }
    Mesh mesh;
    for (const auto& t : triangles) {
        Vec3 face = Normalize(Cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]));
        Vertex v[3];
        for (int k = 0; k < 3; ++k) {
            v[k].position = points[t[k]];
            v[k].normal = smooth ? normals[t[k]] : face;
        }
        mesh.AddTriangle(v[0], v[1], v[2]);
    }
    return mesh;
}

// Points are stored as the top pole, rings - 1 circles of segments points each, then the bottom
// pole: 2 rings with 4 segments make 6 points.
IndexedMesh Sphere(int rings, int segments) {
    IndexedMesh m;
    int top = m.AddPoint({0, 1, 0});
    std::vector<std::vector<int>> ring(rings - 1);
    // An odd count puts a corner straight ahead (-z), so the sphere stays
    // mirror-symmetric across x = 0 like the animals built from it.
    const double start = segments % 2 ? kPi / 2 : 0;
    for (int r = 1; r < rings; ++r) {
        double theta = kPi * r / rings;
        for (int s = 0; s < segments; ++s) {
            double phi = start + 2 * kPi * s / segments;
            ring[r - 1].push_back(m.AddPoint(
                {std::sin(theta) * std::cos(phi), std::cos(theta), -std::sin(theta) * std::sin(phi)}));
        }
    }
    int bottom = m.AddPoint({0, -1, 0});
    for (int s = 0; s < segments; ++s) {
        int n = (s + 1) % segments;
        m.AddTriangle(top, ring[0][s], ring[0][n]);
        // Runs rings - 2 times; with 2 rings there are no quads and both pole fans meet at the
        // single circle.
        for (int r = 0; r + 1 < rings - 1; ++r)
            m.AddQuad(ring[r][s], ring[r + 1][s], ring[r + 1][n], ring[r][n]);
        m.AddTriangle(bottom, ring[rings - 2][n], ring[rings - 2][s]);
    }
    return m;
}

IndexedMesh Icosphere(int subdivisions) {
    IndexedMesh m;
    // The golden ratio makes all edges between these corners equally long; normalising then puts
    // the corners on the unit sphere.
    const double t = (1 + std::sqrt(5.0)) / 2;
    const Vec3 corners[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (Vec3 c : corners) m.AddPoint(Normalize(c));
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (const auto& f : faces) m.AddTriangle(f[0], f[1], f[2]);
    for (int level = 0; level < subdivisions; ++level) {
        // Remembers the midpoint of each edge, so the two faces sharing it get one point and
        // smooth normals stay unbroken. It is made anew for each level, whose edges are all new.
        std::map<std::pair<int, int>, int> middle;
        auto mid = [&](int a, int b) {
            // Neighbouring faces run along an edge in opposite directions, so the ends are sorted.
            // The key holds references to a and b and must not outlive this call.
            auto key = std::minmax(a, b);
            auto it = middle.find(key);
            if (it != middle.end()) return it->second;
            int i = m.AddPoint(Normalize((m.points[a] + m.points[b]) * 0.5));
            middle.emplace(key, i);
            return i;
        };
        std::vector<std::array<int, 3>> finer;
        // Each face becomes three corner triangles and a middle one, all with its winding: 20
        // faces grow to 80, then 320. The loop reads m.triangles, so the finer list replaces it
        // only afterwards.
        for (const auto& f : m.triangles) {
            int a = mid(f[0], f[1]), b = mid(f[1], f[2]), c = mid(f[2], f[0]);
            finer.push_back({f[0], a, c});
            finer.push_back({f[1], b, a});
            finer.push_back({f[2], c, b});
            finer.push_back({a, b, c});
        }
        m.triangles = std::move(finer);
    }
    return m;
}

namespace {

// Frames along a path by parallel transport, so a tube does not twist.
void PathFrames(const std::vector<Vec3>& path, std::vector<Vec3>& sides, std::vector<Vec3>& ups) {
    std::size_t n = path.size();
    std::vector<Vec3> tangents(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Uses both neighbours, or the point itself in place of a missing one at the ends. The two
        // points must differ, or there is no direction to normalise.
        Vec3 a = path[i == 0 ? 0 : i - 1], b = path[i + 1 < n ? i + 1 : n - 1];
        tangents[i] = Normalize(b - a);
    }
    Vec3 t0 = tangents[0];
    // A helper nearly parallel to the tangent would make the cross product vanish, so steep paths
    // use x instead of y.
    Vec3 helper = std::fabs(t0.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 side = Normalize(Cross(t0, helper));
    sides.assign(n, {});
    ups.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            // Remove the part of the previous side along the new tangent.
            side = Normalize(side - tangents[i] * Dot(side, tangents[i]));
        }
        sides[i] = side;
        ups[i] = Cross(side, tangents[i]);
    }
}

}  // namespace

// Places a ring of points around each path point, joins neighbouring rings and appends the caps.
// Needs one radius per path point.
Mesh Tube(const std::vector<Vec3>& path, const std::vector<double>& radii, int sides, bool capStart,
          bool capEnd) {
    std::vector<Vec3> side, up;
    PathFrames(path, side, up);
    IndexedMesh body;
    std::size_t n = path.size();
    std::vector<std::vector<int>> rings(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (radii[i] <= 0) {
            // A pointed end repeats one index for the whole ring, so the joining loop below can
            // treat it like any other ring and skip the triangles that collapse.
            rings[i].assign(sides, body.AddPoint(path[i]));
            continue;
        }
        for (int s = 0; s < sides; ++s) {
            double a = 2 * kPi * s / sides;
            rings[i].push_back(body.AddPoint(path[i] + (side[i] * std::cos(a) + up[i] * std::sin(a)) * radii[i]));
        }
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (int s = 0; s < sides; ++s) {
            int s1 = (s + 1) % sides;
            // One side panel: a and b on this ring, c and d on the next. When a equals b or c
            // equals d, the triangle on that edge has no area and is left out.
            int a = rings[i][s], b = rings[i][s1], c = rings[i + 1][s1], d = rings[i + 1][s];
            // Counter-clockwise seen from outside.
            if (a != b) body.AddTriangle(a, c, b);
            if (c != d) body.AddTriangle(a, d, c);
        }
    }
    // A three-sided tube is too coarse to pass for round: it keeps its facets.
    Mesh mesh = body.ToMesh(sides > 3);
    // A pointed end has no one normal: each face keeps its own there.
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            // Comparing with exactly zero works because the point was copied from path[i] without
            // any arithmetic.
            Vertex& v = mesh.vertices[3 * t + k];
            for (std::size_t i = 0; i < n; ++i)
                if (radii[i] <= 0 && Length(v.position - path[i]) == 0) v.normal = FaceNormal(mesh, t);
        }
    // The disc is a mesh of its own with flat normals, which leaves a sharp rim against the smooth
    // side. The winding differs between the two ends so that each cap faces away from the tube.
    auto cap = [&](std::size_t i, bool atStart) {
        if (radii[i] <= 0) return;
        IndexedMesh disc;
        int centre = disc.AddPoint(path[i]);
        std::vector<int> rim;
        for (int p : rings[i]) rim.push_back(disc.AddPoint(body.points[p]));
        for (int s = 0; s < sides; ++s) {
            int s1 = (s + 1) % sides;
            if (atStart)
                disc.AddTriangle(centre, rim[s], rim[s1]);
            else
                disc.AddTriangle(centre, rim[s1], rim[s]);
        }
        mesh.Append(disc.ToMesh(false));
    };
    if (capStart) cap(0, true);
    if (capEnd) cap(n - 1, false);
    return mesh;
}


// Needs one width and one side per spine point and at least 2 columns, as the spacing divides by
// columns - 1. The result is a single layer facing front.
Mesh LeafSurface(const std::vector<Vec3>& spine, const std::vector<double>& widths, const std::vector<Vec3>& sides,
                 int columns, double cup, const std::function<double(int, double)>& ruffle) {
    IndexedMesh leaf;
    std::size_t n = spine.size();
    std::vector<std::vector<int>> grid(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 dir = Normalize(spine[i + 1 < n ? i + 1 : i] - spine[i > 0 ? i - 1 : 0]);
        Vec3 side = Normalize(sides[i]);
        Vec3 front = Normalize(Cross(side, dir));
        if (widths[i] <= 0) {
            grid[i].assign(columns, leaf.AddPoint(spine[i]));
            continue;
        }
        double half = widths[i] / 2;
        for (int j = 0; j < columns; ++j) {
            double t = -1 + 2.0 * j / (columns - 1);
            // The bend grows with the square of the distance from the midrib: cup 0.2 and width 10
            // lift the edge by 1 and the point halfway out by 0.25. The ruffle is added as a plain
            // length, not scaled by the width.
            double lift = cup * t * t * half + (ruffle ? ruffle(static_cast<int>(i), t) : 0.0);
            grid[i].push_back(leaf.AddPoint(spine[i] + side * (t * half) + front * lift));
        }
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            int a = grid[i][j], b = grid[i][j + 1], c = grid[i + 1][j + 1], d = grid[i + 1][j];
            // Where a row narrows to a point, two corners share an index; these tests drop the
            // collapsed triangle and keep the other half of the quad.
            if (a != b && b != c && a != c) leaf.AddTriangle(a, b, c);
            if (a != c && c != d && a != d) leaf.AddTriangle(a, c, d);
        }
    }
    return leaf.ToMesh(true);
}

Mesh Ellipsoid(Vec3 centre, Vec3 radii, int rings, int segments, double tilt) {
    IndexedMesh m = Sphere(rings, segments);
    // Scaling comes before the tilt, so the radii apply to the ellipsoid's own axes. Normals are
    // worked out from the finished shape and need no correction.
    for (Vec3& p : m.points) p = centre + RotateX(Mul(p, radii), tilt);
    return m.ToMesh(true);
}
