#pragma once
// Windows bitmap writer, for the engine's textures and interface pictures.
//
//   datakit::Image picture(128, 128);            // RGB, row 0 at the top
//   ... fill it ...
//   datakit::WriteBmp("ALifeScene/textures/Rock.bmp", picture);      // 24 bits
//   datakit::WriteBmp("icon.bmp", picture, {.bitsPerPixel = 8});     // palette
//
// A picture with an opacity map is two files: the colours in "tree.bmp" and
// the opacity as grey in "tree_o.bmp" (the engine takes alpha as the mean of
// the grey picture's red, green and blue):
//
//   datakit::Image leaves(64, 64, 4);            // RGBA
//   datakit::WriteBmpWithOpacity("textures/tree.bmp", leaves);
//
// Depths: 1, 4 and 8 bits (a palette of the picture's exact colours; more
// colours than the depth holds is an error), 16 bits (5-5-5, or 5-6-5 with
// bitfields), 24 bits, 32 bits (optionally with bitfields). Rows are stored
// bottom-up unless topDown is set.

#include "image.h"

#include <filesystem>
#include <string>
#include <vector>

namespace datakit {

struct BmpOptions {
    int bitsPerPixel = 24;
    bool topDown = false;
    bool bitfields = false; // 16 bits: 5-6-5 masks; 32 bits: explicit 8-8-8 masks
};

// The file's bytes; empty (with the reason in error) when the picture or the
// options are not possible.
std::vector<uint8_t> EncodeBmp(const Image& image, const BmpOptions& options = {},
                               std::string* error = nullptr);
bool WriteBmp(const std::filesystem::path& path, const Image& image,
              const BmpOptions& options = {}, std::string* error = nullptr);

// "dir/tree.bmp" -> "dir/tree_o.bmp": "_o" before the last four characters.
std::filesystem::path OpacityPicturePath(const std::filesystem::path& picture);

// The grey picture whose red, green and blue are the alpha of rgba.
Image OpacityPicture(const Image& rgba);

// Writes the colours of rgba to picture and its alpha to the "_o" picture.
bool WriteBmpWithOpacity(const std::filesystem::path& picture, const Image& rgba,
                         const BmpOptions& options = {}, std::string* error = nullptr);

} // namespace datakit
