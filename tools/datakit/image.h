#pragma once
// A picture in memory for the datakit writers: 8-bit channels, RGB or RGBA,
// rows tightly packed with row 0 at the top (as a person looks at it).
//
//   datakit::Image picture(64, 32, 4);
//   picture.Set(x, y, {255, 0, 0, 128});

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

using Rgba = std::array<uint8_t, 4>;

struct Image {
    int width = 0;
    int height = 0;
    int channels = 3; // 3: red, green, blue; 4: and alpha
    std::vector<uint8_t> pixels;

    Image() = default;
    Image(int w, int h, int channelCount = 3, Rgba fill = {0, 0, 0, 255});

    // Alpha reads 255 for an RGB image; Set ignores it there.
    Rgba Get(int x, int y) const;
    void Set(int x, int y, Rgba colour);
};

// False (with the reason) unless the sizes are positive, channels is 3 or 4
// and pixels holds exactly width x height x channels bytes.
bool CheckImage(const Image& image, std::string* error);

} // namespace datakit
