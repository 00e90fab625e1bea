/*
 * Reads the frame buffer back through OpenGL, turns the picture the right way up, leaves its
 * opacity out and hands it to the PNG writer; without the folder variable it returns before
 * touching OpenGL.
 */
#include "frame_png.h"

#include "gl_test_env.h"
#include "image.h"
#include "png_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

void SaveFrameIfAsked(const std::string& tag)
{
    const char* dir = std::getenv("ZOE_FRAME_DIR");
    if (dir == nullptr)
        return;
    std::vector<uint8_t> rgba(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    datakit::Image image(kGlTestWidth, kGlTestHeight, 3);
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x) {
            // OpenGL delivers the bottom row first and the picture starts at the top, so picture
            // row 0 takes buffer row 127.
            const uint8_t* p = &rgba[static_cast<size_t>(((kGlTestHeight - 1 - y) * kGlTestWidth + x) * 4)];
            image.Set(x, y, {p[0], p[1], p[2], 255});
        }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + tag + ".png";
    datakit::WritePng(std::filesystem::path(dir) / name, image);
}
