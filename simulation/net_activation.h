#pragma once
#include <bit>
#include <cstdint>

// The neurons' transfer function from its argument x = bias - sum / scale on:
// trunc(255 / (1 + exp(x)) - 127), in 32-bit float steps with the exponential
// in double precision. Its output is a step function of x, falling from 127
// to -127 as x rises, so a table of the arguments where it steps down, found
// once from the formula, gives the same output without an exponential.
namespace net_internal {

// The formula itself (what the table is built from and checked against).
int8_t ActivationByFormula(float x);

// Floats are grouped by the upper half of their order key (the float's
// numeric order as an unsigned integer) into buckets of 65536 neighbours;
// each bucket holds the output at its first float and the one place inside
// it, if any, where the output steps down. Buckets come in blocks of 128, one
// per sign and exponent; the blocks where the output does not change at all
// are shared, so the table stays small enough for the fastest cache.
struct ActivationBucket {
    int8_t first;  // the output at the bucket's first float
    uint8_t drop;  // how far it falls at `step`; kSearchBucket: search instead
    uint16_t step; // low half of the order key where it falls
};
constexpr uint8_t kSearchBucket = 255;
struct ActivationTable {
    uint8_t blockOf[512];               // by the upper 9 bits of the order key
    ActivationBucket buckets[64][128]; // the blocks
};
extern const ActivationTable& activationTable;

// The output for the few buckets the rule does not describe.
int8_t SearchActivation(float x);

inline uint32_t ActivationOrderKey(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    return bits ^ (static_cast<uint32_t>(static_cast<int32_t>(bits) >> 31) | 0x80000000u);
}

// The formula's output, by one look-up.
inline int8_t ActivationAt(float x)
{
    const uint32_t key = ActivationOrderKey(x);
    const ActivationBucket bucket =
        activationTable.buckets[activationTable.blockOf[key >> 23]][(key >> 16) & 127];
    if (bucket.drop == kSearchBucket) [[unlikely]]
        return SearchActivation(x);
    const uint32_t drop = (key & 0xffffu) >= bucket.step ? bucket.drop : 0;
    return static_cast<int8_t>(bucket.first - static_cast<int32_t>(drop));
}

} // namespace net_internal
