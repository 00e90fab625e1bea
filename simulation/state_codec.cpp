/*
 * Turns numbers into bytes, least significant first whatever the machine's byte order, and back.
 * Floats and 64-bit values pass through U32, which passes through Bytes, so values must be read in
 * the order they were written.
 */
#include "state_codec.h"

#include <bit>
#include <cstring>

void StateWriter::U32(uint32_t v)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                              static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    Bytes(bytes, sizeof bytes);
}

void StateWriter::F32(float v)
{
    U32(std::bit_cast<uint32_t>(v));
}

void StateWriter::U64(uint64_t v)
{
    U32(static_cast<uint32_t>(v));
    U32(static_cast<uint32_t>(v >> 32));
}

void StateWriter::Bytes(const void* data, size_t n)
{
    const auto* from = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), from, from + n);
}

uint32_t StateReader::U32()
{
    uint8_t b[4] = {};
    if (!Bytes(b, sizeof b))
        return 0;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

float StateReader::F32()
{
    return std::bit_cast<float>(U32());
}

uint64_t StateReader::U64()
{
    // Read in a statement of its own, because the operands of | have no fixed order.
    const uint64_t low = U32();
    return low | static_cast<uint64_t>(U32()) << 32;
}

bool StateReader::Bytes(void* data, size_t n)
{
    // One short read makes all later ones fail, so a caller can read several values and check
    // once.
    if (!ok_ || left_ < n) {
        ok_ = false;
        return false;
    }
    std::memcpy(data, at_, n);
    at_ += n;
    left_ -= n;
    return true;
}
