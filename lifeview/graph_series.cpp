/*
 * Keeps a bounded history by thinning it whenever it fills, and picks round steps for an axis.
 */
#include "graph_series.h"

#include <cmath>

GraphSeries::GraphSeries(size_t capacity) : capacity_(capacity < 2 ? 2 : capacity)
{
    points_.reserve(capacity_);
}

void GraphSeries::Note(int32_t worldAge, const GraphFigures& figures)
{
    // An age that drops means a new world, whose rounds continue from the last noted.
    if (worldAge < lastAge_)
        worldStart_ = latest_.runRound;
    lastAge_ = worldAge;
    latest_ = {worldStart_ + worldAge, figures};
    if (!points_.empty() && ++skipped_ < stride_)
        return;
    skipped_ = 0;
    if (points_.size() == capacity_) {
        size_t kept = 0;
        for (size_t i = 0; i < points_.size(); i += 2)
            points_[kept++] = points_[i];
        points_.resize(kept);
        stride_ *= 2;
        // The point after the last one kept is a whole new stride away.
        if ((capacity_ - 1) % 2 == 0) {
            skipped_ = stride_ / 2;
            return;
        }
    }
    points_.push_back(latest_);
}

double AxisStep(double span, int marks)
{
    if (!(span > 0) || marks < 1)
        return 1;
    // A span of 700 with 5 marks gives 140, and the first step to reach it is 200.
    const double rough = span / marks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}
