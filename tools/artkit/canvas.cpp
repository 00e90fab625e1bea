/*
 * Paints on a picture of four 8-bit channels, while callers give colours and opacities as doubles
 * from 0 to 1. Values are clamped and rounded to bytes on every store, so repeated blending works
 * on rounded colours. Writes outside the picture are ignored, whereas reads there answer with the
 * nearest edge pixel. Blend and Paint change the colour and keep the alpha.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

Rgb Hex(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// The edges must differ, or the division is by zero. With edges 0 and 1, x = 0.25 gives 0.0625 *
// 2.5 = 0.15625.
double SmoothStep(double edge0, double edge1, double x) {
    double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

namespace {
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0)); }
}  // namespace

Canvas::Canvas(int w, int h, Rgb fill, double alpha)
    : width(w), height(h), picture(w, h, 4, {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(alpha)}) {}

void Canvas::Set(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    picture.Set(x, y, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(alpha)});
}

Rgb Canvas::Get(int x, int y) const {
    datakit::Rgba p = picture.Get(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
}

double Canvas::Alpha(int x, int y) const {
    return picture.Get(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1))[3] / 255.0;
}

void Canvas::Blend(int x, int y, Rgb c, double coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    Set(x, y, Mix(Get(x, y), c, Clamp01(coverage)), Alpha(x, y));
}

// Samples at pixel centres: with a width of 4, the first column is asked for at 0.125.
void Canvas::Paint(const std::function<Rgb(double, double)>& colour) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) Set(x, y, colour((x + 0.5) / width, (y + 0.5) / height), Alpha(x, y));
}

datakit::Image Canvas::Rgb24() const {
    datakit::Image rgb(width, height, 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rgb.Set(x, y, picture.Get(x, y));
    return rgb;
}

void FillCircle(Canvas& image, double cx, double cy, double radius, Rgb colour, double opacity) {
    int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            // The rim fades over one pixel: with radius 5, a distance of 4.5 gives 1, 5 gives 0.5
            // and 5.5 gives 0.
            image.Blend(x, y, colour, Clamp01(radius - d + 0.5) * opacity);
        }
}
