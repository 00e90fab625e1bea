#include "net_activation.h"

#include "errorlog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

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

float FromOrderKey(uint32_t key)
{
    return std::bit_cast<float>((key & 0x80000000u) != 0 ? key & 0x7fffffffu : ~key);
}

// thresholds[j] is the smallest float at which the output is 126 - j or less,
// padded with +infinity to 255 entries for the search. The steps lie at least
// 1/64 apart, farther than any bucket of the arguments that matter is wide; a
// bucket that holds more than one step, or that the bucket rule does not
// describe (+infinity beside NaNs), is answered by a search of the thresholds.
float thresholds[255];
ActivationTable table;

ActivationBucket BucketAt(const uint32_t keys[254], uint32_t b, uint32_t& next)
{
    const uint32_t start = b << 16, last = start | 0xffffu;
    // `next`: the first threshold past the bucket's first float.
    while (next < 254 && keys[next] <= start)
        ++next;
    uint32_t inside = next;
    while (inside < 254 && keys[inside] <= last)
        ++inside;
    ActivationBucket bucket;
    bucket.first = ActivationByFormula(FromOrderKey(start));
    bucket.drop = static_cast<uint8_t>(inside - next);
    bucket.step = inside > next ? static_cast<uint16_t>(keys[next] & 0xffffu) : 0;
    const bool oneStep = inside == next || keys[inside - 1] == keys[next];
    const bool endAgrees = ActivationByFormula(FromOrderKey(last)) == bucket.first - bucket.drop;
    if (!oneStep || !endAgrees)
        bucket.drop = kSearchBucket;
    return bucket;
}

const ActivationTable& BuildActivationTable()
{
    const uint32_t lowest = ActivationOrderKey(-std::numeric_limits<float>::infinity());
    const uint32_t highest = ActivationOrderKey(std::numeric_limits<float>::infinity());
    uint32_t keys[254];
    for (int32_t j = 0; j < 254; ++j) {
        const int32_t level = 126 - j;
        // The smallest key whose output is at most `level`; +infinity's is -127.
        uint32_t low = lowest, high = highest;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (ActivationByFormula(FromOrderKey(middle)) <= level)
                high = middle;
            else
                low = middle + 1;
        }
        keys[j] = low;
        thresholds[j] = FromOrderKey(low);
    }
    thresholds[254] = std::numeric_limits<float>::infinity();
    uint32_t blocks = 0;
    uint32_t next = 0;
    for (uint32_t e = 0; e < 512; ++e) {
        ActivationBucket block[128];
        for (uint32_t m = 0; m < 128; ++m)
            block[m] = BucketAt(keys, e << 7 | m, next);
        // A block the same as one kept already (a run of one output) is shared.
        uint32_t found = 0;
        while (found < blocks &&
               std::memcmp(table.buckets[found], block, sizeof block) != 0)
            ++found;
        if (found == blocks) {
            if (blocks == 64)
                ErrorFatal("NET: Activation table too small");
            std::memcpy(table.buckets[blocks++], block, sizeof block);
        }
        table.blockOf[e] = static_cast<uint8_t>(found);
    }
    return table;
}

} // namespace

const ActivationTable& activationTable = BuildActivationTable();

int8_t SearchActivation(float x)
{
    // Counts the thresholds at or below x by halving: 127 minus that count.
    // A NaN passes none and gives 127, as in the formula.
    uint32_t passed = 0;
    for (uint32_t half = 128; half > 0; half /= 2)
        passed += thresholds[passed + half - 1] <= x ? half : 0;
    // Only +infinity passes the padding.
    passed = std::min(passed, 254u);
    return static_cast<int8_t>(127 - static_cast<int32_t>(passed));
}

} // namespace net_internal
