/*
 * Draws the run's history as two line plots with a legend, straight through OpenGL in window
 * pixels. Draw takes the box from BoxFor, lays out legend and plots from the top down, and scales
 * the series' points into vertices_ one line at a time. Text is gathered as labels on the way and
 * printed at the end, once the shapes are done. The index of a line in kLines ties its name,
 * colour, figure and plot together.
 */
#include "live_graph.h"

#include "font_mgr.h"
#include "gl2d_object.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// The order is relied on elsewhere: Figure picks by index, FigureText treats index 5 as the one
// with decimals, and Draw puts 0 to 3 in the upper plot and 4 and 5 in the lower. A line moved
// here must be moved there as well.
const std::array<LiveGraph::Line, 6> LiveGraph::kLines = {{
    {"Herbivores", {0.35f, 0.6f, 1.0f}},
    {"Omnivores", {1.0f, 0.3f, 0.25f}},
    {"Carnivores", {0.95f, 0.85f, 0.2f}},
    {"Plants", {0.3f, 0.85f, 0.3f}},
    {"Species", {0.95f, 0.45f, 0.95f}},
    {"Mean generation", {0.9f, 0.9f, 0.9f}},
}};

namespace {

float Figure(const GraphFigures& f, size_t line)
{
    switch (line) {
    case 0: return static_cast<float>(f.herbivores);
    case 1: return static_cast<float>(f.omnivores);
    case 2: return static_cast<float>(f.carnivores);
    case 3: return static_cast<float>(f.plants);
    case 4: return static_cast<float>(f.species);
    default: return f.meanGeneration;
    }
}

// Counts whole, the mean generation to two places, days as short as they go.
std::string Printed(const char* format, double value)
{
    // snprintf cuts a longer text to 31 characters and still ends it with a null.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string FigureText(float value, size_t line)
{
    // The cast drops any fraction, so 12.0 prints as "12" and not "12.000000".
    return line == 5 ? Printed("%.2f", value) : std::to_string(static_cast<int64_t>(value));
}

// A box's outline (the pass keeps the polygon mode).
void Frame(float left, float bottom, float right, float top)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glRectf(left, bottom, right, top);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

} // namespace

LiveGraph::Box LiveGraph::BoxFor(int viewportWidth, int viewportHeight)
{
    // The right edge is the smaller of two limits. At a width of 1280 it is 0.55 * 1280 = 704, as
    // 900 is larger; at 800 it is 800 - 380 = 420, as 440 would run into the panel.
    const float w = static_cast<float>(viewportWidth), h = static_cast<float>(viewportHeight);
    // Below the statistics and left of the information panel, clear of the
    // menu at the bottom.
    return {20, 0.2f * h, std::min(0.55f * w, w - 380), 0.86f * h};
}

void LiveGraph::Draw(const GraphSeries& series, int fontIndex, int fontSize)
{
    // The bits name the state changed below: texturing, colour, line width and polygon mode.
    const GL2DPass pass(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    const GL2DViewport& viewport = pass.Viewport();
    const Box box = BoxFor(viewport.width, viewport.height);
    glDisable(GL_TEXTURE_2D);
    // Opaque: blending its many pixels over the scene would cost the frame
    // more than all the rest of the graph.
    glColor3f(0.07f, 0.09f, 0.12f);
    glRectf(box.left, box.bottom, box.right, box.top);
    glLineWidth(1);
    glColor3f(0.6f, 0.9f, 1.0f);
    Frame(box.left, box.bottom, box.right, box.top);

    FontMgr& fonts = FontMgr::GetSingleton();
    const float scale = 0.6f;
    const float textHeight = scale * static_cast<float>(fontSize);
    const float pad = 10;
    // The legend: two columns of three, each line's swatch, name and figure.
    const GraphFigures& now = series.Latest().figures;
    const float legendTop = box.top - pad;
    const float rowHeight = 1.6f * textHeight;
    const float columnWidth = (box.right - box.left - 2 * pad) / 2;
    struct Label {
        float x, y;
        std::string text;
    };
    // Text cannot be printed between glBegin and glEnd, so each label waits here with its place.
    std::vector<Label> labels;
    glLineWidth(4);
    glBegin(GL_LINES);
    for (size_t i = 0; i < kLines.size(); ++i) {
        // The quotient gives the column and the remainder the row: "Plants", index 3, comes first
        // in the second column.
        const float x = box.left + pad + columnWidth * static_cast<float>(i / 3);
        const float y = legendTop - rowHeight * (static_cast<float>(i % 3) + 0.5f);
        glColor3fv(kLines[i].colour.data());
        glVertex2f(x, y);
        glVertex2f(x + 24, y);
        labels.push_back({x + 32, y - 0.35f * textHeight,
                          std::string(kLines[i].name) + ": " + FigureText(Figure(now, i), i)});
    }
    glEnd();

    // Two plots under the legend, the time axis's labels below each.
    const float plotLeft = box.left + pad + 60, plotRight = box.right - pad;
    const float plotsTop = legendTop - 3 * rowHeight - pad;
    const float axisRoom = 1.8f * textHeight;
    // What is left for the plots once both rows of axis labels are taken off. The upper gets 0.6
    // of it and the lower the remaining 0.4, so 500 pixels become 300 and 200.
    const float plotsHeight = plotsTop - (box.bottom + pad) - 2 * axisRoom;
    const float upperBottom = plotsTop - 0.6f * plotsHeight;
    const float lowerTop = upperBottom - axisRoom, lowerBottom = box.bottom + pad + axisRoom;

    const std::vector<GraphPoint>& points = series.Points();
    const int64_t first = points.empty() ? 0 : points.front().runRound;
    const int64_t last = series.Latest().runRound;
    // The floor of a tenth of a day keeps xOf from dividing by zero while first and last are the
    // same round, as at the start of a run.
    const double spanRounds = std::max<double>(static_cast<double>(last - first), kRoundsPerDay / 10);
    const auto xOf = [&](int64_t round) {
        return plotLeft + static_cast<float>(static_cast<double>(round - first) / spanRounds) * (plotRight - plotLeft);
    };

    struct Plot {
        float bottom, top;
        size_t firstLine, lines;
        bool shared; // one scale for all its lines
    };
    // Animals and plants share a scale so that their counts can be compared; species and mean
    // generation each fill the height by themselves.
    const Plot plots[2] = {{upperBottom, plotsTop, 0, 4, true}, {lowerBottom, lowerTop, 4, 2, false}};
    for (const Plot& plot : plots) {
        glLineWidth(1);
        glColor3f(0.35f, 0.45f, 0.5f);
        Frame(plotLeft, plot.bottom, plotRight, plot.top);
        // The days along the bottom, with marks.
        const double spanDays = spanRounds / kRoundsPerDay;
        const double step = AxisStep(spanDays, 6);
        const double firstDays = static_cast<double>(first) / kRoundsPerDay;
        glBegin(GL_LINES);
        // Starts at the first multiple of step inside the span: from day 2.3 with a step of 0.5
        // that is ceil(4.6) * 0.5 = 2.5. The small allowance keeps a last mark that rounding has
        // pushed just past the end.
        for (double day = std::ceil(firstDays / step) * step; day <= firstDays + spanDays + 1e-9; day += step) {
            const float x = xOf(static_cast<int64_t>(day * kRoundsPerDay));
            glVertex2f(x, plot.bottom);
            glVertex2f(x, plot.bottom - 5);
            labels.push_back({x - 8, plot.bottom - 1.3f * textHeight, Printed("%g", day)});
        }
        glEnd();
        labels.push_back({box.left + pad, plot.bottom - 1.3f * textHeight, "Days"});
        // Starting at 1 rather than 0 keeps the division below defined when every figure is zero;
        // such lines lie on the plot's bottom.
        float top = 1;
        if (plot.shared)
            for (size_t line = plot.firstLine; line < plot.firstLine + plot.lines; ++line)
                for (const GraphPoint& p : points)
                    top = std::max(top, Figure(p.figures, line));
        // A top figure is printed for the shared scale alone, since no single number would fit two
        // lines scaled apart.
        if (plot.shared)
            labels.push_back({box.left + pad, plot.top - textHeight, FigureText(top, 0)});
        glLineWidth(2);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (size_t line = plot.firstLine; line < plot.firstLine + plot.lines; ++line) {
            float lineTop = top;
            if (!plot.shared) {
                lineTop = 1;
                for (const GraphPoint& p : points)
                    lineTop = std::max(lineTop, Figure(p.figures, line));
            }
            vertices_.clear();
            const auto add = [&](const GraphPoint& p) {
                vertices_.push_back(xOf(p.runRound));
                // A figure of 50 under a lineTop of 200 lies a quarter of the way up.
                vertices_.push_back(plot.bottom + Figure(p.figures, line) / lineTop * (plot.top - plot.bottom));
            };
            for (const GraphPoint& p : points)
                add(p);
            // The latest figures can be newer than the last kept point. Adding them brings the
            // line to the right edge, which xOf places at the latest round.
            if (!points.empty() && series.Latest().runRound != points.back().runRound)
                add(series.Latest());
            glColor3fv(kLines[line].colour.data());
            // OpenGL reads the points from vertices_ during glDrawArrays, so the vector must stay
            // unchanged between these two calls. Each vertex takes two floats, hence the halved
            // count.
            glVertexPointer(2, GL_FLOAT, 0, vertices_.data());
            glDrawArrays(GL_LINE_STRIP, 0, static_cast<GLsizei>(vertices_.size() / 2));
        }
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    // The panels leave texturing in replace mode; text takes its colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor3f(0.92f, 0.95f, 1.0f);
    for (const Label& label : labels)
        fonts.Print(fontIndex, label.x, label.y, label.text.c_str(), scale);
}
