#pragma once
// PNG output for screenshots and contact sheets (stb_image_write).
//
//   datakit::Image shot(width, height, 3);   // row 0 at the top
//   datakit::WritePng("sheet.png", shot);

#include "image.h"

#include <filesystem>
#include <string>

namespace datakit {

bool WritePng(const std::filesystem::path& path, const Image& image, std::string* error = nullptr);

} // namespace datakit
