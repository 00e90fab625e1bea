#include "frame_files.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace fs = std::filesystem;

std::string FileTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string FrameFileStem(const std::string& world, int32_t round, const std::string& time)
{
    return world + "-round" + std::to_string(round) + "-" + time;
}

fs::path FreeFramePath(const fs::path& folder, const std::string& stem, const std::string& extension)
{
    fs::path path = folder / (stem + extension);
    std::error_code error;
    for (int n = 2; fs::exists(path, error); ++n)
        path = folder / (stem + "-" + std::to_string(n) + extension);
    return path;
}

std::string WriteRgbPng(const fs::path& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    // Two and a half times as fast as stb's defaults for a frame of the view,
    // and a little smaller: less deflate effort, and each row's bytes as
    // differences from their left neighbours' rather than stb's trial of
    // every filter on every row.
    [[maybe_unused]] static const bool fast = [] {
        stbi_write_png_compression_level = 2;
        stbi_write_force_png_filter = 1;
        return true;
    }();
    // Encoded first, then written and checked: stb's own file writer does
    // not tell a full disk.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3) == 0)
        return "could not encode " + path.string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return "could not make " + path.string() + ": " + std::strerror(errno);
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed)
        return {};
    const int why = written ? errno : writeErrno;
    std::error_code ignored;
    fs::remove(path, ignored);
    return "could not write " + path.string() + ": " + std::strerror(why);
}
