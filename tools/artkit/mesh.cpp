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

void Deform(Mesh& mesh, const std::function<Vec3(Vec3)>& map) {
    // The normal transforms with the inverse transpose of the Jacobian, which
    // is proportional to the cofactor matrix: the rows below are the images of
    // the axis steps, and the cross products of pairs of them give it.
    constexpr double h = 1e-4;
    for (Vertex& v : mesh.vertices) {
        Vec3 p = v.position;
        Vec3 dx = (map(p + Vec3{h, 0, 0}) - map(p - Vec3{h, 0, 0})) / (2 * h);
        Vec3 dy = (map(p + Vec3{0, h, 0}) - map(p - Vec3{0, h, 0})) / (2 * h);
        Vec3 dz = (map(p + Vec3{0, 0, h}) - map(p - Vec3{0, 0, h})) / (2 * h);
        Vec3 cx = Cross(dy, dz), cy = Cross(dz, dx), cz = Cross(dx, dy);
        Vec3 n = v.normal;
        Vec3 mapped = cx * n.x + cy * n.y + cz * n.z;
        // A mirroring map turns the cofactors around.
        if (Dot(dx, cx) < 0) mapped = -mapped;
        v.normal = Normalize(mapped);
        v.position = map(p);
    }
}

void Translate(Mesh& mesh, Vec3 offset) {
    for (Vertex& v : mesh.vertices) v.position += offset;
}

void Scale(Mesh& mesh, Vec3 f) {
    bool mirror = f.x * f.y * f.z < 0;
    for (Vertex& v : mesh.vertices) {
        v.position = Mul(v.position, f);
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

void UseFaceNormals(Mesh& mesh) {
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        Vec3 n = FaceNormal(mesh, t);
        for (int k = 0; k < 3; ++k) mesh.vertices[3 * t + k].normal = n;
    }
}

void ReverseWinding(Mesh& mesh) {
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
        std::swap(mesh.vertices[3 * t + 1], mesh.vertices[3 * t + 2]);
}

void FlipFaces(Mesh& mesh) {
    ReverseWinding(mesh);
    for (Vertex& v : mesh.vertices) v.normal = -v.normal;
}
