/*
 * Turns a picture in memory into the bytes of a Windows bitmap and stores them. EncodeBmp checks
 * the image and the depth, collects the palette, works out every size, and only then appends
 * headers, masks, palette and rows in file order. WriteBmp takes an empty result as failure, so a
 * picture that cannot be encoded opens no file. An opacity map is a second, grey picture sent down
 * the same path with the same options.
 */
#include "bmp_writer.h"

#include "file_output.h"

#include <map>

namespace datakit {

namespace {

bool BmpFail(std::string* error, const std::string& why)
{
    if (error != nullptr)
        *error = "bmp: " + why;
    return false;
}

// Alpha is dropped, so pixels that differ only in alpha share one palette entry. Red is highest:
// {255, 128, 0} gives 0xFF8000, the layout the palette loop in EncodeBmp takes apart again.
uint32_t Pack(Rgba c)
{
    return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[2];
}

} // namespace

std::vector<uint8_t> EncodeBmp(const Image& image, const BmpOptions& options, std::string* error)
{
    // Must come first: Get reads the pixel array without a bounds check.
    if (!CheckImage(image, error))
        return {};
    const int bpp = options.bitsPerPixel;
    const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
    if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) {
        BmpFail(error, "unsupported depth " + std::to_string(bpp));
        return {};
    }
    const bool bitfields = options.bitfields && (bpp == 16 || bpp == 32);

    std::map<uint32_t, uint32_t> palette; // colour -> index
    if (paletted) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                palette.emplace(Pack(image.Get(x, y)), 0);
        // Too many colours is an error, not a reason to merge them: 4 bits hold 16, so a 17th
        // colour fails.
        if (palette.size() > (1u << bpp)) {
            BmpFail(error, std::to_string(palette.size()) + " colours do not fit " +
                               std::to_string(bpp) + " bits");
            return {};
        }
        // Numbered only after all pixels are seen, since a later colour may sort between earlier
        // ones. Indices then follow the map's own order.
        uint32_t index = 0;
        for (auto& entry : palette)
            entry.second = index++;
    }

    // Rows are padded to whole 4-byte units. 5 pixels at 24 bits are 120 bits: (120 + 31) / 32 * 4
    // = 16 bytes for 15 bytes of colour.
    const uint32_t stride = (static_cast<uint32_t>(image.width) * static_cast<uint32_t>(bpp) + 31) / 32 * 4;
    const uint32_t paletteBytes = static_cast<uint32_t>(palette.size()) * 4;
    const uint32_t maskBytes = bitfields ? 12 : 0;
    const uint32_t pixelOffset = 14 + 40 + maskBytes + paletteBytes;
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(image.height);

    std::vector<uint8_t> out;
    out.reserve(pixelOffset + pixelBytes);
    PutText(out, "BM");
    PutU32(out, pixelOffset + pixelBytes);
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, 40);
    PutI32(out, image.width);
    // A negative height tells the reader that the top row is stored first.
    PutI32(out, options.topDown ? -image.height : image.height);
    PutU16(out, 1);
    PutU16(out, static_cast<uint16_t>(bpp));
    PutU32(out, bitfields ? 3 : 0);
    PutU32(out, pixelBytes);
    PutI32(out, 2835); // 72 dots per inch
    PutI32(out, 2835);
    PutU32(out, static_cast<uint32_t>(palette.size()));
    PutU32(out, 0);
    const uint32_t masks16[3] = {0xF800, 0x07E0, 0x001F};
    const uint32_t masks32[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (bitfields)
        for (uint32_t m : bpp == 16 ? masks16 : masks32)
            PutU32(out, m);
    // The map is walked in the order used for numbering, so entry n of the table is the colour
    // with index n.
    for (const auto& entry : palette) {
        out.push_back(static_cast<uint8_t>(entry.first));       // blue
        out.push_back(static_cast<uint8_t>(entry.first >> 8));  // green
        out.push_back(static_cast<uint8_t>(entry.first >> 16)); // red
        out.push_back(0);
    }

    for (int r = 0; r < image.height; ++r) {
        const int y = options.topDown ? r : image.height - 1 - r;
        // The zeros serve as row padding, as the unused fourth byte at 32 bits, and as the clear
        // bits that the palette indices are OR-ed into.
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < image.width; ++x) {
            const Rgba c = image.Get(x, y);
            const size_t xs = static_cast<size_t>(x);
            if (paletted) {
                const uint32_t index = palette.at(Pack(c));
                const size_t bit = xs * static_cast<size_t>(bpp);
                // The leftmost pixel takes the highest bits. At 4 bits x = 0 shifts by 4 and x = 1
                // by 0; at 1 bit x = 10 falls in byte 1 with a shift of 5.
                row[bit / 8] |= static_cast<uint8_t>(index << (8 - bpp - bit % 8));
            } else if (bpp == 16) {
                // Low bits are cut off, not rounded: {255, 128, 0} becomes 0xFC00 as 5-6-5 and
                // 0x7E00 as 5-5-5.
                const uint32_t v = bitfields ? (c[0] >> 3) << 11 | (c[1] >> 2) << 5 | c[2] >> 3
                                             : (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | c[2] >> 3;
                row[xs * 2] = static_cast<uint8_t>(v);
                row[xs * 2 + 1] = static_cast<uint8_t>(v >> 8);
            } else {
                const size_t step = bpp == 24 ? 3 : 4;
                row[xs * step] = c[2];
                row[xs * step + 1] = c[1];
                row[xs * step + 2] = c[0];
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool WriteBmp(const std::filesystem::path& path, const Image& image, const BmpOptions& options,
              std::string* error)
{
    const std::vector<uint8_t> bytes = EncodeBmp(image, options, error);
    return !bytes.empty() && WriteBytes(path, bytes, error);
}

std::filesystem::path OpacityPicturePath(const std::filesystem::path& picture)
{
    std::string text = picture.string();
    // Counts characters and does not look for the dot; a text shorter than four gets "_o" at its
    // front.
    const size_t at = text.size() >= 4 ? text.size() - 4 : 0;
    text.insert(at, "_o");
    return text;
}

Image OpacityPicture(const Image& rgba)
{
    Image grey(rgba.width, rgba.height, 3);
    for (int y = 0; y < rgba.height; ++y)
        for (int x = 0; x < rgba.width; ++x) {
            const uint8_t a = rgba.Get(x, y)[3];
            grey.Set(x, y, {a, a, a, 255});
        }
    return grey;
}

bool WriteBmpWithOpacity(const std::filesystem::path& picture, const Image& rgba,
                         const BmpOptions& options, std::string* error)
{
    if (!CheckImage(rgba, error))
        return false;
    // The options serve both files, so a palette depth must hold the colours and also the
    // different alpha values. If the second write fails, the colour file stays.
    return WriteBmp(picture, rgba, options, error) &&
           WriteBmp(OpacityPicturePath(picture), OpacityPicture(rgba), options, error);
}

} // namespace datakit
