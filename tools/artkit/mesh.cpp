/*
 * Edits triangle lists in place, relying on each run of three vertices being one triangle that
 * shares nothing with its neighbours. Turning and scaling change the normals along with the
 * positions, and a mirroring scale also restores the winding, so FaceNormal and the stored normals
 * keep to the same side.
 */
#include "mesh.h"

#include <algorithm>
#include <limits>
#include <utility>

void Mesh::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
}

void Mesh::Append(const Mesh& other) {
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
}

Box Mesh::Bounds() const {
    constexpr double big = std::numeric_limits<double>::max();
    // Starts inside out so that the first vertex sets both corners; an empty mesh gets a default
    // Box instead.
    Box box{{big, big, big}, {-big, -big, -big}};
    for (const Vertex& v : vertices) {
        box.min = {std::min(box.min.x, v.position.x), std::min(box.min.y, v.position.y),
                   std::min(box.min.z, v.position.z)};
        box.max = {std::max(box.max.x, v.position.x), std::max(box.max.y, v.position.y),
                   std::max(box.max.z, v.position.z)};
    }
    if (vertices.empty()) box = Box{};
    return box;
}

void Translate(Mesh& mesh, Vec3 offset) {
    for (Vertex& v : mesh.vertices) v.position += offset;
}

void Scale(Mesh& mesh, Vec3 f) {
    // An odd number of negative factors mirrors the mesh: (-1, 1, 1) does, (-1, -1, 1) is only a
    // half turn.
    bool mirror = f.x * f.y * f.z < 0;
    for (Vertex& v : mesh.vertices) {
        v.position = Mul(v.position, f);
        // Dividing by the factors keeps normals perpendicular to the stretched surface, so no
        // factor may be zero. Doubling x turns the direction (1, 1, 0) into (0.5, 1, 0) before
        // normalising.
        v.normal = Normalize({v.normal.x / f.x, v.normal.y / f.y, v.normal.z / f.z});
    }
    if (mirror) ReverseWinding(mesh);
}

void RotateAboutY(Mesh& mesh, double radians) {
    for (Vertex& v : mesh.vertices) {
        v.position = RotateY(v.position, radians);
        v.normal = RotateY(v.normal, radians);
    }
}

void RotateAboutAxis(Mesh& mesh, Vec3 axis, double radians) {
    for (Vertex& v : mesh.vertices) {
        v.position = RotateAbout(v.position, axis, radians);
        v.normal = RotateAbout(v.normal, axis, radians);
    }
}

Vec3 FaceNormal(const Mesh& mesh, std::size_t t) {
    const Vec3& a = mesh.vertices[3 * t].position;
    const Vec3& b = mesh.vertices[3 * t + 1].position;
    const Vec3& c = mesh.vertices[3 * t + 2].position;
    return Normalize(Cross(b - a, c - a));
}

void RemoveHidden(Mesh& mesh, const std::function<bool(Vec3)>& hidden) {
    std::vector<Vertex> kept;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const Vertex* v = &mesh.vertices[3 * t];
        if (!(hidden(v[0].position) && hidden(v[1].position) && hidden(v[2].position)))
            kept.insert(kept.end(), v, v + 3);
    }
    mesh.vertices = std::move(kept);
}

void ReverseWinding(Mesh& mesh) {
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
        std::swap(mesh.vertices[3 * t + 1], mesh.vertices[3 * t + 2]);
}
