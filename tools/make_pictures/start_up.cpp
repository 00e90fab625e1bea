/*
 * Paints a 640 by 400 dusk scene in code, then sets a title and subtitle over it with FreeType.
 * PaintStartUp works on a canvas of its own: sky and dunes first, then sparks, then lettering,
 * each layer blended over the last. TextWidth measures a line so that PaintStartUp can centre it,
 * and DrawText lays its glyphs down. Both set the pixel size on the shared face themselves, so
 * they can be called in any order.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>
#include <string>

#include "noise.h"
#include "pictures.h"

namespace {

// Draws text with its baseline starting at (x, y), each covered pixel
// coloured by colourAt(x, y).
bool DrawText(FT_Face face, int pixelSize, const std::string& text, double x, double y, Canvas& canvas,
              const std::function<Rgb(int, int)>& colourAt, double opacity) {
    // A width of 0 tells FreeType to use the height for both directions.
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return false;
    double pen = x;
    for (unsigned char ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) return false;
        FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // Rows are pitch bytes apart, which may be more than the bitmap's width; each byte
                // is a coverage from 0 to 255.
                double cover = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0;
                int px = static_cast<int>(pen) + g->bitmap_left + static_cast<int>(col);
                // bitmap_top counts upward from the baseline while canvas rows count downward,
                // hence the subtraction.
                int py = static_cast<int>(y) - g->bitmap_top + static_cast<int>(row);
                canvas.Blend(px, py, colourAt(px, py), cover * opacity);
            }
        // Advances come in 64ths of a pixel: 1408 moves the pen 22 pixels. The pen keeps the
        // fraction, so rounding does not build up along the line.
        pen += g->advance.x / 64.0;
    }
    return true;
}

// Sums the same advances that DrawText steps by, without kerning, so the centring matches what is
// drawn. A glyph that fails to load adds nothing here, whereas DrawText gives up on it.
double TextWidth(FT_Face face, int pixelSize, const std::string& text) {
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return 0;
    double w = 0;
    for (unsigned char ch : text)
        if (FT_Load_Char(face, ch, FT_LOAD_DEFAULT) == 0) w += face->glyph->advance.x / 64.0;
    return w;
}

}  // namespace

bool PaintStartUp(const std::filesystem::path& font, Canvas& out, std::string* error) {
    constexpr int w = 640, h = 400;
    Canvas p(w, h);
    // Dusk over the dunes: a deep blue sky warming toward the horizon.
    p.Paint([](double x, double y) {
        Rgb sky = Mix(Hex(0x0E1C3A), Hex(0xE08A4A), SmoothStep(0.05, 0.72, y));
        double sunGlow = std::exp(-(std::pow((x - 0.72) * 2.2, 2) + std::pow((y - 0.62) * 3.0, 2)));
        sky = Mix(sky, Hex(0xFFD890), 0.7 * sunGlow);
        // The sun, setting behind the far dunes.
        double sun = SmoothStep(0.068, 0.062, std::hypot((x - 0.72) * 1.6, y - 0.64));
        sky = Mix(sky, Hex(0xFFF0C8), 0.9 * sun);
        // Two rows of dunes, the nearer one darker.
        double far = 0.66 + 0.04 * std::sin(x * 7 + 1) + 0.02 * Fbm2(x * 6, 0.5, 531, 3);
        double nearRidge = 0.76 + 0.05 * std::sin(x * 4.3 + 2.5) + 0.02 * Fbm2(x * 8, 1.5, 532, 3);
        // The nearer ridge is tested first because it hides the far one; y grows downward.
        if (y > nearRidge) return Mix(Hex(0x6A4A30), Hex(0x3A2818), SmoothStep(nearRidge, 1.0, y));
        if (y > far) return Mix(Hex(0xA0704A), Hex(0x7A5434), SmoothStep(far, nearRidge, y));
        return sky;
    });
    // A few sparks rising from an energy source on the near dune.
    Rng rng(533);
    for (int i = 0; i < 70; ++i) {
        double a = rng.Uniform(-0.5, 0.5), r = rng.Uniform(0, 1);
        // With r = 0 and a = 0 a spark sits at the source, (128, 320); with r = 1 and a = 0.5 it
        // has drifted to (173, 190), and its opacity has fallen from 0.9 to 0.3.
        double sx = 0.2 * w + a * 90 * r, sy = 0.8 * h - r * 120 - std::fabs(a) * 20;
        FillCircle(p, sx, sy, rng.Uniform(1.0, 2.6), Mix(Hex(0xFFF4C0), Hex(0xFF9A20), r), 0.9 - 0.6 * r);
    }

    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        if (error) *error = "FreeType could not start";
        return false;
    }
    FT_Face face;
    bool ok = FT_New_Face(library, font.string().c_str(), 0, &face) == 0;
    if (ok) {
        const std::string title = "Zoetropica", subtitle = "an artificial-life laboratory";
        double tx = (w - TextWidth(face, 86, title)) / 2, sx = (w - TextWidth(face, 22, subtitle)) / 2;
        auto shadow = [](int, int) { return Hex(0x050A14); };
        // The gradient runs from row 80 to row 170, just past the title's baseline at 168; row 125
        // is an even mix.
        auto gold = [&](int, int y) { return Mix(Hex(0xFFF2C0), Hex(0xF0A030), Clamp01((y - 80.0) / 90.0)); };
        auto pale = [](int, int) { return Hex(0xE8F0FF); };
        // The shadow goes first, 3 pixels right and 4 down, so the gold title covers all but its
        // edge.
        ok = DrawText(face, 86, title, tx + 3, 168 + 4, p, shadow, 0.6) && DrawText(face, 86, title, tx, 168, p, gold, 1) &&
             DrawText(face, 22, subtitle, sx, 212, p, pale, 0.9);
        FT_Done_Face(face);
    }
    // The library is closed whether or not the font opened, and after the face that belongs to it.
    FT_Done_FreeType(library);
    if (!ok) {
        if (error) *error = "cannot set the lettering in " + font.string();
        return false;
    }
    // The caller's canvas is touched only on success.
    out = p;
    return true;
}
