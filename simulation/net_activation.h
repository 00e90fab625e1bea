#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>

// The neurons' transfer function from its argument x = bias - sum / scale on:
// trunc(255 / (1 + exp(x)) - 127), in 32-bit float steps with the exponential
// in double precision. Its output is a step function of x, falling from 127
// to -127 as x rises, so a table of where it steps, found once from the
// formula, gives the same output without an exponential.
namespace net_internal {

// The formula itself (what the table is built from and checked against).
int8_t ActivationByFormula(float x);

// Below 2^-7 in magnitude the output is 0 and from 32 on it is 127 or -127,
// so the magnitude's bits are clamped into that span and their upper half
// picks a bucket of 65536 neighbouring floats, one set of buckets for each
// sign. The steps lie at least 1/64 apart, farther than the buckets near 0
// are wide, and farther out they thin out faster than the buckets widen, so
// each bucket holds the output at its first float and the one place, if any,
// where it changes (building the table checks it).
struct ActivationBucket {
    int8_t first;  // the output at the bucket's first float
    int8_t change; // what is added to it from `at` on
    uint16_t at;   // low half of the magnitude's bits where it changes
};
constexpr uint32_t kLowestMagnitude = 0x3c000000u; // 2^-7
constexpr uint32_t kMagnitudeEnd = 0x42000000u;    // 32
constexpr uint32_t kBucketsPerSign = (kMagnitudeEnd - kLowestMagnitude) >> 16;
constexpr uint32_t kInfinityBits = 0x7f800000u; // magnitudes above it are NaNs
extern const ActivationBucket (&activationTable)[2 * kBucketsPerSign];

// The formula's output, by one look-up and no branch.
inline int8_t ActivationAt(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t magnitude = bits & 0x7fffffffu;
    // A NaN takes the negative side, where it is clamped to the largest
    // magnitude: 127, as the formula gives.
    const uint32_t negative = (bits >> 31) | static_cast<uint32_t>(magnitude > kInfinityBits);
    const uint32_t clamped = std::clamp(magnitude, kLowestMagnitude, kMagnitudeEnd - 1);
    const ActivationBucket bucket =
        activationTable[negative * kBucketsPerSign + ((clamped - kLowestMagnitude) >> 16)];
    const int32_t change = (clamped & 0xffffu) >= bucket.at ? bucket.change : 0;
    return static_cast<int8_t>(bucket.first + change);
}

} // namespace net_internal
