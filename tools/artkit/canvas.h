#pragma once
#include <cstdint>
#include <functional>

#include "image.h"  // datakit::Image

// Colour with components in 0 .. 1 (values outside are clamped on storing).
struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, double s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return a * (1 - t) + b * t; }
// From 0xRRGGBB.
Rgb Hex(uint32_t rgb);

double Clamp01(double v);
// 0 below edge0, 1 above edge1, smooth in between.
double SmoothStep(double edge0, double edge1, double x);

// A painting canvas over a datakit RGBA picture (row 0 at the top), with
// colours in 0 .. 1. Reads outside the picture take the nearest edge pixel;
// writes outside it are dropped.
struct Canvas {
    int width = 0, height = 0;
    datakit::Image picture;

    Canvas() = default;
    Canvas(int w, int h, Rgb fill = {}, double alpha = 1);

    void Set(int x, int y, Rgb c, double alpha = 1);
    Rgb Get(int x, int y) const;
    double Alpha(int x, int y) const;
    // Paints c over the pixel with the given coverage (0 .. 1).
    void Blend(int x, int y, Rgb c, double coverage);
    // Every pixel from a function of its centre in 0 .. 1 coordinates
    // (x right, y down); alpha is kept.
    void Paint(const std::function<Rgb(double x, double y)>& colour);
    // The colours alone, for writing pictures without opacity.
    datakit::Image Rgb24() const;
};

// Anti-aliased filled circle (centre and radius in pixels).
void FillCircle(Canvas& image, double cx, double cy, double radius, Rgb colour, double opacity = 1);
