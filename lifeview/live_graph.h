#pragma once
// The live graph: a window over the left of the view that plots the run so
// far from a GraphSeries, the animals by diet and the plants above, the
// number of species and the mean generation below (each on its own scale),
// the time in days along the bottom and a legend with the figures of now.

#include "graph_series.h"

#include <array>
#include <vector>

class LiveGraph {
public:
    // One line of the graph: its name and colour, in the legend's order.
    struct Line {
        const char* name;
        std::array<float, 3> colour;
    };
    static const std::array<Line, 6> kLines;

    // The window's box in window pixels (y upward) for a viewport of that size.
    struct Box {
        float left, bottom, right, top;
    };
    static Box BoxFor(int viewportWidth, int viewportHeight);

    // Draws it over the current frame with the interface's font.
    void Draw(const GraphSeries& series, int fontIndex, int fontSize);

private:
    std::vector<float> vertices_; // a line's points, reused from frame to frame
};
