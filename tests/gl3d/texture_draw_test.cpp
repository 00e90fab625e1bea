// The texture manager with a real context: pictures show on a quad as they
// were written, opacity pictures make pixels transparent, bad files and
// missing extensions get their answers.
#include "bmp_writer.h"
#include "damaged_copies.h"
#include "dds_writer.h"
#include "extensions.h"
#include "gl_extensions.h"
#include "gl_test_env.h"
#include "texture_mgr.h"
#include "window.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

namespace {

using datakit::Image;
using datakit::Rgba;

// Each channel is 0 or 255, which the 5 and 6 bit colour fields of a DXT block can hold exactly,
// so the same values can be expected on screen from a BMP and from a DDS file.
const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// Red top left, green top right, blue bottom left, white bottom right.
Image Quadrants(int size)
{
    Image image(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Row 0 is the top of the picture. With size 8 the split falls at 4, so a quadrant is
            // exactly one 4x4 DXT block and no block has to mix two colours.
            const bool top = y < size / 2, left = x < size / 2;
            image.Set(x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
        }
    return image;
}

void ExpectQuadrantsOnScreen()
{
    // ReadPixel counts y from the bottom, as OpenGL does, while Image rows count from the top. So
    // y = 108 lies in the upper half, and a picture drawn upside down would swap red with blue and
    // green with white.
    const Pixel topLeft = ReadPixel(20, 108), topRight = ReadPixel(108, 108),
                bottomLeft = ReadPixel(20, 20), bottomRight = ReadPixel(108, 20);
    EXPECT_EQ(topLeft, (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(topRight, (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(bottomLeft, (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(bottomRight, (Pixel{255, 255, 255, 255}));
}

TextureMgr& Textures()
{
    // The new manager registers itself as the singleton, which is why the pointer is not kept
    // here. The tests reuse ids such as 1 and 299 and some check Count() exactly, so they rely on
    // starting with an empty manager.
    if (TextureMgr::GetSingletonPtr() == nullptr)
        new TextureMgr();
    return TextureMgr::GetSingleton();
}

using TextureDrawTest = EngineDrawTest;

TEST_F(TextureDrawTest, ABmpAndADdsPictureShowUprightOnAQuad)
{
    // The files are written as "Quad.bmp" and "quad.dds" but loaded as "quad.BMP" and "QUAD.dds",
    // so the load must find them whatever the case of the name and the extension.
    ASSERT_TRUE(datakit::WriteBmp("Quad.bmp", Quadrants(8), {8}));
    ASSERT_TRUE(datakit::WriteDds2D("quad.dds", Quadrants(8), datakit::DxtFormat::Dxt1));
    for (const char* path : {"quad.BMP", "QUAD.dds"}) {
        SCOPED_TRACE(path);
        // The comparison adds 0 for "quad.BMP" and 1 for "QUAD.dds", giving ids 5 and 6. With a
        // shared id the second load would return the first handle without reading the DDS file.
        const int handle = Textures().LoadTexture(path, 5 + (path[0] == 'Q'), GL_NEAREST, GL_NEAREST,
                                                  GL_REPEAT, false);
        ASSERT_GE(handle, 1) << Textures().GetError();
        EXPECT_EQ(Textures().GetTarget(handle), static_cast<GLenum>(GL_TEXTURE_2D));
        BeginPixelFrame();
        glColor3f(0.2f, 0.2f, 0.2f); // replace mode: the current colour does not tint
        Textures().Bind(handle);
        DrawTexturedWindowQuad();
        ExpectQuadrantsOnScreen();
    }
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(TextureDrawTest, OpacityPictureOrThePicturesOwnBrightnessMakesPixelsTransparent)
{
    Image colours(4, 4, 3, kWhite);
    colours.Set(0, 3, {0, 0, 0, 255}); // a black texel, bottom left
    Image opacity(4, 4, 3, kWhite);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            opacity.Set(x, y, {0, 0, 0, 255}); // left half transparent
    ASSERT_TRUE(datakit::WriteBmp("leaf.bmp", colours));
    ASSERT_TRUE(datakit::WriteBmp("leaf_o.bmp", opacity));
    ASSERT_TRUE(datakit::WriteBmp("bare.bmp", colours)); // no "_o" picture
    ASSERT_TRUE(datakit::WriteBmp("small.bmp", colours));
    ASSERT_TRUE(datakit::WriteBmp("small_o.bmp", Image(2, 2, 3))); // smaller than the picture

    struct Case {
        const char* path;
        Pixel left, right, blackTexel;
        bool errorText;
    };
    const Pixel red{255, 0, 0, 255}, white{255, 255, 255, 255};
    // In "leaf.bmp" the black texel lies in the half its opacity picture hides, so red shows
    // there. "bare.bmp" takes opacity from its own brightness: white stays, black vanishes.
    // "small.bmp" reports its undersized opacity picture, yet still loads and looks just like
    // "bare.bmp".
    const Case cases[] = {{"leaf.bmp", red, white, red, false},
                          {"bare.bmp", white, white, red, false},
                          {"small.bmp", white, white, red, true}};
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int handle = Textures().LoadTexture(c.path, id++, GL_NEAREST, GL_NEAREST, GL_REPEAT, true);
        ASSERT_GE(handle, 1);
        EXPECT_EQ(std::string(Textures().GetError()).find("Opacity picture smaller") != std::string::npos,
                  c.errorText)
            << Textures().GetError();
        BeginPixelFrame();
        // The background is red so that a transparent black texel, which reads red, can be told
        // from an opaque one, which would read black.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // The result is source * alpha + background * (1 - alpha): alpha 0 leaves the red
        // background, full alpha gives the white texel.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        Textures().Bind(handle);
        DrawTexturedWindowQuad();
        // The first two samples sit above the bottom row of texels, away from the black one; the
        // third falls inside it.
        EXPECT_EQ(ReadPixel(16, 80), c.left);
        EXPECT_EQ(ReadPixel(112, 80), c.right);
        EXPECT_EQ(ReadPixel(8, 8), c.blackTexel);
    }
}

TEST_F(TextureDrawTest, AnIdLoadsOnceAndAutomaticIdsCountDownFrom299)
{
    ASSERT_TRUE(datakit::WriteBmp("a.bmp", Quadrants(4)));
    const int first = Textures().LoadTexture("a.bmp", 7, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
    // With the file gone, the next load of id 7 can only be answered from what the manager already
    // holds.
    std::filesystem::remove("a.bmp");
    // A known id decides the result alone: the path is not opened, so a name that does not exist
    // still returns the first handle.
    EXPECT_EQ(Textures().LoadTexture("gone.bmp", 7, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), first);
    // Id 0 is refused with 0, the same value a failed load returns; valid handles start at 1.
    EXPECT_EQ(Textures().LoadTexture("anything", 0, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 0);

    ASSERT_TRUE(datakit::WriteBmp("b.bmp", Quadrants(4)));
    const int autoFirst = Textures().LoadTextureAuto("b.bmp", false, GL_LINEAR, GL_LINEAR, GL_REPEAT);
    const int autoSecond = Textures().LoadTextureAuto("b.bmp", false, GL_LINEAR, GL_LINEAR, GL_REPEAT);
    // Handles rise by one per stored texture while automatic ids fall, here 299 and then 298.
    // Loading the same file twice this way makes two textures.
    EXPECT_EQ(autoSecond, autoFirst + 1);
    // "x.bmp" is never written, so getting a handle back proves that the id was already taken by
    // the automatic load.
    EXPECT_EQ(Textures().LoadTexture("x.bmp", 299, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), autoFirst);
    EXPECT_EQ(Textures().LoadTexture("x.bmp", 298, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), autoSecond);
    // One texture from "a.bmp" and two from "b.bmp"; the repeated ids and the refused id 0 add
    // nothing.
    EXPECT_EQ(Textures().Count(), 3);
}

TEST_F(TextureDrawTest, AnAutomaticIdSkipsAnIdACallerChose)
{
    ASSERT_TRUE(datakit::WriteBmp("b.bmp", Quadrants(4)));
    // 299 is the id the first automatic load would take, so the next one has to move on to 298.
    const int chosen = Textures().LoadTexture("b.bmp", 299, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
    const int automatic = Textures().LoadTextureAuto("b.bmp", false, GL_LINEAR, GL_LINEAR, GL_REPEAT);
    EXPECT_NE(automatic, chosen);
    EXPECT_EQ(Textures().LoadTexture("x.bmp", 298, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), automatic);
}

TEST_F(TextureDrawTest, AOnePixelHighPictureIsAOneDimensionalTexture)
{
    Image strip(8, 1, 3, kGreen);
    ASSERT_TRUE(datakit::WriteBmp("strip.bmp", strip));
    const int handle = Textures().LoadTexture("strip.bmp", 3, GL_NEAREST, GL_NEAREST, GL_REPEAT, false);
    ASSERT_GE(handle, 1);
    EXPECT_EQ(Textures().GetTarget(handle), static_cast<GLenum>(GL_TEXTURE_1D));
    BeginPixelFrame();
    // When both targets are enabled, fixed-function OpenGL samples the 2D texture in preference to
    // the 1D one, so 2D must be off for the strip to show.
    glDisable(GL_TEXTURE_2D);
    Textures().Bind(handle);
    DrawTexturedWindowQuad();
    EXPECT_EQ(ReadPixel(64, 64), (Pixel{0, 255, 0, 255}));
}

TEST_F(TextureDrawTest, FilesItCannotUseGiveZeroAndTheirErrorText)
{
    ASSERT_TRUE(datakit::WriteBmp("tree.bmp", Quadrants(4)));
    WriteFileBytes("broken.bmp", "BMnot a bitmap at all, just words");
    WriteFileBytes("broken.dds", "DDS not much more");
    const std::string longPath(255, 'p');
    // Error texts are compared whole. The extension must match exactly: "tree.bmp2" is not taken
    // for a BMP, and "tree" does not find "tree.bmp". Of these cases only the BMP with unreadable
    // contents also raises a message box.
    const struct {
        std::string path;
        std::string error;
        std::vector<std::string> boxes;
    } cases[] = {
        {longPath, "ERROR in TextureMgr: Not Enough space to store path and file name", {}},
        {"tree.bmp2", "ERROR in TextureMgr: File format not supported: tree.bmp2", {}},
        {"tree", "ERROR in TextureMgr: File format not supported: tree", {}},
        {"missing.bmp", "ERROR in TextureMgr: Could not load the Bmp missing.bmp", {}},
        {"broken.bmp", "ERROR in TextureMgr: Could not load the Bmp broken.bmp", {"Error|Unknown DIB file format."}},
        {"missing.dds", "ERROR in TextureMgr: Could not load the dds file missing.dds", {}},
        {"broken.dds", "ERROR in TextureMgr: Could not load the dds file broken.dds", {}},
    };
    int id = 20;
    for (const auto& c : cases) {
        // Each case uses a fresh id, so a 0 comes from the file itself and not from an earlier
        // entry.
        EXPECT_EQ(Textures().LoadTexture(c.path.c_str(), id++, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 0);
        EXPECT_EQ(Textures().GetError(), c.error);
        EXPECT_TRUE(Textures().HasError());
        EXPECT_EQ(TakeMessageBoxes(), c.boxes);
    }
    EXPECT_EQ(Textures().Count(), 0);
    // Seven failed loads have used up no slot, so the first good picture still gets handle 1.
    EXPECT_EQ(Textures().LoadTexture("TREE.Bmp", id, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 1);
}

TEST_F(TextureDrawTest, The300thTextureIsRefused)
{
    ASSERT_TRUE(datakit::WriteBmp("t.bmp", Image(2, 2, 3)));
    // Handles are given out in order from 1, so in an empty manager id and handle agree all the
    // way to 299.
    for (int id = 1; id <= 299; ++id)
        ASSERT_EQ(Textures().LoadTexture("t.bmp", id, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), id);
    EXPECT_EQ(Textures().LoadTexture("t.bmp", 1000, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 0);
    EXPECT_EQ(std::string(Textures().GetError()),
              "ERROR in TextureMgr: No room for another texture (at most 299): t.bmp");
    EXPECT_EQ(Textures().LoadTextureAuto("t.bmp", false, GL_LINEAR, GL_LINEAR, GL_REPEAT), 0);
    // An id already held is looked up before the check for room, so it still works when the
    // manager is full.
    EXPECT_EQ(Textures().LoadTexture("t.bmp", 42, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 42);
    Textures().DeleteAll();
    // DeleteAll gives up the OpenGL textures, leaving name 0, but keeps the entries, so the count
    // stays at 299.
    EXPECT_EQ(Textures().GetTextureName(42), 0u);
    EXPECT_EQ(Textures().Count(), 299);
}

TEST_F(TextureDrawTest, DdsMipLevelsAndCubeMapsSetTheirOwnState)
{
    const Image picture = Quadrants(16);
    ASSERT_TRUE(datakit::WriteDds2D("flat.dds", picture, datakit::DxtFormat::Dxt5, false));
    ASSERT_TRUE(datakit::WriteDds2D("mipped.dds", picture, datakit::DxtFormat::Dxt3, true));
    std::array<Image, 6> faces = {Image(8, 8, 3, kRed),   Image(8, 8, 3, kGreen), Image(8, 8, 3, kBlue),
                                  Image(8, 8, 3, kWhite), Image(8, 8, 3, kRed),   Image(8, 8, 3, kGreen)};
    // Both cube files hold the same faces in the same format; the file name is what selects
    // reflection or normal mapping further down.
    ASSERT_TRUE(datakit::WriteDdsCubeMap("sky_R.dds", faces, datakit::DxtFormat::Dxt1));
    ASSERT_TRUE(datakit::WriteDdsCubeMap("SkyCubemap.dds", faces, datakit::DxtFormat::Dxt1));

    // Binds the texture name directly, because glGetTexParameteriv reports on whatever is bound to
    // the target.
    auto minFilterOf = [](int handle) {
        glBindTexture(GL_TEXTURE_2D, Textures().GetTextureName(handle));
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    };
    const int flat = Textures().LoadTexture("flat.dds", 1, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
    EXPECT_EQ(minFilterOf(flat), GL_LINEAR);
    const int mipped = Textures().LoadTexture("mipped.dds", 2, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
    // GL_LINEAR was asked for both times; a file with mip levels gets the mipmapping filter
    // instead, while the flat one keeps what the caller passed.
    EXPECT_EQ(minFilterOf(mipped), GL_LINEAR_MIPMAP_LINEAR);
    // The smallest level drawn on a tiny quad is the mean colour of the picture.
    BeginPixelFrame();
    Textures().Bind(mipped);
    // Sixteen texels squeezed onto one pixel select level log2(16) = 4, the 1x1 level. Each
    // channel is 255 in two of the four quadrants, so its mean is 510 / 4 = 127.5; the tolerance
    // of 12 leaves room for the rounding of compressed colours.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    const Pixel mean = ReadPixel(0, 0);
    EXPECT_NEAR(mean[0], 128, 12);
    EXPECT_NEAR(mean[1], 128, 12);
    EXPECT_NEAR(mean[2], 128, 12);

    GLint mode = 0;
    const int reflective = Textures().LoadTexture("sky_R.dds", 3, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
    // Texture coordinate generation is context state, not part of a texture, so the mode is read
    // right after the load that set it and before the next cube map replaces it.
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_REFLECTION_MAP);
    EXPECT_EQ(Textures().GetTarget(reflective), static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
    Textures().LoadTexture("SkyCubemap.dds", 4, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
    glGetTexGeniv(GL_R, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_NORMAL_MAP);
    Textures().Bind(reflective);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    // Binding a 2D texture has to undo the cube map state: an enabled cube map takes precedence
    // over 2D, and generated coordinates would replace those given by glTexCoord.
    Textures().Bind(flat);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureDrawTest, ACubeMapWithMipLevelsIsRefused)
{
    std::array<Image, 6> faces;
    faces.fill(Image(4, 4, 3));
    std::vector<uint8_t> bytes = datakit::EncodeDdsCubeMap(faces, datakit::DxtFormat::Dxt1);
    // The 4 byte magic comes first and the mip count sits at offset 24 of the header, so this is
    // its low byte. The picture data is unchanged, so the refusal must come from the header's
    // count.
    bytes[4 + 24] = 3; // three mip levels
    WriteFileBytes("cube.dds", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Textures().LoadTexture("cube.dds", 1, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 0);
    EXPECT_EQ(std::string(Textures().GetError()),
              "ERROR in TextureMgr: Cube maps with mip levels are not supported: cube.dds");
}

// The platform's lookup with one extension taken away.
std::string withheld;
// The lambda captures nothing and reads the namespace variable at each call, so a test can
// withhold another extension by assigning to it, without installing a new lookup.
const ExtensionLookup withholding{PlatformGetProcAddress, [](const char* name) {
                                      return withheld != name && PlatformHasGLExtension(name);
                                  }};

TEST_F(TextureDrawTest, MissingExtensionsShowTheirMessageAndLoadOrBindNothing)
{
    ASSERT_TRUE(datakit::WriteDds2D("a.dds", Quadrants(4), datakit::DxtFormat::Dxt1));
    ASSERT_TRUE(datakit::WriteBmp("a.bmp", Quadrants(4)));
    ASSERT_TRUE(datakit::WriteBmp("b.bmp", Image(4, 4, 3, kGreen)));
    // Replacing the lookup goes together with ForgetExtensions, so that answers obtained through
    // the previous lookup are not used again.
    SetExtensionLookup(&withholding);
    ForgetExtensions();

    withheld = "GL_ARB_texture_compression";
    // A missing extension gives -1, unlike the 0 for a file that cannot be used.
    EXPECT_EQ(Textures().LoadTexture("a.dds", 1, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), -1);
    EXPECT_EQ(TakeMessageBoxes(),
              std::vector<std::string>{"|GL_ARB_texture_compression could be initialized"});

    withheld = "GL_ARB_multitexture";
    const int handles[2] = {Textures().LoadTexture("a.bmp", 2, GL_NEAREST, GL_NEAREST, GL_REPEAT, false),
                            Textures().LoadTexture("b.bmp", 3, GL_NEAREST, GL_NEAREST, GL_REPEAT, false)};
    // Loading may leave a texture bound, so the binding is cleared first; a 0 afterwards then
    // shows that BindMulti bound nothing. The variable starts at -1 so that an unanswered query
    // cannot pass for 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    Textures().BindMulti(handles, 2);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"|GL_ARB_multitexture could be initialized"});
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    // Puts the platform's own lookup back for the rest of this test and for later ones. Only
    // EXPECT checks stand since it was replaced, and those carry on after a failure, so this line
    // is still reached.
    SetExtensionLookup(nullptr);
    ForgetExtensions();
    Textures().BindMulti(handles, 2);
    EXPECT_TRUE(TakeMessageBoxes().empty());
    // The binding query answers for the active texture unit only, so unit 0, which holds the first
    // handle, is selected first.
    ExtActiveTexture(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), Textures().GetTextureName(handles[0]));
}

TEST_F(TextureDrawTest, DamagedPicturesOnDiskNeverLoadHalfway)
{
    const std::vector<uint8_t> bmp = datakit::EncodeBmp(Quadrants(6), {4});
    const std::vector<uint8_t> dds = datakit::EncodeDds2D(Quadrants(8), datakit::DxtFormat::Dxt5, true);
    // The counter runs on across both formats and is never reused: a known id would return its old
    // handle and the damaged file would not be read.
    int id = 1;
    for (const auto* bytes : {&bmp, &dds}) {
        const char* path = bytes == &bmp ? "d.bmp" : "d.dds";
        int tried = 0;
        ForEachTruncation(*bytes, [&](const std::vector<uint8_t>& cut) {
            // Tries one truncation in five, starting with the first, to limit the number of files
            // written and ids used.
            if (tried++ % 5 != 0)
                return;
            WriteFileBytes(path, std::string(cut.begin(), cut.end()));
            EXPECT_EQ(Textures().LoadTexture(path, id++, GL_LINEAR, GL_LINEAR, GL_REPEAT, false), 0);
        });
        ForEachBitFlip(*bytes, 0, [&](const std::vector<uint8_t>& flipped) {
            // Stopping at id 290 keeps the loads below the limit of 299 textures, beyond which
            // files would be refused for lack of room and not for their contents.
            if (id >= 290 || tried++ % 9 != 0)
                return;
            WriteFileBytes(path, std::string(flipped.begin(), flipped.end()));
            // The result is left unchecked because a flipped bit may only change a pixel and leave
            // a valid picture. What counts is that the load returns and leaves no OpenGL error
            // behind.
            Textures().LoadTexture(path, id++, GL_LINEAR, GL_LINEAR, GL_REPEAT, false);
        });
    }
    // Damaged BMP files may have raised message boxes; how many is not fixed, so they are taken
    // away without a comparison.
    TakeMessageBoxes();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
