// The live graph's history: bounded, evenly spaced whatever the run's
// length, across the worlds of a run, and the days along its axis.
#include "graph_series.h"

#include <gtest/gtest.h>

namespace {

// The figures of the k-th count carry k, so a point shows which count it was.
GraphFigures FiguresOfCount(int32_t k)
{
    GraphFigures f;
    f.herbivores = k;
    return f;
}

TEST(GraphSeries, StaysWithinItsStoreEvenlySpacedFromTheFirstCountToNow)
{
    constexpr int32_t kEvery = 50; // rounds between counts
    for (const size_t capacity : {2u, 7u, 8u}) {
        for (const int32_t counts : {1, 7, 8, 9, 100, 1000}) {
            GraphSeries series(capacity);
            for (int32_t k = 0; k < counts; ++k)
                series.Note(k * kEvery, FiguresOfCount(k));
            const std::vector<GraphPoint>& points = series.Points();
            SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", counts " << counts);
            ASSERT_FALSE(points.empty());
            EXPECT_LE(points.size(), capacity);
            EXPECT_EQ(points.front().runRound, 0);
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_EQ(points[i].runRound, static_cast<int64_t>(i) * series.Stride() * kEvery);
                EXPECT_EQ(points[i].figures.herbivores * kEvery, points[i].runRound);
            }
            EXPECT_EQ(series.Latest().runRound, (counts - 1) * kEvery);
            EXPECT_EQ(series.Latest().figures.herbivores, counts - 1);
            // Thinned only as far as the store needs.
            EXPECT_GT(points.size() * 2, std::min<size_t>(capacity, static_cast<size_t>(counts)));
        }
    }
}

TEST(GraphSeries, ANewWorldOfTheRunGoesOnWhereTheLastOneWasLeft)
{
    GraphSeries series(16);
    series.Note(0, FiguresOfCount(0));
    series.Note(1000, FiguresOfCount(1));
    series.Note(50, FiguresOfCount(2)); // an extinction restart: a world 50 rounds old
    series.Note(100, FiguresOfCount(3));
    std::vector<int64_t> rounds;
    for (const GraphPoint& p : series.Points())
        rounds.push_back(p.runRound);
    EXPECT_EQ(rounds, (std::vector<int64_t>{0, 1000, 1050, 1100}));
}

TEST(GraphSeries, TheDaysAxisIsMarkedInStepsOfOneTwoOrFive)
{
    const struct {
        double span;
        int marks;
        double step;
    } cases[] = {
        {2.7, 6, 0.5}, {10, 5, 2}, {10.5, 5, 5}, {0.05, 6, 0.01}, {1000, 6, 200}, {6, 6, 1}, {0, 6, 1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AxisStep(c.span, c.marks), c.step) << c.span << " days in " << c.marks << " marks";
}

} // namespace
