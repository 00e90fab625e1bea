#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The byte image of a running world's internal state, the part a world file
// leaves out (which slot each record sits in, where the walks stand, what
// free net records still hold), and of the files around it: numbers
// little-endian, no gaps, written and read back in the same order.

class StateWriter {
public:
    void U32(uint32_t v);
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v);
    void U64(uint64_t v);
    void Bytes(const void* data, size_t n);
    std::vector<uint8_t>& Data() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Reads are checked against the end: past it they give zeros and the reader
// stays failed, so a caller checks Ok() once after a run of reads.
class StateReader {
public:
    StateReader(const uint8_t* data, size_t size) : at_(data), left_(size) {}

    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    uint64_t U64();
    bool Bytes(void* data, size_t n);
    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && left_ == 0; }

private:
    const uint8_t* at_;
    size_t left_;
    bool ok_ = true;
};
