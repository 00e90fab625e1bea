// The life view holding every object of the shipped default world, placed
// by the world geometry as the program places them, in a 1280 x 1024 window
// on the machine's OpenGL (llvmpipe here): frames from the start camera and
// from high above the world's centre, the quadtree's collection per frame,
// re-filing a moving object, and whole rounds drawing every round or every
// 500 (the map view), the latter against the same rounds without any view;
// the start camera's frame also with the live graph over it, its store full
// (graph_ratio: its time over the plain frame's, taken in turns).
// A frame's counters: fps, its draw calls, triangles and points (counted in a
// frame of their own), and floor_ms, the time of a frame of the same
// triangles drawn in one call, measured after each frame, with floor_ratio
// the frame's time over it.
#include "gl_draw_counter.h"
#include "live_graph.h"
#include "random.h"
#include "world.h"
#include "one_call_floor.h"
#include "view_world.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

// One window and one loaded world for the whole run.
ViewWorld& World()
{
    static ViewWorld world("view_bench");
    return world;
}

void HighCamera(GL3DLifeEngine& engine, GL3DCamera& camera)
{
    const double* limits = engine.GetSceneLimits();
    camera.position[0] = (limits[0] + limits[1]) / 2;
    camera.position[1] = 3000;
    camera.position[2] = (limits[4] + limits[5]) / 2;
    camera.rotation[0] = 60;
    camera.rotation[1] = 135;
}

// A graph store full of a long run's figures.
const GraphSeries& FullSeries()
{
    static const GraphSeries series = [] {
        GraphSeries full;
        for (int32_t k = 0; k < 100000; ++k) {
            GraphFigures f;
            f.herbivores = 300 + k % 97;
            f.omnivores = 200 + k % 53;
            f.carnivores = 100 + k % 31;
            f.plants = 1500 + k % 211;
            f.species = 20 + k % 7;
            f.meanGeneration = static_cast<float>(k) / 500;
            full.Note(50 * k, f);
        }
        return full;
    }();
    return series;
}

// Frames from the start camera or from high above, with the live graph
// over them or without.
void Frames(benchmark::State& state, bool high, bool graph = false)
{
    ViewWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no world");
        return;
    }
    GL3DLifeEngine& engine = world.Engine();
    if (high)
        HighCamera(engine, *engine.GetCamera());
    else
        StartCamera(*engine.GetCamera());
    StartCountingDraws();
    engine.RenderFrame();
    const GLDrawCounts drawn = StopCountingDraws();
    glFinish();
    // The floor drawn after each frame, untimed, so that both meet the same
    // load of a shared machine.
    const OneCallFloor floor(drawn.triangles, 1280, 1024);
    if (!floor.Ready()) {
        state.SkipWithError("no window for the floor");
        return;
    }
    double frameSeconds = 0, floorSeconds = 0;
    LiveGraph liveGraph;
    double plainSeconds = 0; // with the graph: the frame without it, taken in turns
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.RenderFrame();
        if (graph)
            liveGraph.Draw(FullSeries(), engine.InterfaceFont(), engine.InterfaceFontSize());
        glFinish();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        floorSeconds += floor.Draw();
        if (graph) {
            const auto plainStart = std::chrono::steady_clock::now();
            engine.RenderFrame();
            glFinish();
            plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - plainStart).count();
        }
        state.ResumeTiming();
    }
    const double floorMs = 1000 * floorSeconds / static_cast<double>(state.iterations());
    state.counters["fps"] = static_cast<double>(state.iterations()) / frameSeconds;
    state.counters["draws"] = static_cast<double>(drawn.draws);
    state.counters["triangles"] = static_cast<double>(drawn.triangles);
    state.counters["points"] = static_cast<double>(drawn.points);
    state.counters["floor_ms"] = floorMs;
    state.counters["floor_ratio"] = frameSeconds / floorSeconds;
    if (graph)
        state.counters["graph_ratio"] = frameSeconds / plainSeconds;
    StartCamera(*engine.GetCamera());
}

void BM_FrameFromTheStartCamera(benchmark::State& state)
{
    Frames(state, false);
}
BENCHMARK(BM_FrameFromTheStartCamera)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_FrameFromTheStartCameraWithTheLiveGraph(benchmark::State& state)
{
    Frames(state, false, true);
}
BENCHMARK(BM_FrameFromTheStartCameraWithTheLiveGraph)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_FrameFromHighAboveTheCentre(benchmark::State& state)
{
    Frames(state, true);
}
BENCHMARK(BM_FrameFromHighAboveTheCentre)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

void BM_CollectVisible(benchmark::State& state)
{
    ViewWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no world");
        return;
    }
    GL3DLifeEngine& engine = world.Engine();
    StartCamera(*engine.GetCamera());
    engine.UpdateMidFrustum();
    int64_t drawn = 0;
    for (auto _ : state) {
        const GL3DDrawLists lists = engine.Tree().CollectVisible();
        for (GL3DObject* o = lists.opaque.head; o != nullptr; o = o == lists.opaque.tail ? nullptr : o->next)
            ++drawn;
    }
    state.counters["objects"] = static_cast<double>(drawn) / static_cast<double>(state.iterations());
    state.counters["scene_objects"] = 0;
    for (int slot = 0; slot < engine.ObjectCapacity(); ++slot)
        state.counters["scene_objects"] += engine.ObjectAt(slot) != nullptr;
}
BENCHMARK(BM_CollectVisible)->Unit(benchmark::kMicrosecond);

// One moving object re-filed after a small step, with the tree full.
void BM_QuadtreeUpdatePerMove(benchmark::State& state)
{
    ViewWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("no world");
        return;
    }
    GL3DLifeEngine& engine = world.Engine();
    std::vector<int> movers;
    for (int slot = 0; slot < engine.ObjectCapacity() && movers.size() < 100; ++slot)
        if (engine.ObjectAt(slot) != nullptr)
            movers.push_back(slot);
    size_t next = 0;
    double step = 3;
    for (auto _ : state) {
        const int slot = movers[next];
        GL3DObject* o = engine.ObjectAt(slot);
        engine.GL3DScene::SetObjectPosition(slot, o->position[0] + step, 0, o->position[2] + step);
        if (++next == movers.size()) {
            next = 0;
            step = -step;
        }
    }
}
BENCHMARK(BM_QuadtreeUpdatePerMove)->Unit(benchmark::kNanosecond);

// The shipped world loaded afresh with the generator seeded alike, with or
// without the view (as the headless runner has it).
bool LoadWorld(bool withView)
{
    ViewWorld& world = World();
    SetWorldView(withView ? &world.view : nullptr);
    SetRandomSeed(1);
    return World_Load("DefaultWorld") && (!withView || world.view.Engine() != nullptr);
}

// Rounds as the program runs them: a frame when one is due, the statistics,
// the selection and the census every so often.
double TimeRounds(int rounds, LifeWorldView* view)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        World_Step();
        if (view == nullptr)
            continue;
        if (World_FrameDue())
            view->DrawFrame();
        if (World_InfoDue()) {
            const WorldInfo info = World_Info();
            view->SetStatistics(info.animals, info.plants, info.timestep);
            World_UpdateSelection();
            view->WatchRound(info.timestep, info.plants);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RoundsDrawingEveryRound(benchmark::State& state)
{
    if (!World().ready || !LoadWorld(true)) {
        state.SkipWithError("no world");
        return;
    }
    World_SetGraphicsUpdate(1);
    for (auto _ : state)
        TimeRounds(1, &World().view);
    state.counters["rounds_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoundsDrawingEveryRound)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

// Fast-forward: the same rounds from the same start, first headless, then in
// the map view drawing every 500 (the time taken); rounds_per_s is the map
// view's rate, headless_share its part of the headless rate measured in turn.
void BM_RoundsDrawingEvery500(benchmark::State& state)
{
    constexpr int kRounds = 1500;
    if (!World().ready) {
        state.SkipWithError("no world");
        return;
    }
    double mapSeconds = 0, headlessSeconds = 0;
    for (auto _ : state) {
        if (!LoadWorld(false)) {
            state.SkipWithError("no headless world");
            return;
        }
        headlessSeconds += TimeRounds(kRounds, nullptr);
        if (!LoadWorld(true)) {
            state.SkipWithError("no world");
            return;
        }
        // As the program has it: drawing rarely shows the map.
        World_SetGraphicsUpdate(500);
        World().view.SetMapMode(true);
        const double seconds = TimeRounds(kRounds, &World().view);
        mapSeconds += seconds;
        state.SetIterationTime(seconds / kRounds);
        World_SetGraphicsUpdate(1);
        World().view.SetMapMode(false);
    }
    const double rounds = static_cast<double>(kRounds * state.iterations());
    state.counters["rounds_per_s"] = rounds / mapSeconds;
    state.counters["headless_rounds_per_s"] = rounds / headlessSeconds;
    state.counters["headless_share"] = headlessSeconds / mapSeconds;
}
BENCHMARK(BM_RoundsDrawingEvery500)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace
