/*
 * Keeps a picture as one packed byte array in which a pixel starts at (y * width + x) * channels.
 * Get and Set do not check coordinates, so the encoders call CheckImage before reading.
 */
#include "image.h"

namespace datakit {

Image::Image(int w, int h, int channelCount, Rgba fill) : width(w), height(h), channels(channelCount)
{
    // The sizes keep the bad values and pixels stays empty, so CheckImage refuses the image later.
    if (w <= 0 || h <= 0 || (channelCount != 3 && channelCount != 4))
        return;
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channelCount));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            Set(x, y, fill);
}

Rgba Image::Get(int x, int y) const
{
    // In an RGB image 4 wide, x = 2, y = 1 starts at byte (4 + 2) * 3 = 18.
    const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) +
                                        static_cast<size_t>(x)) * static_cast<size_t>(channels);
    return {p[0], p[1], p[2], channels == 4 ? p[3] : uint8_t{255}};
}

void Image::Set(int x, int y, Rgba colour)
{
    uint8_t* p = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) +
                                  static_cast<size_t>(x)) * static_cast<size_t>(channels);
    // Stops at the channel count, or an RGB image would have alpha written into its next pixel.
    for (int c = 0; c < channels; ++c)
        p[c] = colour[static_cast<size_t>(c)];
}

bool CheckImage(const Image& image, std::string* error)
{
    // The fields are public and can be changed apart from each other, hence the comparison.
    const bool ok = image.width > 0 && image.height > 0 &&
                    (image.channels == 3 || image.channels == 4) &&
                    image.pixels.size() == static_cast<size_t>(image.width) *
                                               static_cast<size_t>(image.height) *
                                               static_cast<size_t>(image.channels);
    if (!ok && error != nullptr)
        *error = "image: sizes, channels and pixel count do not agree";
    return ok;
}

} // namespace datakit
