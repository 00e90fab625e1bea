#pragma once
#include <cstdint>
#include <limits>

// 32-bit arithmetic of the ecosystem. Stored values are 32-bit integers that
// wrap round like the machine words they are; these helpers say so instead
// of leaving the overflow undefined.

inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Truncation toward zero of a double into a 32-bit integer; values beyond the
// range saturate rather than being undefined.
inline int32_t TruncToInt32(double v)
{
    if (!(v > static_cast<double>(std::numeric_limits<int32_t>::min())))
        return v != v ? 0 : std::numeric_limits<int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}
