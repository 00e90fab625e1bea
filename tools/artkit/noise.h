#pragma once
#include <cstdint>

// Deterministic procedural noise for the pictures: the same seed always gives
// the same values, on every machine (integer hashing, no library random).

// A small fixed-seed generator (splitmix64) for placing things.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    double Uniform(double lo = 0, double hi = 1);  // lo <= x < hi

private:
    uint64_t state_;
};

// Hash of integer coordinates to 0 .. 1.
double Hash01(int x, int y, int z, uint32_t seed);

// Value noise in 0 .. 1 with smooth interpolation. A period above 0 makes the
// 2D noise repeat every period lattice cells in x and y, so pictures tile.
double ValueNoise2(double x, double y, uint32_t seed, int period = 0);
double ValueNoise3(double x, double y, double z, uint32_t seed);

// Sum of octaves of value noise (each twice the frequency, gain times the
// amplitude), normalised back to 0 .. 1.
double Fbm2(double x, double y, uint32_t seed, int octaves, int period = 0, double gain = 0.5);
double Fbm3(double x, double y, double z, uint32_t seed, int octaves, double gain = 0.5);

// Cellular noise: distance from (x, y) to the nearest of the random feature
// points (one per lattice cell), in cell units; also returns the second
// nearest. Repeats every period cells when period is above 0.
struct CellDistance {
    double nearest, second;
    uint32_t cellId;  // identifies the nearest point's cell
};
CellDistance Cellular2(double x, double y, uint32_t seed, int period = 0);
