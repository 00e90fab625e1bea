#include <algorithm>
#include <cmath>

#include "noise.h"
#include "pictures.h"

namespace {

// Signed distance in pixels from a rounded rectangle inset by margin (below
// zero inside).
double RoundedBox(double x, double y, double w, double h, double margin, double radius) {
    double qx = std::fabs(x - w / 2) - (w / 2 - margin - radius);
    double qy = std::fabs(y - h / 2) - (h / 2 - margin - radius);
    double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

struct PanelStyle {
    Rgb top, bottom;    // glass fill, top to bottom
    double fillAlpha;   // its opacity
    Rgb rim;            // the bright edge
    double radius, rimWidth;
};

// A translucent glass panel with a bright rim and a soft shadow outside it.
Canvas Panel(int w, int h, const PanelStyle& s) {
    Canvas p(w, h, {}, 0);
    const double margin = 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double d = RoundedBox(px, py, w, h, margin, s.radius);
            double inside = Clamp01(0.5 - d);
            double rim = Clamp01(0.5 - std::fabs(d + s.rimWidth / 2) + s.rimWidth / 2);
            double shadow = std::exp(-std::max(d, 0.0) / 2.5) * 0.45 * (1 - inside);
            double t = py / h;
            Rgb fill = Mix(s.top, s.bottom, t);
            // A sheen over the upper part of the glass.
            double sheen = SmoothStep(0.45, 0.0, t) * 0.12;
            fill = Mix(fill, Rgb{1, 1, 1}, sheen);
            Rgb c = Mix(fill, s.rim, rim);
            double alpha = std::max(inside * (s.fillAlpha + (1 - s.fillAlpha) * rim), shadow);
            p.Set(x, y, inside > 0 ? c : Rgb{0, 0, 0}, alpha);
        }
    return p;
}

const PanelStyle kGlass{Hex(0x1E3A5A), Hex(0x0C1A2C), 0.72, Hex(0x8FD6E8), 14, 2.5};

}  // namespace

Canvas PaintMenu() { return Panel(256, 64, kGlass); }

Canvas PaintMapWindow() {
    // The minimap and the information panel are read, not looked through:
    // their glass is opaque, only the soft edge lets the scene show.
    PanelStyle s = kGlass;
    s.radius = 26;
    s.rimWidth = 3;
    s.fillAlpha = 1.0;
    return Panel(256, 256, s);
}

Canvas PaintWindow() {
    PanelStyle s = kGlass;
    s.top = Hex(0x24424A);
    s.bottom = Hex(0x10201E);
    s.radius = 20;
    return Panel(256, 256, s);
}

Canvas PaintTopOfWindow() {
    // A bar across the top of the screen: deep blue glass that fades out
    // downward, with a thin bright line along its lower edge.
    constexpr int w = 512, h = 64;
    Canvas bar(w, h, {}, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double t = (y + 0.5) / h;
            double line = std::exp(-std::pow((t - 0.8) * h / 1.2, 2));
            Rgb c = Mix(Mix(Hex(0x16304C), Hex(0x0A1626), t), Hex(0x8FD6E8), line);
            double alpha = std::max(0.78 * SmoothStep(1.0, 0.75, t), 0.9 * line);
            bar.Set(x, y, c, alpha);
        }
    return bar;
}

Canvas PaintFullScreenMap() {
    // Old survey paper: warm sand tones, faint squares and darker edges.
    constexpr int kSide = 1024;
    Canvas map(kSide, kSide);
    map.Paint([](double x, double y) {
        Rgb c = Mix(Hex(0xCDBB92), Hex(0xE4D6B4), Fbm2(x * 6, y * 6, 521, 5));
        double gx = std::fabs(std::fmod(x * 16, 1.0) - 0.5), gy = std::fabs(std::fmod(y * 16, 1.0) - 0.5);
        double grid = SmoothStep(0.47, 0.495, std::max(gx, gy));
        c = Mix(c, Hex(0x9A8A68), 0.35 * grid);
        double edge = std::hypot(x - 0.5, y - 0.5);
        return c * (1.0 - 0.35 * SmoothStep(0.4, 0.75, edge));
    });
    return map;
}
