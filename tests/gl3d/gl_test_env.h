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
// Perspective for drawing models: field of view 45, the window's aspect.
void BeginPerspectiveFrame();
