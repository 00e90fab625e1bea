/*
 * Checks an image, then writes it as a PNG file, returning false with an optional message on
 * failure.
 */
#include "png_writer.h"

#include <stb_image_write.h>

namespace datakit {

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error)
{
    if (!CheckImage(image, error))
        return false;
    // The stride is in bytes, so rows must be tightly packed.
    if (stbi_write_png(path.string().c_str(), image.width, image.height, image.channels,
                       image.pixels.data(), image.width * image.channels) == 0) {
        if (error != nullptr)
            *error = "png: cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace datakit
