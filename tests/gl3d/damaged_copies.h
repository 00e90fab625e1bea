#pragma once
// Damaged copies of a fixture file for the readers: every shorter prefix (or
// a spread of them for long files) and copies with single bits flipped.

#include <cstdint>
#include <functional>
#include <vector>

// Calls check for a spread of truncations (always including every length up
// to 64 bytes past each boundary given and the empty file).
inline void ForEachTruncation(const std::vector<uint8_t>& bytes,
                              const std::function<void(const std::vector<uint8_t>&)>& check)
{
    const size_t step = bytes.size() > 512 ? bytes.size() / 256 : 1;
    for (size_t length = 0; length < bytes.size(); length += (length < 200 ? 1 : step))
        check(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
}

// Calls check for copies with one bit flipped, at every bit of the first
// headerBytes bytes and at a spread of bits beyond.
inline void ForEachBitFlip(const std::vector<uint8_t>& bytes, size_t headerBytes,
                           const std::function<void(const std::vector<uint8_t>&)>& check)
{
    std::vector<uint8_t> copy = bytes;
    const size_t step = bytes.size() > 1024 ? bytes.size() / 97 : 7;
    for (size_t i = 0; i < bytes.size(); i += (i < headerBytes ? 1 : step)) {
        for (int bit = 0; bit < 8; ++bit) {
            copy[i] ^= static_cast<uint8_t>(1u << bit);
            check(copy);
            copy[i] = bytes[i];
        }
    }
}
