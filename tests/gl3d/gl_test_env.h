#pragma once
// One hidden window with an OpenGL context for a whole drawing test program
// (the engine's shared display lists live as long as the program), message
// boxes collected instead of shown, and pixel read-back.

#include <GL/gl.h>

#include <array>
#include <string>
#include <vector>

constexpr int kGlTestWidth = 128;
constexpr int kGlTestHeight = 128;

// Message boxes shown since the last call, as "caption|text".
std::vector<std::string> TakeMessageBoxes();

using Pixel = std::array<int, 4>;
Pixel ReadPixel(int x, int y);

// A clean frame: black, no depth, an orthographic projection with window
// pixels as units (origin bottom left), identity modelview, blending off.
void BeginPixelFrame();

#include "temp_dir.h"

// A drawing test in a fresh working folder; the engine's managers are
// deleted afterwards as the scene does at its end.
class EngineDrawTest : public TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Draws the current texture on a quad over the whole window, texture
// coordinates 0..1 from the bottom left.
void DrawTexturedWindowQuad();
