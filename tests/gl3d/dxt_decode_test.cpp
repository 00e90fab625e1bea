// The DDS writer's blocks decoded by the driver come back close to the picture.
#include "dds_reader.h"
#include "dds_writer.h"
#include "extensions.h"
#include "gl_test_env.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using datakit::Image;

// Smooth gradients (what block compression keeps well) with alpha steps.
Image Gradient(int w, int h)
{
    Image image(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, {static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
                             128, static_cast<uint8_t>(x < w / 2 ? 255 : 0)});
    return image;
}

TEST(Extensions, TheContextHasWhatTheEngineReliesOn)
{
    for (const char* name : {"GL_ARB_multitexture", "GL_ARB_texture_compression",
                             "GL_EXT_texture_compression_s3tc", "GL_ARB_texture_cube_map",
                             "GL_ARB_vertex_program"})
        EXPECT_TRUE(LoadExtension(name)) << name;
    EXPECT_NE(ExtensionEntryPoint("glCompressedTexImage2DARB"), nullptr);
    EXPECT_TRUE(ExtActiveTexture(GL_TEXTURE1_ARB));
    ExtActiveTexture(GL_TEXTURE0_ARB);
    // Window-system extensions of another platform are not there.
    EXPECT_FALSE(LoadExtension("WGL_ARB_pbuffer"));
}

TEST(DxtEncoder, DriverDecodesEveryFormatCloseToThePicture)
{
    ASSERT_TRUE(LoadExtension("GL_ARB_texture_compression"));
    const Image picture = Gradient(16, 12);
    for (auto format : {datakit::DxtFormat::Dxt1, datakit::DxtFormat::Dxt3, datakit::DxtFormat::Dxt5}) {
        SCOPED_TRACE(static_cast<int>(format));
        const std::vector<uint8_t> bytes = datakit::EncodeDds2D(picture, format, false);
        DdsImage dds;
        ASSERT_EQ(DecodeDds(bytes.data(), bytes.size(), dds), DdsStatus::Ok);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        ASSERT_TRUE(ExtCompressedTexImage2D(GL_TEXTURE_2D, 0, dds.format, dds.width, dds.height, 0,
                                            static_cast<GLsizei>(dds.data.size()), dds.data.data()));
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        std::vector<uint8_t> decoded(static_cast<size_t>(16 * 12 * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
        glDeleteTextures(1, &texture);
        int worst = 0;
        long total = 0;
        for (int row = 0; row < 12; ++row)
            for (int x = 0; x < 16; ++x) {
                // The texture's first row is the picture's bottom row.
                const datakit::Rgba want = picture.Get(x, 11 - row);
                const uint8_t* got = decoded.data() + (row * 16 + x) * 4;
                for (int k = 0; k < 3; ++k) {
                    const int error = std::abs(got[k] - want[static_cast<size_t>(k)]);
                    worst = std::max(worst, error);
                    total += error;
                }
                const int alpha = format == datakit::DxtFormat::Dxt1 ? 255 : want[3];
                EXPECT_NEAR(got[3], alpha, 9) << x << "," << row;
            }
        // Four colours on a line per block cannot follow a two-way gradient
        // exactly; a wrong block layout would be off by a hundred and more.
        EXPECT_LE(worst, 48);
        EXPECT_LE(total / (16 * 12 * 3), 8);
    }
}

TEST(DxtEncoder, MipChainHalvesDownToOneTexel)
{
    const Image half = datakit::HalveImage(Image(5, 2, 3, {10, 20, 30, 255}));
    EXPECT_EQ(half.width, 2);
    EXPECT_EQ(half.height, 1);
    EXPECT_EQ(half.Get(1, 0), (datakit::Rgba{10, 20, 30, 255}));
    EXPECT_EQ(datakit::HalveImage(Image(1, 1, 3)).width, 1);
}

} // namespace
