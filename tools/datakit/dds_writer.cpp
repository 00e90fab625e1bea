/*
 * Compresses pictures into 4 x 4 texel blocks and puts a DDS header in front of them. Both
 * encoders check their input, write one header and then append the blocks of each level or face
 * without gaps, so the header's sizes and counts are all a reader has to find them by. The 2D path
 * flips the rows and can add ever smaller levels; the cube path keeps the rows and writes six
 * faces of one level. The write functions take an empty result as failure.
 */
#include "dds_writer.h"

#include "file_output.h"

#include <stb_dxt.h>

#include <algorithm>

namespace datakit {

namespace {

// Bits of the header's first flags word, naming the fields that hold valid values.
constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPixelFormat = 0x1000,
                   kMipMapCount = 0x20000, kLinearSize = 0x80000;
constexpr uint32_t kFourCC = 0x4;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipMap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2AllFaces = 0xFC00;

size_t BlockBytes(DxtFormat format)
{
    // A DXT1 block is 8 bytes of colour; the other two formats put 8 bytes of alpha before the
    // same kind of colour block.
    return format == DxtFormat::Dxt1 ? 8 : 16;
}

uint32_t LevelBytes(int width, int height, DxtFormat format)
{
    // Partial blocks count as whole ones: 5 x 5 texels need 2 x 2 blocks, 32 bytes in DXT1, and a
    // 1 x 1 level still takes one block.
    return static_cast<uint32_t>(((width + 3) / 4) * ((height + 3) / 4) * BlockBytes(format));
}

// DXT3: sixteen 4-bit alpha values, row by row, low nibble first.
void ExplicitAlphaBlock(uint8_t* dest, const uint8_t block[64])
{
    for (int i = 0; i < 8; ++i) {
        // Scales 0 .. 255 to 0 .. 15, rounding to the nearest: 128 gives (1920 + 127) / 255 = 8,
        // and 255 gives 15.
        const int a0 = (block[(2 * i) * 4 + 3] * 15 + 127) / 255;
        const int a1 = (block[(2 * i + 1) * 4 + 3] * 15 + 127) / 255;
        dest[i] = static_cast<uint8_t>(a0 | a1 << 4);
    }
}

bool DdsFail(std::string* error, const std::string& why)
{
    if (error != nullptr)
        *error = "dds: " + why;
    return false;
}

Image FlipRows(const Image& image)
{
    Image flipped(image.width, image.height, image.channels);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            flipped.Set(x, image.height - 1 - y, image.Get(x, y));
    return flipped;
}

// The order of the calls is the file layout: after the four-letter mark come 31 words of 4 bytes,
// the 124 bytes that the first word states. A field added or dropped would shift the pixel data.
void PutHeader(std::vector<uint8_t>& out, int width, int height, uint32_t mipCount,
               DxtFormat format, bool cubeMap)
{
    PutText(out, "DDS ");
    uint32_t flags = kCaps | kHeight | kWidth | kPixelFormat | kLinearSize;
    uint32_t caps = kCapsTexture;
    // A single level is not announced as a chain: the flag stays clear and the count is written as
    // 0.
    if (mipCount > 1) {
        flags |= kMipMapCount;
        caps |= kCapsComplex | kCapsMipMap;
    }
    if (cubeMap)
        caps |= kCapsComplex;
    PutU32(out, 124);
    PutU32(out, flags);
    PutU32(out, static_cast<uint32_t>(height));
    PutU32(out, static_cast<uint32_t>(width));
    // The size of the largest level alone, or of one cube face, not of all the data.
    PutU32(out, LevelBytes(width, height, format));
    PutU32(out, 0); // depth
    PutU32(out, mipCount > 1 ? mipCount : 0);
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32); // pixel format size
    PutU32(out, kFourCC);
    PutText(out, format == DxtFormat::Dxt1 ? "DXT1" : format == DxtFormat::Dxt3 ? "DXT3" : "DXT5");
    for (int i = 0; i < 5; ++i)
        PutU32(out, 0); // bit count and masks
    PutU32(out, caps);
    // Declares all six faces present, so six must follow.
    PutU32(out, cubeMap ? kCaps2CubeMap | kCaps2AllFaces : 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
}

} // namespace

std::vector<uint8_t> CompressDxt(const Image& image, DxtFormat format)
{
    std::vector<uint8_t> out;
    if (!CheckImage(image, nullptr))
        return out;
    const size_t blockBytes = BlockBytes(format);
    for (int by = 0; by < image.height; by += 4) {
        for (int bx = 0; bx < image.width; bx += 4) {
            uint8_t block[64];
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // Past the right or bottom edge the last column or row is repeated. At width 6
                    // the second block reads columns 4, 5, 5, 5.
                    const Rgba c = image.Get(std::min(bx + x, image.width - 1),
                                             std::min(by + y, image.height - 1));
                    // The block has four bytes per texel even for an RGB image, as stb_dxt
                    // expects; Get supplies 255 for the alpha.
                    std::copy(c.begin(), c.end(), block + (y * 4 + x) * 4);
                    if (format == DxtFormat::Dxt1)
                        block[(y * 4 + x) * 4 + 3] = 255;
                }
            // The vector grows before its data pointer is taken, because growing may move the
            // storage.
            const size_t at = out.size();
            out.resize(at + blockBytes);
            switch (format) {
            case DxtFormat::Dxt1:
                stb_compress_dxt_block(out.data() + at, block, 0, STB_DXT_HIGHQUAL);
                break;
            case DxtFormat::Dxt3:
                ExplicitAlphaBlock(out.data() + at, block);
                // With alpha off, stb_dxt writes just the 8 colour bytes, which fill the second
                // half of the block.
                stb_compress_dxt_block(out.data() + at + 8, block, 0, STB_DXT_HIGHQUAL);
                break;
            case DxtFormat::Dxt5:
                // With alpha on, stb_dxt writes all 16 bytes, alpha first.
                stb_compress_dxt_block(out.data() + at, block, 1, STB_DXT_HIGHQUAL);
                break;
            }
        }
    }
    return out;
}

Image HalveImage(const Image& image)
{
    const int w = std::max(image.width / 2, 1);
    const int h = std::max(image.height / 2, 1);
    Image half(w, h, image.channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // The clamp matters when a side is already 1: the same texel is then read
                    // twice, so n still ends at 4 and the mean stays right.
                    const int sx = std::min(2 * x + dx, image.width - 1);
                    const int sy = std::min(2 * y + dy, image.height - 1);
                    const Rgba c = image.Get(sx, sy);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += c[static_cast<size_t>(k)];
                    ++n;
                }
            // Adding n / 2 rounds to the nearest: a sum of 10 over 4 texels gives 12 / 4 = 3.
            half.Set(x, y, {static_cast<uint8_t>((sum[0] + n / 2) / n),
                            static_cast<uint8_t>((sum[1] + n / 2) / n),
                            static_cast<uint8_t>((sum[2] + n / 2) / n),
                            static_cast<uint8_t>((sum[3] + n / 2) / n)});
        }
    return half;
}

std::vector<uint8_t> EncodeDds2D(const Image& image, DxtFormat format, bool withMipLevels,
                                 std::string* error)
{
    if (!CheckImage(image, error))
        return {};
    // Flipped before any halving, so every level has the same row order.
    std::vector<Image> levels{FlipRows(image)};
    // Each level is made from the one before, until both sides are 1: 8 x 2 is followed by 4 x 1,
    // 2 x 1 and 1 x 1, four levels in all.
    while (withMipLevels && (levels.back().width > 1 || levels.back().height > 1))
        levels.push_back(HalveImage(levels.back()));
    std::vector<uint8_t> out;
    PutHeader(out, image.width, image.height, static_cast<uint32_t>(levels.size()), format, false);
    for (const Image& level : levels) {
        const std::vector<uint8_t> blocks = CompressDxt(level, format);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    return out;
}

std::vector<uint8_t> EncodeDdsCubeMap(const std::array<Image, 6>& faces, DxtFormat format,
                                      std::string* error)
{
    for (const Image& face : faces) {
        if (!CheckImage(face, error))
            return {};
        // Comparing with the first face is sound because the first pass of the loop has already
        // checked it.
        if (face.width != faces[0].width || face.height != faces[0].height ||
            face.width != face.height) {
            DdsFail(error, "cube-map faces must be square and of one size");
            return {};
        }
    }
    std::vector<uint8_t> out;
    PutHeader(out, faces[0].width, faces[0].height, 1, format, true);
    // The array order is the file order, and the rows are not flipped here as they are for 2D
    // pictures.
    for (const Image& face : faces) {
        const std::vector<uint8_t> blocks = CompressDxt(face, format);
        out.insert(out.end(), blocks.begin(), blocks.end());
    }
    return out;
}

bool WriteDds2D(const std::filesystem::path& path, const Image& image, DxtFormat format,
                bool withMipLevels, std::string* error)
{
    const std::vector<uint8_t> bytes = EncodeDds2D(image, format, withMipLevels, error);
    return !bytes.empty() && WriteBytes(path, bytes, error);
}

bool WriteDdsCubeMap(const std::filesystem::path& path, const std::array<Image, 6>& faces,
                     DxtFormat format, std::string* error)
{
    const std::vector<uint8_t> bytes = EncodeDdsCubeMap(faces, format, error);
    return !bytes.empty() && WriteBytes(path, bytes, error);
}

} // namespace datakit
