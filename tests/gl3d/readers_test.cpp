// The datakit writers against the engine's readers: what one writes the other
// reads back field for field, and a damaged file is refused cleanly.
#include "bmp_reader.h"
#include "bmp_writer.h"
#include "byte_span.h"
#include "damaged_copies.h"
#include "dds_reader.h"
#include "dds_writer.h"
#include "model_file.h"
#include "model_writer.h"
#include "png_writer.h"
#include "structure_mgr.h"
#include "temp_dir.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cfloat>

namespace {

using datakit::Image;

// A picture with a few colours in distinct places, so flips and offsets show.
Image TestPicture(int w, int h, int colours)
{
    Image image(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distinct values of k differ at least in green, 255 - 2k, so two colours never merge
            // while k stays below 128. In a 13 x 7 picture k reaches at most 12 * 3 + 6 * 5 = 66,
            // which also keeps the green value from going below zero.
            const int k = (x * 3 + y * 5) % colours;
            image.Set(x, y, {static_cast<uint8_t>(k * 37 % 256), static_cast<uint8_t>(255 - k * 2),
                             static_cast<uint8_t>(k * 91 % 256), 255});
        }
    return image;
}

// The engine's rows run bottom-up.
datakit::Rgba EnginePixel(const BmpImage& image, int x, int yFromTop)
{
    // Rows are packed without padding, three bytes a pixel. In a 13 x 7 picture the top left pixel
    // is in stored row 6, so it begins at 6 * 13 * 3 = 234. Nothing checks the range: callers must
    // have made sure that decoding succeeded and that the size is the expected one.
    const size_t at = (static_cast<size_t>(image.height - 1 - yFromTop) * static_cast<size_t>(image.width) +
                       static_cast<size_t>(x)) * 3;
    // The engine's picture has no alpha, so 255 is filled in to make the result comparable with a
    // whole Rgba value.
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2], 255};
}

TEST(BmpRoundTrip, EveryDepthAndRowOrderReadsBackAsWritten)
{
    // One way of writing the picture, with the number of colours chosen to fit it: 2 for a one-bit
    // palette, 16 for four bits, up to 256 for eight.
    struct Case {
        int bits;
        bool bitfields;
        int colours;
        int bitsKept; // per channel, for the lossy 16-bit forms
    };
    const Case cases[] = {{1, false, 2, 8},  {4, false, 16, 8},  {8, false, 200, 8},
                          {16, false, 50, 5}, {16, true, 50, 5},  {24, false, 256, 8},
                          {32, false, 256, 8}, {32, true, 256, 8}};
    for (const Case& c : cases) {
        // Both row orders must give the same decoded picture, since EnginePixel counts from the
        // top whichever way the file was stored.
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.bits << " bits, bitfields " << c.bitfields
                                            << ", top-down " << topDown);
            // At 24 bits a row of 13 pixels takes 39 bytes and is padded to 40. A reader that
            // forgot the padding would shift each following row by one byte.
            const Image picture = TestPicture(13, 7, c.colours); // odd width: row padding
            std::string error;
            const std::vector<uint8_t> bytes =
                datakit::EncodeBmp(picture, {c.bits, topDown, c.bitfields}, &error);
            // An empty result is how the writer reports a refusal, with the reason left in error.
            // The assertion stops here so that the decoder isn't handed nothing.
            ASSERT_FALSE(bytes.empty()) << error;
            BmpImage read;
            ASSERT_EQ(DecodeBmp(bytes.data(), bytes.size(), read), BmpStatus::Ok);
            ASSERT_EQ(read.width, 13);
            ASSERT_EQ(read.height, 7);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x)
                    for (size_t k = 0; k < 3; ++k) {
                        const int want = picture.Get(x, y)[k];
                        const int got = EnginePixel(read, x, y)[k];
                        // Keeping five of eight bits loses the low three, so a channel may differ
                        // by up to 255 >> 5 = 7. Forms that keep eight bits must match exactly.
                        EXPECT_NEAR(got, want, c.bitsKept == 8 ? 0 : 255 >> c.bitsKept)
                            << x << "," << y << " channel " << k;
                    }
        }
    }
}

TEST(BmpRoundTrip, TooManyColoursForAPaletteIsRefusedByTheWriter)
{
    std::string error;
    // A four-bit palette has 16 entries. The first three rows alone give 24 different values of k
    // (0 to 21, 5 to 26 and 10 to 31 in steps of 3), so the palette overflows.
    EXPECT_TRUE(datakit::EncodeBmp(TestPicture(8, 8, 64), {4}, &error).empty());
    EXPECT_NE(error.find("do not fit"), std::string::npos);
}

using BmpFileTest = TempDirTest;

TEST_F(BmpFileTest, OpacityPictureSitsBesideThePictureAsGrey)
{
    Image rgba(4, 2, 4);
    // Just one pixel gets its own colour and opacity. The others keep what the constructor gave
    // them, and the last check below relies on that being fully opaque.
    rgba.Set(1, 0, {10, 20, 30, 128});
    ASSERT_TRUE(datakit::WriteBmpWithOpacity("tree.bmp", rgba));
    EXPECT_EQ(datakit::OpacityPicturePath("dir/tree.bmp"), std::filesystem::path("dir/tree_o.bmp"));
    BmpImage colours, opacity;
    ASSERT_EQ(ReadBmpFile("tree.bmp", colours), BmpStatus::Ok);
    ASSERT_EQ(ReadBmpFile("TREE_O.BMP", opacity), BmpStatus::Ok); // any letter case
    EXPECT_EQ(EnginePixel(colours, 1, 0), (datakit::Rgba{10, 20, 30, 255}));
    // The opacity of 128 is repeated in red, green and blue. The 255 at the end comes from
    // EnginePixel, not from the file.
    EXPECT_EQ(EnginePixel(opacity, 1, 0), (datakit::Rgba{128, 128, 128, 255}));
    EXPECT_EQ(EnginePixel(opacity, 0, 0), (datakit::Rgba{255, 255, 255, 255}));
}

TEST(BmpReader, DamagedFilesAreRefusedWithoutReadingPastTheEnd)
{
    // Two colours fit even the one-bit palette, so the same picture serves for each depth in the
    // list.
    for (int bits : {1, 8, 16, 24, 32}) {
        const std::vector<uint8_t> bytes = datakit::EncodeBmp(TestPicture(9, 5, 2), {bits});
        ForEachTruncation(bytes, [](const std::vector<uint8_t>& cut) {
            BmpImage image;
            EXPECT_NE(DecodeBmp(cut.data(), cut.size(), image), BmpStatus::Ok) << cut.size();
            // A refused file must leave no half-filled pixels behind for a caller to draw.
            EXPECT_TRUE(image.rgb.empty());
        });
        ForEachBitFlip(bytes, 70, [](const std::vector<uint8_t>& flipped) {
            BmpImage image;
            // A flipped bit may hit a colour or an unimportant field and leave a readable file, so
            // success is allowed. What is then required is that the buffer agrees with the size
            // the reader reports, or later code would index beyond it.
            if (DecodeBmp(flipped.data(), flipped.size(), image) == BmpStatus::Ok) {
                EXPECT_EQ(image.rgb.size(), static_cast<size_t>(image.width) * image.height * 3);
            }
        });
    }
}

TEST(BmpReader, MasksAfterAShortInfoHeaderAreNotReadPastTheFile)
{
    // Bitfields pictures whose info header ends before the masks (41..51
    // bytes) in files that end with it: the masks would lie beyond the end.
    for (uint32_t headerSize = 41; headerSize < 52; ++headerSize) {
        // A bitmap file header takes 14 bytes. Three four-byte masks after a 40-byte info header
        // would occupy bytes 54 to 65, so they need a file of 66 bytes. The longest header tried,
        // 51, gives 14 + 51 = 65, still one byte short.
        const size_t size = 14 + headerSize;
        std::vector<uint8_t> bytes(size, 0);
        bytes[0] = 'B';
        bytes[1] = 'M';
        // Numbers in the file are little-endian, so the low byte is enough for the values set here
        // and the zero fill supplies the rest.
        bytes[14] = static_cast<uint8_t>(headerSize);
        bytes[18] = 1;  // width
        bytes[22] = 1;  // height
        bytes[26] = 1;  // planes
        bytes[28] = 32; // bits
        bytes[30] = 3;  // bitfields
        // Its own allocation, so a read past it is caught by the address sanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[size]);
        // A vector may own more memory than its size, which could hide a small overrun. The array
        // is exactly as long as the file.
        std::memcpy(exact.get(), bytes.data(), size);
        BmpImage image;
        EXPECT_EQ(DecodeBmp(exact.get(), size, image), BmpStatus::UnknownFormat) << headerSize;
    }
}

TEST(BmpReader, KindsItDoesNotTakeGetTheirOwnAnswer)
{
    std::vector<uint8_t> bytes = datakit::EncodeBmp(TestPicture(4, 4, 2), {8});
    // One field of a good file to overwrite: its offset from the start of the file, the new value,
    // and the status that value must bring.
    struct Case {
        size_t offset;
        uint32_t value;
        BmpStatus expected;
    };
    const Case cases[] = {
        {0, 0x5858, BmpStatus::UnknownFormat},        // not "BM"
        {30, 1, BmpStatus::UnknownFormat},            // run-length compressed
        {28, 2, BmpStatus::UnknownFormat},            // 2 bits per pixel
        {18, 0, BmpStatus::UnknownFormat},            // no width
        {18, 100000, BmpStatus::OutOfMemory},         // 100000 x 100000 pixels
        {22, 100000, BmpStatus::ConversionError},     // 4 x 100000: pixels beyond the file
        {10, 0xFFFFFF00u, BmpStatus::ConversionError}, // pixels beyond the file
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = bytes;
        if (c.offset == 0) {
            // Spoiling the first byte is enough to lose the signature, since the file then starts
            // with "XM".
            bad[0] = 'X';
        } else if (c.offset == 28) {
            // The bit depth is a two-byte field. The four-byte write used for the other fields
            // would run on into the compression field at offset 30.
            bad[28] = static_cast<uint8_t>(c.value);
        } else {
            // The value goes in low byte first: 100000 is 0x000186A0 and becomes A0 86 01 00.
            for (int i = 0; i < 4; ++i)
                bad[c.offset + static_cast<size_t>(i)] = static_cast<uint8_t>(c.value >> (8 * i));
        }
        // Copying the width's bytes onto the height asks for 100000 * 100000 * 3 = 30,000,000,000
        // bytes of pixels, which must be answered as a lack of memory. With just one side that
        // large, the answer is that the pixels lie beyond the file.
        if (c.offset == 18 && c.value == 100000) // a square picture that large
            for (int i = 0; i < 4; ++i)
                bad[22 + static_cast<size_t>(i)] = bad[18 + static_cast<size_t>(i)];
        BmpImage image;
        EXPECT_EQ(DecodeBmp(bad.data(), bad.size(), image), c.expected) << "offset " << c.offset;
    }
}

TEST(DdsRoundTrip, TwoDimensionalAndCubeMapLayoutsReadBack)
{
    // What the reader must report for each format. The block is the number of bytes for 4 x 4
    // pixels, from which the expected data sizes are worked out.
    struct Case {
        datakit::DxtFormat format;
        uint32_t glFormat;
        int components;
        size_t block;
    };
    const Case cases[] = {
        {datakit::DxtFormat::Dxt1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 3, 8},
        {datakit::DxtFormat::Dxt3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 4, 16},
        {datakit::DxtFormat::Dxt5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const Image picture(10, 6, 4, {200, 100, 50, 128});
        // 10 x 6 needs 3 x 2 blocks, then 5 x 3 (2 x 1), 2 x 1, 1 x 1: 6 + 2 + 1 + 1 blocks.
        for (bool mips : {false, true}) {
            const std::vector<uint8_t> bytes = datakit::EncodeDds2D(picture, c.format, mips);
            DdsImage read;
            ASSERT_EQ(DecodeDds(bytes.data(), bytes.size(), read), DdsStatus::Ok);
            EXPECT_EQ(read.width, 10);
            EXPECT_EQ(read.height, 6);
            EXPECT_EQ(read.format, c.glFormat);
            EXPECT_EQ(read.components, c.components);
            EXPECT_FALSE(read.cubeMap);
            // A file written without mips is reported with a count of 0, not 1, so code that loops
            // over levels must treat 0 as one level.
            EXPECT_EQ(read.mipCount, mips ? 4 : 0);
            EXPECT_EQ(read.data.size(), (mips ? 10u : 6u) * c.block);
            // The 128 bytes are the four-byte magic and the 124-byte header. A Dxt1 picture is
            // thus 128 + 6 * 8 = 176 bytes long without mips and 128 + 10 * 8 = 208 with them.
            EXPECT_EQ(bytes.size(), 128 + read.data.size());
        }
        std::array<Image, 6> faces;
        faces.fill(Image(8, 8, 3));
        const std::vector<uint8_t> cube = datakit::EncodeDdsCubeMap(faces, c.format);
        DdsImage read;
        ASSERT_EQ(DecodeDds(cube.data(), cube.size(), read), DdsStatus::Ok);
        EXPECT_TRUE(read.cubeMap);
        // Each 8 x 8 face is 2 x 2 blocks and there are six faces, so Dxt1 takes 6 * 4 * 8 = 192
        // bytes and the other two formats 384.
        EXPECT_EQ(read.data.size(), 6 * 4 * c.block);
    }
}

TEST(DdsReader, DamagedOrUnsupportedFilesAreRefused)
{
    const std::vector<uint8_t> mipped =
        datakit::EncodeDds2D(Image(16, 16, 4), datakit::DxtFormat::Dxt5, true);
    ForEachTruncation(mipped, [](const std::vector<uint8_t>& cut) {
        DdsImage image;
        EXPECT_NE(DecodeDds(cut.data(), cut.size(), image), DdsStatus::Ok) << cut.size();
    });
    ForEachBitFlip(mipped, 128, [](const std::vector<uint8_t>& flipped) {
        DdsImage image;
        // As with bitmaps, a flipped bit may leave a valid file. The data must then be just as
        // long as the reported size, format and mip count call for.
        if (DecodeDds(flipped.data(), flipped.size(), image) == DdsStatus::Ok) {
            uint64_t needed = 0;
            // The sum takes at least one level even for a mip count of 0. Width and height are
            // halved separately and the loop goes on until both are zero, so a long thin picture
            // counts its later levels too.
            for (int level = 0, w = image.width, h = image.height;
                 level < std::max(image.mipCount, 1) && (w || h); ++level, w /= 2, h /= 2)
                needed += DxtLevelSize(w, h, image.format);
            EXPECT_EQ(image.data.size(), image.cubeMap ? 6 * DxtLevelSize(image.width, image.height, image.format) : needed);
        }
    });

    std::array<Image, 6> faces;
    faces.fill(Image(4, 4, 3));
    std::vector<uint8_t> cubeWithMips = datakit::EncodeDdsCubeMap(faces, datakit::DxtFormat::Dxt1);
    // Header fields are given as their offset in the header plus 4 for the magic before it.
    cubeWithMips[4 + 24] = 3; // mip count
    std::vector<uint8_t> otherFourCC = mipped;
    otherFourCC[4 + 83] = '2'; // "DXT2"
    std::vector<uint8_t> noMagic = mipped;
    noMagic[3] = 'X';
    std::vector<uint8_t> hugeWidth = mipped;
    // This is the highest byte of the width, so 16 becomes 0x40000010, or 1073741840.
    hugeWidth[4 + 15] = 0x40;
    const struct {
        const std::vector<uint8_t>* bytes;
        DdsStatus expected;
    } cases[] = {{&cubeWithMips, DdsStatus::CubeMapWithMips},
                 {&otherFourCC, DdsStatus::UnsupportedFormat},
                 {&noMagic, DdsStatus::NotDds},
                 {&hugeWidth, DdsStatus::BadSize}};
    for (const auto& c : cases) {
        DdsImage image;
        EXPECT_EQ(DecodeDds(c.bytes->data(), c.bytes->size(), image), c.expected);
    }
}

datakit::Model FullModel()
{
    // The fields get values that differ from each other and from zero where possible, so that a
    // field skipped or read in the wrong order shows up in the round trip.
    datakit::Model model;
    model.structureId = 17;
    model.name = "Rock1";
    model.alphaTexture = 1;
    model.colour[0] = 0.25f;
    model.colour[1] = 0.5f;
    model.colour[2] = 0.75f;
    model.textures = {{3, "Rock.bmp", 9.0, 0.5, -0.25}, {7, "Moss.bmp", 0.0, 0.0, 0.0}};
    model.hasExtraName = true;
    model.extraName = "ignored";
    model.reserved[0] = 1;
    model.reserved[1] = -2;
    model.reserved[2] = 3;
    model.AddTriangle({0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0}, {1, 0}, {0, 1});
    // The quad is stored as two triangles. With the one above, the model has three, the count that
    // the tests below rely on.
    model.AddQuad({-1, 0, -3}, {1, 0, -3}, {1, 5, -3}, {-1, 5, -3});
    return model;
}

TEST(ModelRoundTrip, EveryFieldReadsBack)
{
    // The placement block is optional and the reader has to be told whether to expect it, so the
    // same flag goes to the writer and to ParseModelHeader.
    for (bool placement : {false, true}) {
        datakit::Model model = FullModel();
        model.withPlacement = placement;
        // The first and last entries are set in both rounds. Without the block they aren't
        // written, and the header must show 0 for them.
        model.placement[0] = 11;
        model.placement[5] = 66;
        const std::vector<uint8_t> bytes = datakit::EncodeModel(model);
        // Both parsing steps share this span: the header leaves it where the geometry begins, so
        // their order can't be changed.
        ByteSpan in(bytes.data(), bytes.size());
        ModelFileHeader header;
        ASSERT_EQ(ParseModelHeader(in, placement, header), ModelStatus::Ok);
        EXPECT_EQ(header.structureId, 17);
        EXPECT_EQ(header.name, "Rock1");
        EXPECT_EQ(header.alphaTexture, 1);
        EXPECT_EQ(header.placement[0], placement ? 11 : 0);
        EXPECT_EQ(header.placement[5], placement ? 66 : 0);
        EXPECT_EQ(header.colour[2], 0.75f);
        ASSERT_EQ(header.textures.size(), 2u);
        EXPECT_EQ(header.textures[0].id, 3);
        EXPECT_EQ(header.textures[0].fileName, "Rock.bmp");
        EXPECT_EQ(header.textures[0].unused, 9.0);
        EXPECT_EQ(header.textures[0].uOffset, 0.5);
        EXPECT_EQ(header.textures[0].vOffset, -0.25);
        EXPECT_EQ(header.textures[1].fileName, "Moss.bmp");
        EXPECT_EQ(header.reserved[1], -2);
        ASSERT_EQ(header.triangleCount, 3);

        // The arrays are sized before the geometry is read, from the triangle count and the two
        // textures of the model, one coordinate layer for each.
        VA va(header.triangleCount, 2);
        double box[6];
        // The box has to be reset before parsing because the geometry is merged into whatever it
        // holds.
        ResetModelBoundingBox(box);
        ASSERT_EQ(ParseModelGeometry(in, va, box), ModelStatus::Ok);
        // Nothing may be left over, which shows that reader and writer agree on the total length
        // as well as on the fields.
        EXPECT_TRUE(in.AtEnd());
        EXPECT_EQ(va.positions, model.positions);
        EXPECT_EQ(va.normals, model.normals);
        EXPECT_EQ(va.texCoordLayers[0], model.texCoords);
        EXPECT_EQ(va.normals[2], 1.0); // the face normal of a counter-clockwise triangle
        const double expectedBox[6] = {-1, 4, 0, 5, -3, FLT_MIN};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(box[i], expectedBox[i]) << i;
    }
}

TEST(ModelFileReader, HeaderFaultsGetTheirOwnAnswer)
{
    struct Case {
        const char* what;
        // Changes one thing in an otherwise good model. A plain function pointer will do since the
        // lambdas capture nothing.
        void (*spoil)(datakit::Model&);
        ModelStatus expected;
    };
    const Case cases[] = {
        {"version 1.25", [](datakit::Model& m) { m.version = 1.25f; }, ModelStatus::BadVersion},
        {"structure id 200", [](datakit::Model& m) { m.structureId = 200; }, ModelStatus::BadStructureId},
        {"structure id -1", [](datakit::Model& m) { m.structureId = -1; }, ModelStatus::BadStructureId},
        {"51-character name", [](datakit::Model& m) { m.name.assign(51, 'n'); }, ModelStatus::NameTooLong},
        {"50-character name", [](datakit::Model& m) { m.name.assign(50, 'n'); }, ModelStatus::Ok},
        {"must-be-zero field", [](datakit::Model& m) { m.mustBeZero = 4; }, ModelStatus::NonZeroField},
        // Every texture record is a layer of coordinates per triangle: a model
        // names at most the 15 textures of the registry.
        {"15 textures", [](datakit::Model& m) { m.textures.resize(15, m.textures[0]); }, ModelStatus::Ok},
        {"16 textures", [](datakit::Model& m) { m.textures.resize(16, m.textures[0]); }, ModelStatus::Corrupt},
        {"16384 textures", [](datakit::Model& m) { m.textures.resize(16384, m.textures[0]); }, ModelStatus::Corrupt},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh model, so the damage done by one doesn't reach the next.
        datakit::Model model = FullModel();
        c.spoil(model);
        const std::vector<uint8_t> bytes = datakit::EncodeModel(model);
        ByteSpan in(bytes.data(), bytes.size());
        ModelFileHeader header;
        EXPECT_EQ(ParseModelHeader(in, false, header), c.expected) << c.what;
    }
}

TEST(ModelFileReader, DamagedFilesAreRefusedWithoutReadingPastTheEnd)
{
    const std::vector<uint8_t> bytes = datakit::EncodeModel(FullModel());
    // Runs header and geometry one after the other and returns the first failure, or the
    // geometry's own status.
    auto parse = [](const std::vector<uint8_t>& data) {
        ByteSpan in(data.data(), data.size());
        ModelFileHeader header;
        ModelStatus status = ParseModelHeader(in, false, header);
        if (status != ModelStatus::Ok)
            return status;
        // Sized from the file's own (possibly damaged) counts, as the loader does.
        if (static_cast<size_t>(header.triangleCount) > data.size() / 144)
            return ModelStatus::Corrupt;
        // The count comes from the file, so it is bounded before this allocation: a triangle needs
        // at least 144 bytes, and a count the file has no room for is refused above. Otherwise one
        // flipped high bit could ask for a huge array.
        VA va(header.triangleCount, static_cast<int>(header.textures.size()));
        double box[6];
        ResetModelBoundingBox(box);
        return ParseModelGeometry(in, va, box);
    };
    // Each of the three triangles takes 144 bytes of geometry and 48 of texture coordinates, so
    // the last 576 bytes of the file are geometry.
    const size_t geometryStart = bytes.size() - 3 * (144 + 48);
    ForEachTruncation(bytes, [&](const std::vector<uint8_t>& cut) {
        // The texture coordinates are optional: a file cut exactly before them is whole.
        if (cut.size() != bytes.size() - 3 * 48) {
            EXPECT_NE(parse(cut), ModelStatus::Ok) << cut.size();
        }
    });
    // The status is dropped on purpose, as some flips leave a readable model. What counts is that
    // parsing comes to an end without touching memory outside the data.
    ForEachBitFlip(bytes, geometryStart, [&](const std::vector<uint8_t>& flipped) { parse(flipped); });
}

using PngTest = TempDirTest;

TEST_F(PngTest, ScreenshotReadsBackPixelForPixel)
{
    const Image shot = TestPicture(5, 3, 7);
    ASSERT_TRUE(datakit::WritePng("shot.png", shot));
    const std::string bytes = ReadFileBytes("shot.png");
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels whatever the file holds. The number found in the
    // file goes to n.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    // Both sides are tightly packed, 5 * 3 * 3 = 45 bytes, with the top row first, so they can be
    // compared as they are.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 5 * 3 * 3), shot.pixels);
    // stb_image hands the buffer over to the caller, who has to give it back through its own
    // function.
    stbi_image_free(pixels);
}

TEST_F(PngTest, RegistryListsStructuresThenTexturesWithCrLf)
{
    ASSERT_TRUE(datakit::WriteModelRegistry("IDs.cfg", {1, 2}, {{1, "Weed.bmp"}}));
    EXPECT_EQ(ReadFileBytes("IDs.cfg"), "*struct\r\n1  -1\r\n2  -1\r\n*bmp\r\n1  Weed.bmp\r\n");
}

} // namespace
