#pragma once
// DDS writer with S3TC block compression (DXT1, DXT3, DXT5), for 2D textures
// (with or without a full chain of mip levels) and cube maps (six level-0
// faces). Colour blocks are fitted by stb_dxt (principal axis and refinement);
// DXT3 stores 4-bit explicit alpha, DXT5 interpolated alpha. Sizes need not be
// multiples of 4: edge texels fill the partial blocks.
//
//   datakit::Image picture(256, 256, 4);   // row 0 at the top
//   datakit::WriteDds2D("ALifeScene/textures/Glow.dds", picture, datakit::DxtFormat::Dxt5,
//                       /*withMipLevels=*/true);
//
//   std::array<datakit::Image, 6> faces;   // +x, -x, +y, -y, +z, -z, all square, one size
//   datakit::WriteDdsCubeMap("SkyCubemap.dds", faces, datakit::DxtFormat::Dxt1);
//
// Orientation: a 2D picture is stored bottom row first, as the engine's BMP
// textures are, so it shows upright where the texture coordinate v runs up.
// Cube-map faces are stored as given (row 0 first), OpenGL's face layout.
// DXT1 is written opaque.

#include "image.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace datakit {

enum class DxtFormat { Dxt1, Dxt3, Dxt5 };

// The compressed blocks of one picture, rows in the order given.
std::vector<uint8_t> CompressDxt(const Image& image, DxtFormat format);

// Half the size (at least 1 x 1), each texel the mean of up to four.
Image HalveImage(const Image& image);

std::vector<uint8_t> EncodeDds2D(const Image& image, DxtFormat format, bool withMipLevels,
                                 std::string* error = nullptr);
std::vector<uint8_t> EncodeDdsCubeMap(const std::array<Image, 6>& faces, DxtFormat format,
                                      std::string* error = nullptr);

bool WriteDds2D(const std::filesystem::path& path, const Image& image, DxtFormat format,
                bool withMipLevels = false, std::string* error = nullptr);
bool WriteDdsCubeMap(const std::filesystem::path& path, const std::array<Image, 6>& faces,
                     DxtFormat format, std::string* error = nullptr);

} // namespace datakit
