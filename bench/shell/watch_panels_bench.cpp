// The 3D view's frame on the shipped default world (1280 x 1024, the start
// camera) with and without the live graph and the creature panel over it:
// the graph holding a full store of counts, the panel drawing the net of the
// animal of the highest generation. The counter panels_ratio is the frame
// time with both over the frame time without them.
#include "creature_finder.h"
#include "creature_panel.h"
#include "view_actions.h"
#include "view_world.h"
#include "watched_record.h"
#include "window_overlay.h"
#include "world.h"
#include "world_actions.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

struct PanelWorld {
    ViewWorld world{"watch_panels_bench"};
    LifeWorldView& view = world.view;
    LiveGraph graph;
    WindowOverlay overlay;
    bool ready = world.ready;

    PanelWorld()
    {
        if (!ready)
            return;
        overlay.Open(world.window);
        ShellView().selectedSlot = [this] { return view.SelectedSlot(); };
        ShellView().select = [this](int32_t slot) { view.Select(slot); };
        ShellView().speciesOfSlot = [this](int32_t slot) {
            const int32_t species = view.Census().SpeciesOfSlot(slot);
            return SpeciesShown{species, view.Census().ColourOf(species), true};
        };
        ShellWorld().updateInfo = [] {};
        StartWatchedRecord();
        SelectChosenAnimal(WatchCommand::HighestGeneration);
        const int32_t plants = World_Info().plants;
        for (int32_t count = 0; count < 2048; ++count)
            view.WatchRound(50 * count, plants);
        StartCamera(*view.Engine()->GetCamera());
    }
};

PanelWorld& World()
{
    static PanelWorld world;
    return world;
}

double FrameSeconds(bool panels)
{
    PanelWorld& world = World();
    const auto start = std::chrono::steady_clock::now();
    world.view.Engine()->RenderFrame();
    if (panels) {
        world.graph.Draw(world.view.Series(), world.view.Engine()->InterfaceFont(),
                         world.view.Engine()->InterfaceFontSize());
        world.overlay.Draw([] { DrawCreaturePanel(1280, 1024); });
    }
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames with and without the panels taken in turns, so that both meet the
// same load of a shared machine.
void BM_FrameWithGraphAndCreaturePanel(benchmark::State& state)
{
    if (!World().ready) {
        state.SkipWithError("no world");
        return;
    }
    double with = 0, without = 0;
    for (auto _ : state) {
        with += FrameSeconds(true);
        state.PauseTiming();
        without += FrameSeconds(false);
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["plain_ms"] = 1000 * without / frames;
    state.counters["panels_ms"] = 1000 * with / frames;
    state.counters["panels_ratio"] = with / without;
}
BENCHMARK(BM_FrameWithGraphAndCreaturePanel)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();

} // namespace
