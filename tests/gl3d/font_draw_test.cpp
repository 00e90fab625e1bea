// Text drawn through FreeType's glyphs: pixels where the glyphs are, the pen
// advancing by each glyph's advance (the text's width), lines height / 0.63 apart, and a font
// file that cannot be read ending the program through the error log.
#include "font_mgr.h"
#include "gl_test_env.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The tests need this font installed: SetUp copies it, and the copy throws if it is missing.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Columns and rows of the window that text lit.
struct Ink {
    // The limits start inside out, so the first lit pixel sets all four. A blank frame leaves
    // right at -1, which the tests use as the sign that nothing was drawn.
    int left = kGlTestWidth, right = -1, bottom = kGlTestHeight, top = -1;
    std::vector<bool> rows = std::vector<bool>(kGlTestHeight, false);
    std::vector<bool> columns = std::vector<bool>(kGlTestWidth, false);
};

Ink ReadInk()
{
    // Four bytes per pixel keep each row a multiple of four, so the default pack alignment adds no
    // padding. OpenGL returns the bottom row first, so y grows upwards here.
    std::vector<uint8_t> pixels(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Ink ink;
    // A pixel counts as lit when its red byte is above zero, so faint edges of smoothed glyphs
    // count too.
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x)
            if (pixels[static_cast<size_t>((y * kGlTestWidth + x) * 4)] > 0) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::min(ink.bottom, y);
                ink.top = std::max(ink.top, y);
                ink.rows[static_cast<size_t>(y)] = true;
                ink.columns[static_cast<size_t>(x)] = true;
            }
    return ink;
}

// What FreeType itself says of one glyph at the manager's settings.
struct GlyphFacts {
    int advance = 0, left = 0, top = 0, width = 0, rows = 0;
};

// Asks FreeType directly, apart from the manager, to have independent numbers to compare with. If
// the library, face or glyph fails to load, all facts stay zero.
GlyphFacts Facts(char c, int size)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    GlyphFacts facts;
    if (FT_Init_FreeType(&library) != 0)
        return facts;
    if (FT_New_Face(library, kFont, 0, &face) == 0) {
        // FreeType takes sizes in 64ths of a point. At 96 dots per inch a size of 14 makes 14 * 96
        // / 72, about 18.7 pixels to the em.
        FT_Set_Char_Size(face, size * 64, size * 64, 96, 96);
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) == 0) {
            // The advance is in 64ths of a pixel; the shift leaves whole pixels.
            facts.advance = static_cast<int>(face->glyph->advance.x >> 6);
            facts.left = face->glyph->bitmap_left;
            facts.top = face->glyph->bitmap_top;
            facts.width = static_cast<int>(face->glyph->bitmap.width);
            facts.rows = static_cast<int>(face->glyph->bitmap.rows);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return facts;
}

class FontDrawTest : public EngineDrawTest {
protected:
    void SetUp() override
    {
        EngineDrawTest::SetUp();
        std::filesystem::copy_file(kFont, "Default.ttf"); // asked for as "default.TTF"
        std::filesystem::copy_file(kFont, "BankGothicMed.ttf");
    }

    // Begins a fresh frame each time, so ReadInk sees this text alone.
    void Print(FontMgr& fonts, int index, float x, float y, const char* text)
    {
        BeginPixelFrame();
        fonts.Print(index, x, y, text);
    }
};

TEST_F(FontDrawTest, GlyphsDrawWhereFreeTypePutsThemAndThePenAdvancesByTheirAdvance)
{
    auto* fonts = new FontMgr();
    EXPECT_EQ(fonts->GetFont(0).height, 14);
    const GlyphFacts h = Facts('H', 14);
    // Facts gives zeros on failure, so this stops the test before it compares with nothing.
    ASSERT_GT(h.width, 0);

    Print(*fonts, 0, 10, 60, "H");
    const Ink one = ReadInk();
    // The bitmap starts at the pen plus its left bearing, and the last lit column is inclusive,
    // hence the -1.
    EXPECT_EQ(one.left, 10 + h.left);
    EXPECT_EQ(one.right, 10 + h.left + h.width - 1);
    // y is the baseline. A bitmap with top 14 and 14 rows would light rows 60 to 73.
    EXPECT_EQ(one.bottom, 60 + h.top - h.rows);
    EXPECT_EQ(one.top, 60 + h.top - 1);

    Print(*fonts, 0, 10, 60, "HH");
    const Ink two = ReadInk();
    EXPECT_EQ(two.right, one.right + h.advance);
    // Each column of the first H must appear again one advance further right; the loop bound keeps
    // that index inside the window.
    for (int x = 0; x + h.advance < kGlTestWidth; ++x)
        if (one.columns[static_cast<size_t>(x)]) {
            EXPECT_TRUE(two.columns[static_cast<size_t>(x + h.advance)]) << x;
        }

    // The width is the pen's travel: its widest line, scaled.
    EXPECT_EQ(fonts->TextWidth(0, "HH"), 2.0f * static_cast<float>(h.advance));
    // The lines are 1, 3 and 1 glyphs wide; the widest counts, at half scale 1.5 advances.
    EXPECT_EQ(fonts->TextWidth(0, "H\nHHH\nH", 0.5f), 1.5f * static_cast<float>(h.advance));
    EXPECT_EQ(fonts->TextWidth(0, ""), 0.0f);
    EXPECT_EQ(fonts->TextWidth(7, "HH"), 0.0f); // no such font

    Print(*fonts, 0, 10, 60, "");
    EXPECT_EQ(ReadInk().right, -1); // an empty text draws nothing
    // Where char is signed these two codes are negative, so they must not be used as they are to
    // index the glyphs.
    Print(*fonts, 0, 10, 60, "\xE9\xFF");
    EXPECT_EQ(ReadInk().right, -1); // codes without glyphs draw nothing
}

TEST_F(FontDrawTest, LinesFollowEachOtherHeightOverPointSixThreeApart)
{
    auto* fonts = new FontMgr();
    // Place 0 is taken by the font the constructor loads, so the first added font gets 1.
    const int big = fonts->AddFont("bankgothicmed.TTF", 20);
    ASSERT_EQ(big, 1);
    Print(*fonts, big, 10, 90, "I\nI\nI");
    const Ink ink = ReadInk();
    std::vector<int> lineTops;
    for (int y = kGlTestHeight - 1; y > 0; --y)
        if (ink.rows[static_cast<size_t>(y)] && !ink.rows[static_cast<size_t>(y + 1 < kGlTestHeight ? y + 1 : y)])
            lineTops.push_back(y);
    // The top row of the window has no row above it and is compared with itself in the loop, so it
    // can only be added here.
    if (ink.rows[kGlTestHeight - 1])
        lineTops.insert(lineTops.begin(), kGlTestHeight - 1);
    ASSERT_EQ(lineTops.size(), 3u);
    // About 31.7 pixels. Tops fall on whole rows, so the distance may differ by up to one.
    const float spacing = 20 / 0.63f;
    EXPECT_NEAR(lineTops[0] - lineTops[1], spacing, 1.0);
    EXPECT_NEAR(lineTops[1] - lineTops[2], spacing, 1.0);
}

TEST_F(FontDrawTest, FivePlacesForFontsAndEachFontsGlyphsInOneTexture)
{
    auto* fonts = new FontMgr();
    // A null name takes no place: the next font still gets index 1.
    EXPECT_EQ(fonts->AddFont(nullptr, 10), -1);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(fonts->AddFont("Default.ttf", 8), i);
    // The constructor's font and the four added ones fill all five places.
    EXPECT_EQ(fonts->AddFont("Default.ttf", 8), -1);
    EXPECT_EQ(fonts->Count(), 5);

    // Each glyph's texels in the atlas are its bitmap's; the atlas's sides
    // are powers of two.
    const Font& font = fonts->GetFont(0);
    glBindTexture(GL_TEXTURE_2D, font.atlas);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, font.atlasWidth);
    EXPECT_EQ(height, font.atlasHeight);
    // A power of two shares no bit with the number below it: 256 & 255 is 0.
    EXPECT_EQ(width & (width - 1), 0);
    EXPECT_EQ(height & (height - 1), 0);
    for (const char c : {'W', 'g', 'i', '|'}) {
        const GlyphFacts facts = Facts(c, 14);
        const Glyph& g = font.glyphs[static_cast<size_t>(c)];
        EXPECT_EQ(g.width, static_cast<float>(facts.width)) << c;
        EXPECT_EQ(g.rows, static_cast<float>(facts.rows)) << c;
        // Texture coordinates run from 0 to 1 over the atlas, so their difference times the side
        // gives texels.
        EXPECT_FLOAT_EQ((g.s1 - g.s0) * static_cast<float>(width), g.width) << c;
        EXPECT_FLOAT_EQ((g.t1 - g.t0) * static_cast<float>(height), g.rows) << c;
        EXPECT_EQ(g.left, static_cast<float>(facts.left)) << c;
        // Measured from the baseline, so it is negative for a g, whose tail hangs below.
        EXPECT_EQ(g.bottom, static_cast<float>(facts.top - facts.rows)) << c;
    }
    // The font's charWidth is the bitmap width of code 0x7F, not an average or the widest glyph.
    EXPECT_EQ(font.charWidth, static_cast<float>(Facts('\x7F', 14).width));
}

TEST_F(FontDrawTest, AFontFileThatCannotBeReadEndsTheProgramThroughTheErrorLog)
{
    std::filesystem::remove("Default.ttf");
    // The constructor runs in a child process, which exits with code 1. The log it leaves on disk
    // is what the test can read afterwards.
    EXPECT_EXIT(FontMgr(), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("FT_New_Face failed (there is probably a problem with your font file)"),
              std::string::npos);
    // Without this the second check could pass on the text of the first failure.
    std::filesystem::remove("ErrorLog.txt");
    // This time the file is found but isn't a font, and it must end the same way.
    WriteFileBytes("default.ttf", "not a font at all");
    EXPECT_EXIT(FontMgr(), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFileBytes("ErrorLog.txt").find("FT_New_Face failed"), std::string::npos);
}

} // namespace
