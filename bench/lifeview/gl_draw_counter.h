#pragma once
// What a frame asks OpenGL to draw, counted where the program calls it: the
// benchmark's own definitions of the drawing entry points take the
// program's calls (an executable's symbol wins over the library's) and pass
// them on to the library. Every glBegin ... glEnd, array draw and display
// list called is one draw call; while counting, each draw is wrapped in a
// primitives-generated query, so that what display lists and immediate mode
// draw is counted by the driver itself. The queries wait for the driver:
// count in a frame of its own, never in a timed one.

#include <cstdint>

struct GLDrawCounts {
    int64_t draws = 0;
    int64_t triangles = 0;
    int64_t points = 0;
    int64_t lines = 0;
};

// Starts counting from zero; StopCounting answers what was drawn since.
void StartCountingDraws();
GLDrawCounts StopCountingDraws();
