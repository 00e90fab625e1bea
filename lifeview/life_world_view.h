#pragma once
// The life view of the program: the simulation's view seam carried out by a
// GL3DLifeEngine, one for each world (a world begins with its own scene),
// drawing into the program's main window. The shell makes it for the main
// window, installs it into the simulation's seam and calls it itself for
// frames, the camera, clicks, the window's size, the map and the statistics;
// between two worlds those do nothing. It also keeps, across the worlds of
// the run, the history the live graph draws and the species census the map
// can be coloured by.

#include "census_count.h"
#include "graph_series.h"
#include "life_engine.h"
#include "live_graph.h"
#include "world_view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class LifeWorldView : public WorldView {
public:
    // `window` is the window it draws in (nullptr: the current viewport's).
    explicit LifeWorldView(PlatformWindow* window) : window_(window) {}

    void WorldBegins(int32_t worldWidth, int32_t worldHeight) override;
    void WorldEnds() override { engine_.reset(); }
    int32_t PlaceObject(ElementKind kind, int32_t sizeClass, int32_t x, int32_t y) override
    {
        return engine_->PlaceObject(kind, sizeClass, x, y);
    }
    void MoveObject(int32_t slot, float x, float y) override { engine_->MoveObject(slot, x, y); }
    void ResizeObject(int32_t slot, int32_t sizeClass) override { engine_->ResizeObject(slot, sizeClass); }
    void RemoveLifeObject(int32_t slot) override { engine_->RemoveLifeObject(slot); }
    int32_t SelectedSlot() override { return engine_->GetSelected(); }
    // Selects the object of that slot, as a click on it would.
    void Select(int32_t slot)
    {
        if (engine_)
            engine_->Select(slot);
    }
    void ShowSelection(const CreatureInfo& info) override;

    // Renders a frame, with the notice while it lasts, and shows it; `over`
    // draws over the frame before it is shown.
    void DrawFrame(const std::function<void()>& over = {});
    // A camera move (view_codes.h) by one key's step.
    void CameraCommand(int32_t code);
    // Turns the camera for the mouse dragged that many pixels right and
    // down.
    void Drag(int32_t right, int32_t down);
    static constexpr double kDegreesPerPixel = 0.25;
    // A notice over every frame for that many milliseconds of the program's
    // clock from now, whatever worlds come and go meanwhile.
    void ShowNotice(const std::string& text, uint64_t forMs);
    bool NoticeShown() const;
    void WindowResized(int32_t width, int32_t height);
    // The click code (view_codes.h), or -1 without a world.
    int32_t Click(int32_t x, int32_t y);
    void SetMapMode(bool on);
    bool MapMode() const { return engine_ && engine_->MapMode(); }
    void SetStatistics(int32_t animals, int32_t plants, int32_t worldAge);
    // After a round whose statistics were sent: the species census and the
    // graph's figures of the world now, `worldAge` rounds old.
    void WatchRound(int32_t worldAge, int32_t plants);
    // The live graph over the frames, or not.
    void ShowGraph(bool on) { graphShown_ = on; }
    // The maps' animals in the colours of their species, or of their kinds.
    void ColourBySpecies(bool on) { speciesColours_ = on; }
    const GraphSeries& Series() const { return series_; }
    // The species census of the last WatchRound.
    const CensusCount& Census() const { return census_; }

    // The running world's scene, or nullptr between worlds.
    GL3DLifeEngine* Engine() { return engine_.get(); }

private:
    PlatformWindow* window_;
    std::unique_ptr<GL3DLifeEngine> engine_;
    std::string notice_;
    uint64_t noticeEndsMs_ = 0;
    GraphSeries series_;
    CensusCount census_;
    LiveGraph graph_;
    bool graphShown_ = false;
    bool speciesColours_ = false;
};
