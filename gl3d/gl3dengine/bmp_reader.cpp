/*
 * Turns a BMP file held in memory into tightly packed RGB bytes, three per pixel. DecodeBmp runs
 * two stages: ReadHeader gathers the fields of either header layout into a Header, and Convert
 * checks them against the data's size before it allocates and copies pixels. ReadBmpFile puts file
 * reading in front of this, and LoadBmp adds a message box for each kind of failure. A failure at
 * any stage leaves the caller with an empty image.
 */
#include "bmp_reader.h"

#include "byte_span.h"
#include "data_files.h"
#include "message_box.h"

#include <bit>
#include <new>

namespace {

// Extracts one colour channel from a 16 or 32-bit pixel and stretches it to 0..255. Mask 0x7C00
// gives shift 10 and max 31, so a field of 31 becomes 255 and one of 16 becomes 16 * 255 / 31 =
// 131.
struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit ChannelMask(uint32_t m) : mask(m)
    {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    uint8_t Apply(uint32_t pixel) const
    {
        // An absent channel has an empty mask; it reads as 0 and the division by zero is avoided.
        if (max == 0)
            return 0;
        return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / max);
    }
};

struct Header {
    int64_t width = 0;
    int64_t height = 0; // negative: top-down
    int bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    size_t paletteOffset = 0;
    // Four bytes per colour, but three with the 12-byte header.
    size_t paletteEntrySize = 4;
    uint32_t masks[3] = {0, 0, 0};
};

constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitfields = 3;
constexpr size_t kMasksEnd = 54 + 3 * 4;

BmpStatus ReadHeader(const uint8_t* data, size_t size, Header& h)
{
    // 26 bytes are the 14 of the file header and the 12 of the shortest info header, so the reads
    // in the branch below stay inside the data.
    if (size < 26 || data[0] != 'B' || data[1] != 'M')
        return BmpStatus::UnknownFormat;
    const uint32_t headerSize = LoadU32(data + 14);
    if (headerSize == 12) {
        h.width = LoadU16(data + 18);
        h.height = LoadU16(data + 20);
        if (LoadU16(data + 22) != 1)
            return BmpStatus::UnknownFormat;
        h.bitsPerPixel = LoadU16(data + 24);
        h.paletteOffset = 26;
        h.paletteEntrySize = 3;
        return BmpStatus::Ok;
    }
    // The subtraction cannot wrap, as size is at least 26 here. Passing this test puts at least 54
    // bytes in reach, which covers every fixed field read below.
    if (headerSize < 40 || headerSize > size - 14)
        return BmpStatus::UnknownFormat;
    // Read as signed, so that a top-down image keeps its negative height.
    h.width = static_cast<int32_t>(LoadU32(data + 18));
    h.height = static_cast<int32_t>(LoadU32(data + 22));
    if (LoadU16(data + 26) != 1)
        return BmpStatus::UnknownFormat;
    h.bitsPerPixel = LoadU16(data + 28);
    h.compression = LoadU32(data + 30);
    h.coloursUsed = LoadU32(data + 46);
    h.paletteOffset = 14 + size_t{headerSize};
    if (h.compression == kBitfields) {
        // The masks are part of the longer headers, or follow the short one;
        // either way they take bytes 54..65, which a header shorter than 52
        // bytes does not vouch for.
        size_t at = 54;
        if (size < kMasksEnd)
            return BmpStatus::UnknownFormat;
        // With the short header the masks sit between header and palette, which moves the palette
        // from 54 to 66.
        if (headerSize == 40)
            h.paletteOffset += 12;
        for (uint32_t& m : h.masks) {
            m = LoadU32(data + at);
            at += 4;
        }
    }
    return BmpStatus::Ok;
}

BmpStatus Convert(const uint8_t* data, size_t size, const Header& h, BmpImage& out)
{
    const int bpp = h.bitsPerPixel;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (!paletted && bpp != 16 && bpp != 24 && bpp != 32)
        return BmpStatus::UnknownFormat;
    if (h.compression != kRgb && !(h.compression == kBitfields && (bpp == 16 || bpp == 32)))
        return BmpStatus::UnknownFormat;
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        return BmpStatus::UnknownFormat;
    const uint64_t width = static_cast<uint64_t>(h.width);
    const uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -h.height : h.height);
    // Both factors are below 2^32, so the 64-bit product cannot overflow. The limit is tested
    // before anything is allocated.
    if (width * rows > kMaxBmpPixels)
        return BmpStatus::OutOfMemory;

    uint32_t paletteSize = 0;
    if (paletted) {
        const uint32_t most = 1u << bpp;
        // A count of 0 means a full palette, and one too large is cut to it: at 8 bits per pixel
        // both 0 and 300 give 256.
        paletteSize = (h.coloursUsed == 0 || h.coloursUsed > most) ? most : h.coloursUsed;
        if (h.paletteOffset > size || paletteSize * h.paletteEntrySize > size - h.paletteOffset)
            return BmpStatus::ConversionError;
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, and (120 +
    // 31) / 32 * 4 = 16 bytes, one of them padding.
    const uint64_t stride = (width * static_cast<uint64_t>(bpp) + 31) / 32 * 4;
    const uint64_t pixelOffset = LoadU32(data + 10);
    // The offset is compared first, so size - pixelOffset cannot wrap. Once this holds, every row
    // read below lies within the data.
    if (pixelOffset > size || stride * rows > size - pixelOffset)
        return BmpStatus::ConversionError;

    uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // Without masks in the file the fixed layouts apply: five bits per channel at 16 bits per
    // pixel, eight at 32.
    if (h.compression == kRgb && bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (h.compression == kRgb && bpp == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
    }
    const ChannelMask red(masks[0]), green(masks[1]), blue(masks[2]);

    try {
        out.rgb.assign(static_cast<size_t>(width * rows * 3), 0);
    } catch (const std::bad_alloc&) {
        return BmpStatus::OutOfMemory;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(rows);
    const uint8_t* palette = data + h.paletteOffset;
    for (uint64_t r = 0; r < rows; ++r) {
        const uint8_t* row = data + pixelOffset + r * stride;
        // The output is stored bottom row first. A positive height is already in that order; a
        // top-down image is flipped, so with 10 rows its row 0 goes to row 9.
        const uint64_t target = h.height > 0 ? r : rows - 1 - r;
        uint8_t* dst = out.rgb.data() + target * width * 3;
        for (uint64_t x = 0; x < width; ++x, dst += 3) {
            if (paletted) {
                const uint64_t bit = x * static_cast<uint64_t>(bpp);
                const uint32_t byte = row[bit / 8];
                // The leftmost pixel is in the high bits. At 4 bits per pixel, x = 2 starts at bit
                // 8 and shifts byte 1 by 4, while x = 3 starts at bit 12 and shifts it by 0.
                const uint32_t index = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                // A shortened palette can be overrun by an index the bit depth allows. Rows
                // already written are dropped by DecodeBmp.
                if (index >= paletteSize)
                    return BmpStatus::ConversionError;
                const uint8_t* entry = palette + index * h.paletteEntrySize;
                // Palette entries and 24-bit pixels are stored blue first, so the bytes are
                // swapped into RGB order.
                dst[0] = entry[2];
                dst[1] = entry[1];
                dst[2] = entry[0];
            } else if (bpp == 24) {
                const uint8_t* p = row + x * 3;
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
            } else {
                const uint32_t pixel = bpp == 16 ? LoadU16(row + x * 2) : LoadU32(row + x * 4);
                dst[0] = red.Apply(pixel);
                dst[1] = green.Apply(pixel);
                dst[2] = blue.Apply(pixel);
            }
        }
    }
    return BmpStatus::Ok;
}

} // namespace

BmpStatus DecodeBmp(const uint8_t* data, size_t size, BmpImage& out)
{
    out = BmpImage{};
    Header header;
    BmpStatus status = ReadHeader(data, size, header);
    if (status == BmpStatus::Ok)
        status = Convert(data, size, header, out);
    // Convert may stop halfway through the pixels, so the partial image is cleared here.
    if (status != BmpStatus::Ok)
        out = BmpImage{};
    return status;
}

BmpStatus ReadBmpFile(const std::string& path, BmpImage& out)
{
    std::vector<uint8_t> bytes;
    if (!ReadDataFile(path, bytes)) {
        out = BmpImage{};
        return BmpStatus::CannotOpen;
    }
    return DecodeBmp(bytes.data(), bytes.size(), out);
}

// Returns true for a decoded image; each other status is shown to the user and ends in false, with
// out left empty.
bool LoadBmp(const std::string& path, BmpImage& out)
{
    switch (ReadBmpFile(path, out)) {
    case BmpStatus::Ok:
        return true;
    case BmpStatus::CannotOpen:
        PlatformMessageBox("Error", "Failed to open DIB file " + path + ".\n");
        break;
    case BmpStatus::UnknownFormat:
        PlatformMessageBox("Error", "Unknown DIB file format.");
        break;
    case BmpStatus::ConversionError:
        PlatformMessageBox("Error", "Image file conversion error.");
        break;
    case BmpStatus::OutOfMemory:
        PlatformMessageBox("Error", "Out of memory.");
        break;
    }
    return false;
}
