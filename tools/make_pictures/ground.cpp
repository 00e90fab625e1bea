/*
 * Computes a sand tile, a round glow on black and the six faces of a sky cube. Colours depend only
 * on position and fixed noise seeds, so painting again gives the same picture. The sky faces share
 * one function of direction, so neighbouring faces agree where they meet.
 */
#include <cmath>

#include "noise.h"
#include "pictures.h"
#include "vec.h"

Canvas PaintSand() {
    constexpr int kSide = 512;
    Canvas sand(kSide, kSide);
    sand.Paint([](double x, double y) {
        // Everything here repeats across the picture's edges: periodic noise
        // and ripples with whole numbers of waves per tile.
        double broad = Fbm2(x * 4, y * 4, 501, 4, 4);
        double warp = Fbm2(x * 8, y * 8, 502, 3, 8);
        // Crossing the tile adds 5 whole waves in x or 3 in y, and warp repeats over the same
        // distance, so the phase matches at opposite edges.
        double ripple = std::sin(2 * kPi * (5 * x + 3 * y) + 5.0 * warp);
        double crest = std::pow(0.5 + 0.5 * ripple, 3.0);
        double grain = ValueNoise2(x * 256, y * 256, 503, 256);
        Rgb c = Mix(Hex(0xC9B48A), Hex(0xE2D2AC), broad);
        c = c * (0.93 + 0.1 * crest);
        c = c * (0.97 + 0.06 * grain);
        // Scattered darker pebbles and bits of shell.
        CellDistance cell = Cellular2(x * 24, y * 24, 504, 24);
        // Only cells whose id divides by 7 get a pebble, at full strength up to 0.1 and gone from
        // 0.16.
        double pebble = SmoothStep(0.16, 0.1, cell.nearest) * ((cell.cellId % 7) == 0);
        return Mix(c, Hex(0x9A8466), 0.6 * pebble);
    });
    return sand;
}

Canvas PaintParticle() {
    constexpr int kSide = 64;
    Canvas glow(kSide, kSide);
    glow.Paint([](double x, double y) {
        double r = std::hypot(x - 0.5, y - 0.5) * 2;
        // Without the fade the halo would still be exp(-4), about 0.018, where r reaches 1 at the
        // edge midpoints, and the square outline could show.
        double core = std::exp(-r * r * 18), halo = std::exp(-r * r * 4) * SmoothStep(1.0, 0.7, r);
        Rgb c = Hex(0xFF9A20) * halo + Hex(0xFFF4C0) * core;
        return c;
    });
    return glow;
}

std::array<Canvas, 6> PaintSky(int side) {
    const Vec3 sun = Normalize({-0.5, 0.55, -0.35});
    auto skyAt = [&](Vec3 d) {
        d = Normalize(d);
        Rgb c;
        if (d.y >= 0) {
            c = Mix(Hex(0xC8DCEE), Hex(0x3A6AB8), std::pow(d.y, 0.55));
            // Fair-weather clouds on a flat layer, thinning toward the horizon.
            double px = d.x / (d.y + 0.12), pz = d.z / (d.y + 0.12);
            // At the horizon px and pz reach at most 1 / 0.12, about 8.3, so adding 40 keeps both
            // noise coordinates between 30 and 50.
            double body = Fbm2(px * 1.2 + 40, pz * 1.2 + 40, 511, 5);
            double cover = SmoothStep(0.52, 0.72, body) * SmoothStep(0.02, 0.25, d.y);
            if (cover > 0) {
                // Greyer where the cloud is thick.
                Rgb cloud = Mix(Hex(0xFFFFFF), Hex(0xAEB6C4), SmoothStep(0.62, 0.85, body));
                c = Mix(c, cloud, cover);
            }
        } else {
            c = Mix(Hex(0xC8DCEE), Hex(0x9A8A70), SmoothStep(0.0, 0.25, -d.y));
        }
        double toSun = Dot(d, sun);
        double glow = std::pow(std::max(0.0, toSun), 64.0) * 0.6 + std::pow(std::max(0.0, toSun), 8.0) * 0.15;
        // The limits are cosines: full disc within about 0.7 degrees of the sun, nothing beyond
        // about 1 degree.
        double disc = SmoothStep(0.99985, 0.99993, toSun);
        return Mix(c + Rgb{1, 0.9, 0.7} * glow, Rgb{1, 1, 0.95}, disc);
    };
    std::array<Canvas, 6> faces;
    for (int f = 0; f < 6; ++f) {
        faces[f] = Canvas(side, side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                double s = 2 * (x + 0.5) / side - 1, t = 2 * (y + 0.5) / side - 1;
                // The direction each texel of face f stands for.
                const Vec3 dirs[6] = {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}};
                faces[f].Set(x, y, skyAt(dirs[f]));
            }
    }
    return faces;
}
