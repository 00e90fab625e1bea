#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "canvas.h"

// The pictures of the installed tree besides the model textures.

// "sand1.bmp": the ground, repeated twenty times across the world, so it
// tiles seamlessly.
Canvas PaintSand();
// "particle.bmp": the glow of one energy-source spark (drawn additively).
Canvas PaintParticle();
// "SkyCubemap.dds": the six faces of a sky, +x, -x, +y, -y, +z, -z, each
// side by side pixels in OpenGL's cube-map layout.
std::array<Canvas, 6> PaintSky(int side);

// The 2D interface panels, with their opacity in alpha.
Canvas PaintMenu();
Canvas PaintMapWindow();
Canvas PaintTopOfWindow();
Canvas PaintWindow();
// The full-screen map's background (opaque).
Canvas PaintFullScreenMap();
// The start-up picture, its lettering set in the given TrueType font; false
// with the reason when the font cannot be used.
bool PaintStartUp(const std::filesystem::path& font, Canvas& out, std::string* error);

// Writes every one of them into the installed tree.
bool WritePictures(const std::filesystem::path& root, const std::filesystem::path& font, std::string* error);
