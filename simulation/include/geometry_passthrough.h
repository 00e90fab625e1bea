#pragma once
#include <cstdint>

// The world geometry's operations for the shell: drawing a frame, the camera
// keys, the window size, clicks, the map mode and the facts the view shows.
// Each is passed through to the view (world_view.h); without a view or a
// world they do nothing.

struct CreatureInfo;

void DrawGraphics();
void GraphicsCameraCommand(int32_t code);
void GraphicsWindowSize(int32_t width, int32_t height);
int32_t GraphicsClick(int32_t x, int32_t y);
void GraphicsSetMapMode(int32_t on);
void GraphicsSetStatistics(int32_t animals, int32_t plants, int32_t worldAge);
bool GraphicsSetSelection(const CreatureInfo* info);
bool GraphicsGetSelected(int32_t& geid);
