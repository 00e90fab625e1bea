#include "net_activation.h"

#include "errorlog.h"

#include <cfloat>
#include <cmath>

// The activation is defined in 32-bit float steps; wider intermediate
// evaluation would change the outputs and with them every run.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

namespace net_internal {

int8_t ActivationByFormula(float x)
{
    // From 25 up the output is -127 (v - 127 rounds to it; checked over every
    // float from there on), and stopping there keeps a huge exponential from
    // overflowing the float it is stored in.
    if (x >= 25.0f)
        return -127;
    const float e = static_cast<float>(std::exp(static_cast<double>(x)));
    float v = 255.0f / (1.0f + e);
    // v never exceeds 255; 255 itself would give 128, one past the byte. The
    // negated test also sends a NaN (a NaN bias) to a defined value.
    if (!(v < 255.0f))
        v = 254.0f;
    return static_cast<int8_t>(static_cast<int32_t>(v - 127.0f));
}

namespace {

ActivationBucket table[2 * kBucketsPerSign];

// The formula by the float's magnitude bits and sign: monotonic in the
// magnitude on either side.
int8_t BySide(uint32_t magnitude, uint32_t negative)
{
    return ActivationByFormula(std::bit_cast<float>(magnitude | negative << 31));
}

ActivationBucket BucketAt(uint32_t start, uint32_t negative)
{
    const uint32_t last = start | 0xffffu;
    const int8_t first = BySide(start, negative);
    const int8_t end = BySide(last, negative);
    if (first == end)
        return {first, 0, 0};
    // The first magnitude whose output differs from the bucket's first.
    uint32_t low = start + 1, high = last;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (BySide(middle, negative) != first)
            high = middle;
        else
            low = middle + 1;
    }
    // Monotonic: when the output there is the one at the end, it changes
    // nowhere else in the bucket.
    if (BySide(low, negative) != end)
        ErrorFatal("NET: Activation steps closer than the table holds");
    return {first, static_cast<int8_t>(end - first), static_cast<uint16_t>(low & 0xffffu)};
}

const ActivationBucket (&BuildActivationTable())[2 * kBucketsPerSign]
{
    for (uint32_t negative = 0; negative < 2; ++negative)
        for (uint32_t b = 0; b < kBucketsPerSign; ++b)
            table[negative * kBucketsPerSign + b] = BucketAt(kLowestMagnitude + (b << 16), negative);
    return table;
}

} // namespace

const ActivationBucket (&activationTable)[2 * kBucketsPerSign] = BuildActivationTable();

} // namespace net_internal
