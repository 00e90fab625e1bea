// Moves and point look-ups on a default-sized world holding a few thousand
// elements of every kind.
#include "geometry.h"
#include "random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Construction seeds the generator and fills the world, and destruction shuts the graphics down,
// so a benchmark holds its world for the length of its function. The fixed seed also fixes what is
// drawn afterwards, such as the steps and points below.
struct PopulatedWorld {
    std::vector<int32_t> animals;

    PopulatedWorld()
    {
        InitGraphics(2, 1700, 1700);
        SetRandomSeed(2024);
        int32_t geid = -1;
        // About 3000 obstacles and plants, then 1000 animals to move.
        for (int placed = 0; placed < 3000;) {
            const ElementKind kind = static_cast<ElementKind>(RandomUpTo(2));
            // A try that does not return 1 leaves the counter alone and is drawn again, so the
            // loop ends with 3000 placed however many spots were refused.
            if (PlaceElement(kind, 1 + RandomUpTo(2), RandomUpTo(1680), RandomUpTo(1680), 0, geid,
                             kOwnerPlant, placed) == 1)
                ++placed;
        }
        for (int placed = 0; placed < 75;)
            if (PlaceElement(kKindBlock, 1 + RandomUpTo(3), RandomUpTo(1600), RandomUpTo(1600), 0,
                             geid, kOwnerObstacle, 0) == 1)
                ++placed;
        while (animals.size() < 1000)
            if (PlaceElement(kKindHerbivore, 1 + RandomUpTo(2), RandomUpTo(1690), RandomUpTo(1690),
                             0, geid, kOwnerHerbivore, 0) == 1)
                animals.push_back(geid);
    }
    ~PopulatedWorld() { ShutdownGraphics(); }
};

void BM_MoveGraphics(benchmark::State& state)
{
    PopulatedWorld world;
    // Steps of -1..1 in each direction, drawn beforehand.
    std::vector<std::pair<int32_t, int32_t>> steps(1 << 16);
    for (auto& s : steps)
        s = {RandomUpTo(2) - 1, RandomUpTo(2) - 1};
    size_t next = 0;
    int64_t blocked = 0;
    for (auto _ : state) {
        const int32_t geid = world.animals[next % world.animals.size()];
        // The 65536 steps are a power of two, so a mask wraps the index; the 1000 animals are not
        // and need the remainder. The two lengths share the factor 8, so an animal meets the same
        // step again after 65536 * 1000 / 8 = 8192000 moves.
        const auto [dx, dy] = steps[next & (steps.size() - 1)];
        ++next;
        // Looked up on each pass because the move takes an absolute target: the current corner
        // plus the step.
        const GridElement* e = GridElementOf(geid);
        int32_t hit = 0;
        if (MoveElement(geid, e->x0 + dx, 0, e->y0 + dy, 0, 0, hit) == 0)
            ++blocked;
    }
    state.SetItemsProcessed(state.iterations());
    // The share of moves answered with 0: 250 out of 1000 gives 0.25.
    state.counters["blocked"] = benchmark::Counter(static_cast<double>(blocked) /
                                                   static_cast<double>(state.iterations()));
}
BENCHMARK(BM_MoveGraphics);

void BM_GetGraphicsAt(benchmark::State& state)
{
    PopulatedWorld world;
    // Points drawn beforehand, so the figure is the look-up alone.
    std::vector<std::pair<int32_t, int32_t>> points(1 << 16);
    for (auto& p : points)
        p = {RandomUpTo(1699), RandomUpTo(1699)};
    size_t next = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const auto [x, y] = points[next];
        next = (next + 1) & (points.size() - 1);
        const int32_t id = ElementAt(x, y);
        found += id >= 0;
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations());
    // Nothing else reads the count, so this keeps it from being optimised away.
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_GetGraphicsAt);

} // namespace
