/*
 * Rasterises a font's 128 characters into one texture and draws or measures text with the numbers
 * kept beside it. LoadFont collects the bitmaps and pen advances, then BuildAtlas packs them and
 * records where each glyph went. Print sets up the OpenGL state and hands each line to DrawLine,
 * which depends on that state and on the atlas being bound. TextWidth adds up the same advances
 * without drawing. Loading, printing and destruction need a current OpenGL context.
 */
#include "font_mgr.h"

#include "data_files.h"
#include "errorlog.h"
#include "extensions.h"

#include <GL/glext.h>
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Print and TextWidth share this limit so that both look at the same characters; line feeds count
// towards it.
constexpr size_t kMaxText = 255;

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Zero and one both give 1, so the result can be a divisor even for an empty glyph; 15 and 16 give
// 16, 17 gives 32.
int PowerOfTwoAtLeast(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// FreeType's objects for one font load, released however the load ends.
struct FreeTypeSession {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeSession()
    {
        // The face goes first: FT_Done_FreeType discards the faces the library still has, and
        // releasing one after that would touch freed memory.
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// Owns whichever glyph the pointer holds at the end, since FT_Glyph_To_Bitmap swaps the outline
// for a bitmap through the same pointer.
struct GlyphHolder {
    FT_Glyph glyph = nullptr;
    ~GlyphHolder()
    {
        if (glyph != nullptr)
            FT_Done_Glyph(glyph);
    }
};

// A glyph as FreeType rasterised it: grey rows, its place and its advance.
struct GlyphBitmap {
    int width = 0, rows = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<uint8_t> grey; // rows from the top, width apart
};

GlyphBitmap RasteriseCharacter(FT_Face face, unsigned char c)
{
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0)
        throw FontError("FT_Load_Glyph failed");
    GlyphHolder holder;
    if (FT_Get_Glyph(face->glyph, &holder.glyph) != 0)
        throw FontError("FT_Get_Glyph failed");
    // The final 1 destroys the source glyph on conversion, so the holder has one glyph to release
    // and not two.
    FT_Glyph_To_Bitmap(&holder.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(holder.glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    GlyphBitmap glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.left = bitmapGlyph->left;
    glyph.top = bitmapGlyph->top;
    // The slot's advance is in 64ths of a pixel: 645 becomes 10, the fraction being dropped.
    glyph.advance = static_cast<float>(face->glyph->advance.x >> 6);
    // Rows are taken a pitch apart, which FreeType may pad beyond the width.
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    glyph.grey.resize(static_cast<size_t>(glyph.width * glyph.rows));
    for (int j = 0; j < glyph.rows; ++j)
        for (int i = 0; i < glyph.width; ++i)
            glyph.grey[static_cast<size_t>(j * glyph.width + i)] = bitmap.buffer[j * pitch + i];
    return glyph;
}

// The texel (i, j) of the glyph's own texture of power-of-two sides, the
// bitmap in its corner, repeated beyond its sides.
uint8_t OwnTextureTexel(const GlyphBitmap& glyph, int i, int j)
{
    const int w = PowerOfTwoAtLeast(glyph.width);
    const int h = PowerOfTwoAtLeast(glyph.rows);
    // C++ keeps the sign in a remainder, so w is added before the second one: with w = 16, i = -1
    // becomes 15 and i = 16 becomes 0.
    i = (i % w + w) % w;
    j = (j % h + h) % h;
    return i < glyph.width && j < glyph.rows ? glyph.grey[static_cast<size_t>(j * glyph.width + i)] : 0;
}

constexpr int kAtlasWidth = 512;

// Places every glyph with its border in rows of the atlas, fills the
// font's glyph records and makes the atlas texture.
void BuildAtlas(Font& font, const std::vector<GlyphBitmap>& glyphs)
{
    int width = kAtlasWidth;
    for (const GlyphBitmap& g : glyphs)
        width = std::max(width, PowerOfTwoAtLeast(g.width + 2));
    std::vector<std::array<int, 2>> corners(glyphs.size()); // of each border's top left
    int x = 0, y = 0, rowHeight = 0;
    // Glyphs fill a row from the left until one no longer fits: at x = 505 a cell 10 wide would
    // end at 515, past 512, so it opens a new row below the tallest cell of the current one. An
    // empty glyph still takes a 2 by 2 cell.
    for (size_t c = 0; c < glyphs.size(); ++c) {
        const int w = glyphs[c].width + 2, h = glyphs[c].rows + 2;
        if (x + w > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        corners[c] = {x, y};
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    const int height = PowerOfTwoAtLeast(y + rowHeight);
    std::vector<uint8_t> texels(static_cast<size_t>(2 * width * height), 0);
    for (size_t c = 0; c < glyphs.size(); ++c) {
        const GlyphBitmap& g = glyphs[c];
        for (int j = -1; j <= g.rows; ++j)
            for (int i = -1; i <= g.width; ++i) {
                // The corner belongs to the border, hence the + 1: in an atlas 512 wide, texel (0,
                // 0) of a glyph with corner (20, 0) is at 2 * (512 + 21) = 1066.
                const size_t at = static_cast<size_t>(2 * ((corners[c][1] + 1 + j) * width + corners[c][0] + 1 + i));
                texels[at] = texels[at + 1] = OwnTextureTexel(g, i, j);
            }
        // The coordinates leave the border out, and t grows downwards through the glyph because
        // the top row is uploaded first.
        const float s0 = static_cast<float>(corners[c][0] + 1) / static_cast<float>(width);
        const float t0 = static_cast<float>(corners[c][1] + 1) / static_cast<float>(height);
        // top counts up from the baseline, so a descender gets a negative bottom: top 7 with 10
        // rows gives -3.
        font.glyphs[c] = {static_cast<float>(g.left), static_cast<float>(g.top - g.rows),
                          static_cast<float>(g.width), static_cast<float>(g.rows), s0, t0,
                          s0 + static_cast<float>(g.width) / static_cast<float>(width),
                          t0 + static_cast<float>(g.rows) / static_cast<float>(height)};
    }
    font.atlasWidth = width;
    font.atlasHeight = height;
    glGenTextures(1, &font.atlas);
    glBindTexture(GL_TEXTURE_2D, font.atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace

FontMgr::FontMgr(const char* defaultFont)
{
    LoadExtension("GL_ARB_multitexture");
    LoadFont(fonts_[0], defaultFont, 14);
    count_ = 1;
}

FontMgr::~FontMgr()
{
    for (int i = 0; i < count_; ++i)
        glDeleteTextures(1, &fonts_[static_cast<size_t>(i)].atlas);
}

int FontMgr::AddFont(const char* fileName, int size)
{
    if (fileName == nullptr || count_ >= kCapacity)
        return -1;
    LoadFont(fonts_[static_cast<size_t>(count_)], fileName, size);
    return count_++;
}

void FontMgr::LoadFont(Font& font, const char* fileName, int size)
{
    font.height = static_cast<float>(size);
    try {
        FreeTypeSession session;
        if (FT_Init_FreeType(&session.library) != 0)
            throw FontError("FT_Init_FreeType failed");
        const std::filesystem::path path = FindFileCaseInsensitive(fileName);
        // When the search finds nothing the name is still tried as HostPath gives it, and
        // FT_New_Face decides whether it opens.
        const std::string found = path.empty() ? HostPath(fileName).string() : path.string();
        if (FT_New_Face(session.library, found.c_str(), 0, &session.face) != 0)
            throw FontError("FT_New_Face failed (there is probably a problem with your font file)");
        // Sizes are 64ths of a point at 96 dots per inch: size 14 makes 14 * 96 / 72, about 18.7
        // pixels to the em.
        FT_Set_Char_Size(session.face, size * 64, size * 64, 96, 96);
        std::vector<GlyphBitmap> glyphs;
        // Order matters: BuildAtlas takes a bitmap's position in the vector as its character code.
        for (int c = 0; c < kCodes; ++c) {
            glyphs.push_back(RasteriseCharacter(session.face, static_cast<unsigned char>(c)));
            font.advances[static_cast<size_t>(c)] = glyphs.back().advance;
        }
        font.charWidth = static_cast<float>(glyphs.back().width);
        BuildAtlas(font, glyphs);
    } catch (const FontError& error) {
        ErrorFatal(error.what());
    }
}

int FontMgr::Print(int fontIndex, float x, float y, const char* text, float scale)
{
    if (text == nullptr || fontIndex < 0 || fontIndex >= count_)
        return 1;
    const Font& font = fonts_[static_cast<size_t>(fontIndex)];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ExtActiveTexture(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);

    glPushAttrib(GL_TRANSFORM_BIT);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(viewport[0], viewport[2], viewport[1], viewport[3]);
    glPopAttrib();

    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, font.atlas);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Verbatim, at most 255 characters; line feeds start new lines.
    const size_t length = std::min(std::strlen(text), kMaxText);
    size_t start = 0;
    // With <= an empty text, or one ending in a line feed, gets a last pass of length 0, which
    // draws nothing.
    for (int line = 0; start <= length; ++line) {
        const char* feed = static_cast<const char*>(std::memchr(text + start, '\n', length - start));
        const size_t end = feed != nullptr ? static_cast<size_t>(feed - text) : length;
        glPushMatrix();
        // The step is applied before the scale, so lines of a size 14 font stay about 22.2 pixels
        // apart at any scale.
        glTranslatef(x, y - static_cast<float>(line) * font.height / 0.63f, 0);
        glScalef(scale, scale, 0);
        DrawLine(font, text + start, end - start);
        glPopMatrix();
        start = end + 1;
    }
    glPopClientAttrib();
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return 1;
}

void FontMgr::DrawLine(const Font& font, const char* text, size_t length)
{
    // Quads as each glyph's own texture was drawn: from the top left
    // counterclockwise, placed by the pen; only the codes that have glyphs.
    vertices_.clear();
    float pen = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto code = static_cast<unsigned char>(text[i]);
        if (code >= kCodes)
            continue;
        const Glyph& g = font.glyphs[code];
        // A glyph without a bitmap, as a space usually is, adds no quad, but the pen still moves.
        if (g.width > 0 && g.rows > 0) {
            const float x0 = pen + g.left, x1 = x0 + g.width;
            const float y0 = g.bottom, y1 = y0 + g.rows;
            vertices_.insert(vertices_.end(),
                             {{x0, y1, g.s0, g.t0}, {x0, y0, g.s0, g.t1}, {x1, y0, g.s1, g.t1}, {x1, y1, g.s1, g.t0}});
        }
        pen += font.advances[code];
    }
    if (vertices_.empty())
        return;
    // OpenGL reads straight from vertices_ here, so the vector must not change before the draw,
    // and no buffer object may be bound.
    glVertexPointer(2, GL_FLOAT, sizeof(GlyphVertex), &vertices_[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(GlyphVertex), &vertices_[0].s);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices_.size()));
}

float FontMgr::TextWidth(int fontIndex, const char* text, float scale) const
{
    if (text == nullptr || fontIndex < 0 || fontIndex >= count_)
        return 0;
    const Font& font = fonts_[static_cast<size_t>(fontIndex)];
    float widest = 0, line = 0;
    for (const char* c = text; *c != '\0' && c - text < static_cast<std::ptrdiff_t>(kMaxText); ++c) {
        const auto code = static_cast<unsigned char>(*c);
        if (code == '\n')
            line = 0;
        else if (code < kCodes)
            line += font.advances[code];
        // Taken after each character, so the last line counts without a closing line feed:
        // advances 8 and 9, a feed, then 7 give 17.
        widest = std::max(widest, line);
    }
    return widest * scale;
}
