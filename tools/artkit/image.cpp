/*
 * Keeps a picture as four bytes per pixel and converts to and from 0 .. 1 at the edges of the
 * class. Painting ends in Set, which drops pixels outside and clamps the values. Blend reads a
 * pixel back, mixes and stores it again, so every layer is rounded to bytes before the next;
 * FillCircle builds on it.
 */
#include "image.h"

#include <algorithm>
#include <cmath>

Rgb Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The edges must differ, as their difference is the divisor. With edges 0 and 1, x = 0.25 gives
// 0.0625 * 2.5 = 0.15625.
double SmoothStep(double edge0, double edge1, double x) {
    double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

namespace {
// Rounds to nearest, so a byte read as p / 255.0 is stored back as the same byte.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0)); }
}  // namespace

Image::Image(int w, int h, Rgb fill, double alpha) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, fill, alpha);
}

void Image::Set(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(alpha);
}

Rgb Image::Get(int x, int y) const {
    // Needs a picture of at least one pixel: std::clamp does not allow an upper bound below the
    // lower one.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

double Image::Alpha(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] / 255.0;
}

void Image::Blend(int x, int y, Rgb c, double coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    Set(x, y, Mix(Get(x, y), c, Clamp01(coverage)), Alpha(x, y));
}

void Image::Paint(const std::function<Rgb(double, double)>& colour) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Set(x, y, colour((x + 0.5) / width, (y + 0.5) / height), Alpha(x, y));
}

void FillCircle(Image& image, double cx, double cy, double radius, Rgb colour, double opacity) {
    int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // Coverage falls from 1 to 0 across one pixel at the rim: with radius 3, a pixel
            // centre at distance 2.8 gets 0.7.
            image.Blend(x, y, colour, Clamp01(radius - d + 0.5) * opacity);
        }
}

Image OpacityOf(const Image& image) {
    Image grey(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            double a = image.Alpha(x, y);
            grey.Set(x, y, {a, a, a});
        }
    return grey;
}
