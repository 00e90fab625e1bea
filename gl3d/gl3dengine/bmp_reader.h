#pragma once
// Reader of uncompressed Windows bitmaps of the usual depths: 1, 4 and 8 bits
// with a palette, 16 bits (5-5-5, or any masks), 24 bits, 32 bits (with or
// without masks); bottom-up or top-down; the 12-byte core header and the 40,
// 52, 56, 108 and 124-byte info headers. The picture comes back as 3 bytes per
// pixel (red, green, blue), rows from the bottom of the picture up, the order
// OpenGL expects. Nothing outside the file's bytes is ever read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BmpImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

enum class BmpStatus {
    Ok,
    CannotOpen,      // missing or unreadable file
    UnknownFormat,   // not a bitmap, or a kind this reader does not take
    ConversionError, // the pixels do not fit the file, or name a missing colour
    OutOfMemory,     // a picture too large to hold
};

// Pictures above this many pixels are refused as OutOfMemory.
constexpr uint64_t kMaxBmpPixels = uint64_t{1} << 26;

BmpStatus DecodeBmp(const uint8_t* data, size_t size, BmpImage& out);
BmpStatus ReadBmpFile(const std::string& path, BmpImage& out);

// ReadBmpFile that shows the reader's message box (caption "Error") when it
// fails: "Failed to open DIB file <path>.\n", "Unknown DIB file format.",
// "Image file conversion error." or "Out of memory.".
bool LoadBmp(const std::string& path, BmpImage& out);
