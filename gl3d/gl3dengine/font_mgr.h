#pragma once
// Text of the 3D view, from TrueType fonts rasterised once by FreeType: the
// glyphs of character codes 0..127 of a font share one texture (the font's
// atlas), and a line of text is one draw of a quad per glyph. Up to five
// fonts; font 0 is "default.TTF" at size 14, loaded by the constructor. A
// font file that is missing or broken ends the program through the
// fatal-error path (the error log tells which FreeType step failed).
//
// A glyph samples the atlas as it would its own texture of power-of-two
// sides with the bitmap in its corner, repeated: a one-texel border about
// each glyph holds what lay beyond the bitmap's edges there, so that the
// filtered edges come out as from such a texture.

#include "singleton.h"

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

// Where a glyph's bitmap stands against the pen on the baseline, in pixels,
// and its texels in the atlas (texture coordinates of its top-left and
// bottom-right corners).
struct Glyph {
    float left = 0, bottom = 0, width = 0, rows = 0;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

struct Font {
    float height = 0;    // the size given at loading; lines are height / 0.63 apart
    float charWidth = 0; // bitmap width of character 127, the last one built
    std::array<float, 128> advances{}; // how far each character moves the pen
    std::array<Glyph, 128> glyphs{};
    GLuint atlas = 0;
    int atlasWidth = 0, atlasHeight = 0;
};

class FontMgr : public Singleton<FontMgr> {
public:
    static constexpr int kCapacity = 5;
    static constexpr int kFirstCode = 0;
    static constexpr int kCodes = 128;

    explicit FontMgr(const char* defaultFont = "default.TTF");
    ~FontMgr() override;

    // The new font's index, or -1 for a null name or when five are loaded.
    int AddFont(const char* fileName, int size);
    // Draws text with its first line's baseline origin at (x, y) in window
    // pixels (origin bottom left); line feeds start new lines. Answers 1.
    int Print(int fontIndex, float x, float y, const char* text, float scale = 1.0f);
    // How far Print's pen moves over the text's widest line, in window
    // pixels; 0 for a font that is not loaded.
    float TextWidth(int fontIndex, const char* text, float scale = 1.0f) const;

    const Font& GetFont(int index) const { return fonts_[static_cast<size_t>(index)]; }
    int Count() const { return count_; }

private:
    struct GlyphVertex {
        float x, y, s, t;
    };
    void LoadFont(Font& font, const char* fileName, int size);
    void DrawLine(const Font& font, const char* text, size_t length);

    std::array<Font, kCapacity> fonts_{};
    int count_ = 0;
    std::vector<GlyphVertex> vertices_; // a line's quads, kept for the next
};
