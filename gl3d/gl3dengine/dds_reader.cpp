/*
 * Checks a DDS file's header and copies out the compressed bytes that the texture uploads will
 * take. ReadDdsFile loads the file and hands it to DecodeDds, which picks the format from the
 * four-character code, then asks DdsDataSize how many bytes the levels need. A result other than
 * Ok leaves the output image in its default state.
 */
#include "dds_reader.h"

#include "byte_span.h"
#include "data_files.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMagicSize = 4;
constexpr size_t kHeaderSize = 124;
constexpr uint32_t kCubeMapCaps = 0x200;

} // namespace

uint64_t DxtLevelSize(int width, int height, uint32_t format)
{
    const uint64_t block = format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? 8 : 16;
    const uint64_t w = static_cast<uint64_t>(std::max(width, 1));
    const uint64_t h = static_cast<uint64_t>(std::max(height, 1));
    // Partial blocks count as whole ones: a 5 x 3 DXT1 level is 2 x 1 blocks of 8 bytes, 16 in
    // all.
    return (w + 3) / 4 * ((h + 3) / 4) * block;
}

uint64_t DdsDataSize(int width, int height, uint32_t format, int mipCount, bool cubeMap)
{
    if (cubeMap)
        return 6 * DxtLevelSize(width, height, format);
    uint64_t needed = 0;
    // A side that reaches 0 is counted as 1 until the other gets there too. DXT1 at 8 x 2 with 4
    // levels takes 16 + 8 + 8 + 8 = 40 bytes.
    for (int level = 0; level < std::max(mipCount, 1) && (width != 0 || height != 0); ++level) {
        needed += DxtLevelSize(width, height, format);
        width /= 2;
        height /= 2;
    }
    return needed;
}

DdsStatus DecodeDds(const uint8_t* data, size_t size, DdsImage& out)
{
    out = DdsImage{};
    // The length is tested first, so the magic and the header fields below, the last ending at
    // byte 112 of 124, lie within the data.
    if (size < kMagicSize + kHeaderSize || std::memcmp(data, "DDS ", 4) != 0)
        return DdsStatus::NotDds;
    const uint8_t* header = data + kMagicSize;
    const uint32_t height = LoadU32(header + 8);
    const uint32_t width = LoadU32(header + 12);
    const uint32_t mipCount = LoadU32(header + 24);
    const uint8_t* fourCC = header + 80;
    const bool cubeMap = (LoadU32(header + 108) & kCubeMapCaps) != 0;

    DdsImage image;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        image.format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        image.components = 3;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        image.format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        image.components = 4;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        image.format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        image.components = 4;
    } else {
        return DdsStatus::UnsupportedFormat;
    }
    if (width == 0 || height == 0 || width > kMaxDdsSide || height > kMaxDdsSide)
        return DdsStatus::BadSize;
    if (cubeMap && mipCount > 1)
        return DdsStatus::CubeMapWithMips;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    // The cap keeps a huge count from turning negative as an int and loses no level: a side of at
    // most 16384 halves to 0 after 15 levels.
    image.mipCount = static_cast<int>(std::min<uint32_t>(mipCount, 64));
    image.cubeMap = cubeMap;

    // The header's linear size is not trusted: the levels a small texture
    // needs can exceed twice its top level, so what counts is that every
    // level the uploads take is in the file.
    const uint64_t available = size - kMagicSize - kHeaderSize;

    const uint64_t needed = DdsDataSize(image.width, image.height, image.format, image.mipCount, cubeMap);
    if (needed > available)
        return DdsStatus::Truncated;
    const uint8_t* pixels = data + kMagicSize + kHeaderSize;
    // Bytes after the needed ones are dropped.
    image.data.assign(pixels, pixels + needed);
    out = std::move(image);
    return DdsStatus::Ok;
}

DdsStatus ReadDdsFile(const std::string& path, DdsImage& out)
{
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) {
        out = DdsImage{};
        return DdsStatus::CannotOpen;
    }
    return DecodeDds(bytes.data(), bytes.size(), out);
}
