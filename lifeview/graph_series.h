#pragma once
// The history the live graph draws: the run's figures every so many rounds,
// over the whole run so far in a bounded store. When the store is full every
// second point goes and from then on only every second figure is kept, so
// the points stay evenly spaced and the oldest stays the first.

#include <cstddef>
#include <cstdint>
#include <vector>

// The figures of one moment of the run.
struct GraphFigures {
    int32_t herbivores = 0;
    int32_t omnivores = 0;
    int32_t carnivores = 0;
    int32_t plants = 0;
    int32_t species = 0;
    float meanGeneration = 0;
};

struct GraphPoint {
    int64_t runRound; // rounds since the run began, across its worlds
    GraphFigures figures;
};

// A day of the world is 1000 rounds, as the world's age is shown.
inline constexpr double kRoundsPerDay = 1000.0;

class GraphSeries {
public:
    explicit GraphSeries(size_t capacity = 2048);

    // The figures of a world `worldAge` rounds old. A world younger than the
    // last one noted is a new world of the run, which goes on from where the
    // last one was left.
    void Note(int32_t worldAge, const GraphFigures& figures);

    // The kept points, oldest first, and the figures noted last (which the
    // kept points may have passed over), for the graph's right edge.
    const std::vector<GraphPoint>& Points() const { return points_; }
    const GraphPoint& Latest() const { return latest_; }
    bool Empty() const { return points_.empty(); }
    // Figures noted per point kept.
    int64_t Stride() const { return stride_; }

private:
    size_t capacity_;
    std::vector<GraphPoint> points_;
    GraphPoint latest_{0, {}};
    int64_t stride_ = 1;
    int64_t skipped_ = 0; // figures passed over since the last kept point
    int64_t worldStart_ = 0; // the run round at which the current world began
    int32_t lastAge_ = 0;
};

// The step between the labelled marks of an axis spanning `span` units with
// at most `marks` of them: 1, 2 or 5 times a power of ten.
double AxisStep(double span, int marks);
