/*
 * Lays out a grid of coloured triangles once and times the drawing of it. The constructor stores
 * the corners and sets up a second window and context, whose state then serves every later Draw;
 * Draw switches to that context, points OpenGL at the stored corners and waits for the end. Check
 * Ready before calling Draw.
 */
#include "one_call_floor.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

OneCallFloor::OneCallFloor(long triangles, int width, int height)
{
    const long cells = (triangles + 1) / 2;
    // Keeps the cells nearly square: 1000 triangles in 1280 x 1024 make 500 cells, sqrt(500 *
    // 1.25) = 25 columns and 20 rows, each cell 51.2 pixels either way. At least one column, since
    // the rows are found by dividing by it.
    const long columns =
        std::max(1L, std::lround(std::ceil(std::sqrt(static_cast<double>(cells) * width / height))));
    const long rows = (cells + columns - 1) / columns;
    const float w = static_cast<float>(width) / static_cast<float>(columns);
    const float h = static_cast<float>(height) / static_cast<float>(rows);
    vertices_.reserve(static_cast<size_t>(triangles) * 3);
    for (long t = 0; t < triangles; ++t) {
        const long cell = t / 2;
        const float x = static_cast<float>(cell % columns) * w;
        const float y = static_cast<float>(cell / columns) * h;
        // Runs from 40 to 239, so that it and 255 - shade both fit a byte.
        const auto shade = static_cast<unsigned char>(cell * 37 % 200 + 40);
        // Counter-clockwise halves of the cell: lower right, then upper left.
        const float corners[2][3][2] = {{{x, y}, {x + w, y}, {x + w, y + h}},
                                        {{x, y}, {x + w, y + h}, {x, y + h}}};
        for (const auto& corner : corners[t % 2])
            vertices_.push_back({{corner[0], corner[1]}, {shade, static_cast<unsigned char>(255 - shade), 128, 255}});
    }

    // Made current by its creation; the view's context is put back after.
    SDL_Window* viewWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext viewContext = SDL_GL_GetCurrentContext();
    PlatformWindowOptions options;
    options.title = "one-call floor";
    options.width = width;
    options.height = height;
    options.hidden = true;
    if (!PlatformCreateWindow(options, window_))
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The y axis points up, which keeps the corners counter-clockwise on screen; flipped, face
    // culling would drop every triangle.
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    SDL_GL_MakeCurrent(viewWindow, viewContext);
}

OneCallFloor::~OneCallFloor()
{
    PlatformDestroyWindow(window_);
}

double OneCallFloor::Draw() const
{
    const PlatformDrawingScope scope(&window_);
    // Started after the context switch and read before the scope ends, so neither switch is timed.
    const auto start = std::chrono::steady_clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), vertices_.data()->position);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), vertices_.data()->colour);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
