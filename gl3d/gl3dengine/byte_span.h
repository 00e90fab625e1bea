#pragma once
// A bounded little-endian cursor over the bytes of a file. Every read checks
// what is left first: a short file makes the read fail (and every later one),
// it never reads past the end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteSpan {
public:
    ByteSpan(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Remaining() const { return failed_ ? 0 : size_ - offset_; }
    size_t Offset() const { return offset_; }
    bool AtEnd() const { return Remaining() == 0; }
    bool Failed() const { return failed_; }

    bool Bytes(void* out, size_t n)
    {
        if (!Need(n))
            return false;
        std::memcpy(out, data_ + offset_, n);
        offset_ += n;
        return true;
    }
    bool Skip(size_t n)
    {
        if (!Need(n))
            return false;
        offset_ += n;
        return true;
    }
    bool U32(uint32_t& v)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u = 0;
        const bool ok = U32(u);
        v = static_cast<int32_t>(u);
        return ok;
    }
    bool F32(float& v)
    {
        uint32_t u = 0;
        const bool ok = U32(u);
        v = std::bit_cast<float>(u);
        return ok;
    }
    bool F64(double& v)
    {
        uint8_t b[8];
        if (!Bytes(b, 8))
            return false;
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i)
            u = u << 8 | b[i];
        v = std::bit_cast<double>(u);
        return true;
    }

private:
    bool Need(size_t n)
    {
        if (failed_ || n > size_ - offset_)
            failed_ = true;
        return !failed_;
    }

    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    bool failed_ = false;
};

// Little-endian fields at a fixed offset of a header already known to be long enough.
inline uint32_t LoadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t LoadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
