#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

// Little-endian encoding of the stored records, field by field. A cursor over
// a byte buffer; the callers size their buffers from the record tables.

struct ByteWriter {
    uint8_t* at;

    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U32(uint32_t v)
    {
        at[0] = static_cast<uint8_t>(v);
        at[1] = static_cast<uint8_t>(v >> 8);
        at[2] = static_cast<uint8_t>(v >> 16);
        at[3] = static_cast<uint8_t>(v >> 24);
        at += 4;
    }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Bytes(const void* data, size_t n)
    {
        std::memcpy(at, data, n);
        at += n;
    }
    void Zeros(size_t n)
    {
        std::memset(at, 0, n);
        at += n;
    }
};

struct ByteReader {
    const uint8_t* at;

    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint32_t U32()
    {
        const uint32_t v = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        at += 4;
        return v;
    }
    float F32() { return std::bit_cast<float>(U32()); }
    void Bytes(void* data, size_t n)
    {
        std::memcpy(data, at, n);
        at += n;
    }
    void Skip(size_t n) { at += n; }
};
