/*
 * Makes repeatable random values by integer mixing. Rng carries a state, so its values depend on
 * the order of calls; the hash and noise functions depend on their arguments alone and can be
 * evaluated in any order. Value noise blends hashes of lattice corners, the Fbm functions sum it
 * over octaves, and Cellular2 places its points with the same hash.
 */
#include "noise.h"

#include <cmath>

uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Uniform(double lo, double hi) {
    // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the fraction
    // stays below 1.
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

namespace {

// Each step can be undone (the multipliers are odd), so different inputs never give the same
// output.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

uint32_t HashBits(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h = Mix(h ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu);
    h = Mix(h ^ static_cast<uint32_t>(y) * 0xC2B2AE35u);
    h = Mix(h ^ static_cast<uint32_t>(z) * 0x27D4EB2Fu);
    return h;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a visible crease.
double Smooth(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

int Wrap(int i, int period) {
    if (period <= 0) return i;
    // The remainder takes the sign of i: for i = -1 and period 4 it is -1, which becomes 3.
    int r = i % period;
    return r < 0 ? r + period : r;
}

}  // namespace

double Hash01(int x, int y, int z, uint32_t seed) {
    return (HashBits(x, y, z, seed) >> 8) * (1.0 / 16777216.0);
}

double ValueNoise2(double x, double y, uint32_t seed, int period) {
    // Floor, not a plain cast, keeps negative coordinates continuous: -0.25 lies in cell -1 at
    // fraction 0.75.
    double fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    double tx = Smooth(x - fx), ty = Smooth(y - fy);
    auto at = [&](int dx, int dy) { return Hash01(Wrap(ix + dx, period), Wrap(iy + dy, period), 0, seed); };
    double a = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    double b = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return a + (b - a) * ty;
}

double ValueNoise3(double x, double y, double z, uint32_t seed) {
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    double tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
    auto at = [&](int dx, int dy, int dz) { return Hash01(ix + dx, iy + dy, iz + dz, seed); };
    auto plane = [&](int dz) {
        double a = at(0, 0, dz) + (at(1, 0, dz) - at(0, 0, dz)) * tx;
        double b = at(0, 1, dz) + (at(1, 1, dz) - at(0, 1, dz)) * tx;
        return a + (b - a) * ty;
    };
    double p0 = plane(0), p1 = plane(1);
    return p0 + (p1 - p0) * tz;
}

double Fbm2(double x, double y, uint32_t seed, int octaves, int period, double gain) {
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave has its own seed, otherwise the same lattice values would recur at every
        // scale.
        sum += amplitude * ValueNoise2(x, y, seed + 101u * o, period);
        total += amplitude;
        amplitude *= gain;
        x *= 2;
        y *= 2;
        // The coordinates have doubled, so one repeat now spans twice as many cells.
        if (period > 0) period *= 2;
    }
    // Needs at least one octave, or this divides zero by zero.
    return sum / total;
}

double Fbm3(double x, double y, double z, uint32_t seed, int octaves, double gain) {
    double sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * ValueNoise3(x, y, z, seed + 101u * o);
        total += amplitude;
        amplitude *= gain;
        x *= 2;
        y *= 2;
        z *= 2;
    }
    return sum / total;
}

CellDistance Cellular2(double x, double y, uint32_t seed, int period) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    CellDistance best{1e9, 1e9, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = ix + dx, cy = iy + dy;
            // Only the hash sees the wrapped cell; the position keeps the unwrapped one. With
            // period 4, cell -1 borrows the offsets of cell 3 but its point stays next to x, so
            // distances match across the seam.
            int wx = Wrap(cx, period), wy = Wrap(cy, period);
            // The third coordinate picks unrelated hashes for one cell: 1 and 2 for the offsets, 3
            // for the id.
            double px = cx + Hash01(wx, wy, 1, seed), py = cy + Hash01(wx, wy, 2, seed);
            double d = std::hypot(px - x, py - y);
            if (d < best.nearest) {
                best.second = best.nearest;
                best.nearest = d;
                best.cellId = HashBits(wx, wy, 3, seed);
            } else if (d < best.second) {
                best.second = d;
            }
        }
    }
    return best;
}
