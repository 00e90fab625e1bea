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

constexpr size_t kMaxText = 255;

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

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
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

struct GlyphHolder {
    FT_Glyph glyph = nullptr;
    ~GlyphHolder()
    {
        if (glyph != nullptr)
            FT_Done_Glyph(glyph);
    }
};

// Builds texture and display list of character c; returns the bitmap width
// and keeps the pen's advance.
int BuildCharacter(FT_Face face, unsigned char c, GLuint listBase, const GLuint* textures, float& advance)
{
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0)
        throw FontError("FT_Load_Glyph failed");
    GlyphHolder holder;
    if (FT_Get_Glyph(face->glyph, &holder.glyph) != 0)
        throw FontError("FT_Get_Glyph failed");
    FT_Glyph_To_Bitmap(&holder.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(holder.glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;

    const int w = static_cast<int>(bitmap.width);
    const int r = static_cast<int>(bitmap.rows);
    const int W = PowerOfTwoAtLeast(w);
    const int H = PowerOfTwoAtLeast(r);
    // Rows are taken a pitch apart, which FreeType may pad beyond the width.
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    std::vector<uint8_t> texels(static_cast<size_t>(2 * W * H), 0);
    for (int j = 0; j < r; ++j)
        for (int i = 0; i < w; ++i) {
            const uint8_t grey = bitmap.buffer[j * pitch + i];
            texels[static_cast<size_t>(2 * (i + j * W))] = grey;
            texels[static_cast<size_t>(2 * (i + j * W) + 1)] = grey;
        }
    glBindTexture(GL_TEXTURE_2D, textures[c]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    const float u = static_cast<float>(w) / static_cast<float>(W);
    const float v = static_cast<float>(r) / static_cast<float>(H);
    glNewList(listBase + c, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, textures[c]);
    glPushMatrix();
    glTranslatef(static_cast<float>(bitmapGlyph->left), 0, 0);
    glTranslatef(0, static_cast<float>(bitmapGlyph->top - r), 0);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, static_cast<float>(r));
    glTexCoord2f(0, v);
    glVertex2f(0, 0);
    glTexCoord2f(u, v);
    glVertex2f(static_cast<float>(w), 0);
    glTexCoord2f(u, 0);
    glVertex2f(static_cast<float>(w), static_cast<float>(r));
    glEnd();
    glPopMatrix();
    advance = static_cast<float>(face->glyph->advance.x >> 6);
    glTranslatef(advance, 0, 0);
    glEndList();
    return w;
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
    for (int i = 0; i < count_; ++i) {
        Font& font = fonts_[static_cast<size_t>(i)];
        glDeleteLists(font.listBase, kCodes);
        glDeleteTextures(kCodes, font.textures.data());
    }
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
        const std::string found = path.empty() ? HostPath(fileName).string() : path.string();
        if (FT_New_Face(session.library, found.c_str(), 0, &session.face) != 0)
            throw FontError("FT_New_Face failed (there is probably a problem with your font file)");
        FT_Set_Char_Size(session.face, size * 64, size * 64, 96, 96);
        font.listBase = glGenLists(kCodes);
        glGenTextures(kCodes, font.textures.data());
        for (int c = 0; c < kCodes; ++c)
            font.charWidth = static_cast<float>(
                BuildCharacter(session.face, static_cast<unsigned char>(c), font.listBase,
                               font.textures.data(), font.advances[static_cast<size_t>(c)]));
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

    // Verbatim, at most 255 characters; only the codes that have glyphs.
    std::vector<std::string> lines(1);
    const std::string all(text, std::min(std::strlen(text), kMaxText));
    for (char c : all) {
        if (c == '\n')
            lines.emplace_back();
        else if (static_cast<unsigned char>(c) < kCodes)
            lines.back() += c;
    }

    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glListBase(font.listBase);
    for (size_t i = 0; i < lines.size(); ++i) {
        glPushMatrix();
        glTranslatef(x, y - static_cast<float>(i) * font.height / 0.63f, 0);
        glScalef(scale, scale, 0);
        glCallLists(static_cast<GLsizei>(lines[i].size()), GL_UNSIGNED_BYTE, lines[i].data());
        glPopMatrix();
    }
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return 1;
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
        widest = std::max(widest, line);
    }
    return widest * scale;
}
