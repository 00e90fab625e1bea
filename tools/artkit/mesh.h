#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "vec.h"

// A model as the model files hold it: a plain triangle list, three vertices
// per triangle, each with its own position, normal and texture coordinates.
// Triangles wind counter-clockwise seen from the side their normals face.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    double u = 0, v = 0;
};

struct Box {
    Vec3 min, max;
    Vec3 Size() const { return max - min; }
    Vec3 Centre() const { return (min + max) * 0.5; }
};

struct Mesh {
    std::vector<Vertex> vertices;

    std::size_t TriangleCount() const { return vertices.size() / 3; }
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void Append(const Mesh& other);
    Box Bounds() const;
};

void Translate(Mesh& mesh, Vec3 offset);
void Scale(Mesh& mesh, Vec3 factors);
void RotateAboutY(Mesh& mesh, double radians);
void RotateAboutAxis(Mesh& mesh, Vec3 unitAxis, double radians);

// Removes every triangle whose three corners are all hidden (under the
// ground, say): it would cost drawing time and never be seen.
void RemoveHidden(Mesh& mesh, const std::function<bool(Vec3)>& hidden);

// Reverses the winding of every triangle and leaves the normals alone.
void ReverseWinding(Mesh& mesh);

// Geometric normal of triangle i from its winding.
Vec3 FaceNormal(const Mesh& mesh, std::size_t triangle);
