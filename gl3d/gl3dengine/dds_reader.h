#pragma once
// Reader of DDS images compressed with S3TC (DXT1, DXT3, DXT5): a 2D texture
// with its mip levels, or a cube map of six level-0 faces (+x, -x, +y, -y,
// +z, -z, one after the other). The compressed bytes are kept as they are for
// the driver; the reader checks that every level the header promises is in
// the file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DdsImage {
    int width = 0;
    int height = 0;
    int components = 0;  // 3 for DXT1, 4 otherwise
    uint32_t format = 0; // the OpenGL compressed format
    int mipCount = 0;    // as stored; 0 means one level
    bool cubeMap = false;
    std::vector<uint8_t> data;
};

enum class DdsStatus {
    Ok,
    CannotOpen,
    NotDds,            // no "DDS " or a short header
    UnsupportedFormat, // not DXT1, DXT3 or DXT5
    BadSize,           // a zero or absurd width or height
    CubeMapWithMips,   // cube maps are taken as level 0 only
    Truncated,         // fewer bytes than the levels need
};

constexpr int kMaxDdsSide = 16384;

// Bytes of one compressed level (blocks of 4 x 4 texels).
uint64_t DxtLevelSize(int width, int height, uint32_t format);

// Bytes the uploads take: six level-0 faces of a cube map, or the levels of
// a 2D texture (at least one, until both sides reach 0).
uint64_t DdsDataSize(int width, int height, uint32_t format, int mipCount, bool cubeMap);

DdsStatus DecodeDds(const uint8_t* data, size_t size, DdsImage& out);
DdsStatus ReadDdsFile(const std::string& path, DdsImage& out);
