#pragma once
#include <cmath>

// Small 3D vector arithmetic for building models. Scene convention: y is up,
// an animal looks along -z and its right-hand side is +x.
struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, Vec3 a) { return a * s; }
inline Vec3 operator/(Vec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
// A zero vector stays zero rather than becoming NaN.
inline Vec3 Normalize(Vec3 a) {
    double len = Length(a);
    return len > 0 ? a / len : Vec3{};
}
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

// Rotation of a vector about the y axis by the given angle in radians, in the
// same sense as a positive rotation about y in the scene (x toward -z).
inline Vec3 RotateY(Vec3 a, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {a.x * c + a.z * s, a.y, -a.x * s + a.z * c};
}
inline Vec3 RotateX(Vec3 a, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return {a.x, a.y * c - a.z * s, a.y * s + a.z * c};
}

constexpr double kPi = 3.14159265358979323846;

// Rotation of a vector about a unit axis by an angle in radians
// (right-handed: counter-clockwise looking against the axis).
inline Vec3 RotateAbout(Vec3 v, Vec3 axis, double radians) {
    double c = std::cos(radians), s = std::sin(radians);
    return v * c + Cross(axis, v) * s + axis * (Dot(axis, v) * (1 - c));
}
