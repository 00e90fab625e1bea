#pragma once
// The least a frame of that many triangles can cost on this OpenGL: a
// cleared window and the triangles drawn in one call from plain arrays, one
// colour per corner, no texture, depth-tested, each a small part of a grid
// that fills the window so that nothing is clipped. It draws in a window and
// context of its own, as a plain program would, untouched by the state the
// view leaves behind.

#include "window.h"

#include <vector>

class OneCallFloor {
public:
    OneCallFloor(long triangles, int width, int height);
    ~OneCallFloor();
    OneCallFloor(const OneCallFloor&) = delete;
    OneCallFloor& operator=(const OneCallFloor&) = delete;

    bool Ready() const { return window_.context != nullptr; }
    // Draws the frame, waits for it to be finished and answers the seconds
    // that took; the context current before is current again after.
    double Draw() const;

private:
    struct Vertex {
        float position[2];
        unsigned char colour[4];
    };
    std::vector<Vertex> vertices_;
    PlatformWindow window_;
};
