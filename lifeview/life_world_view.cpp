/*
 * Passes the program's calls on to the current world's engine and builds each frame around it.
 * WorldBegins creates the engine and WorldEnds drops it, so calls that may come between worlds
 * test engine_ first, while ShowSelection uses it unchecked and needs a running world. The series,
 * the census and the notice are kept outside the engine and outlast it.
 */
#include "life_world_view.h"

#include "events.h"

namespace {

// The step of the engine's camera moves and turns for a camera key held in a
// round.
constexpr int kCameraStep = 10;

} // namespace

void LifeWorldView::WorldBegins(int32_t worldWidth, int32_t worldHeight)
{
    engine_ = std::make_unique<GL3DLifeEngine>();
    engine_->Initialise(window_, worldWidth, worldHeight);
}

void LifeWorldView::ShowSelection(const CreatureInfo& info)
{
    const LifeSelection record{info.age, info.energy, info.generation, info.size, info.kind};
    engine_->SetSelection(&record);
}

void LifeWorldView::DrawFrame(const std::function<void()>& over)
{
    if (!engine_)
        return;
    // Handed over anew each frame, so the map of a new world's engine takes up the choice too.
    engine_->Map().ColourBySpecies(speciesColours_ ? &census_ : nullptr);
    engine_->RenderFrame();
    if (graphShown_)
        graph_.Draw(series_, engine_->InterfaceFont(), engine_->InterfaceFontSize());
    if (NoticeShown())
        engine_->DrawNotice(notice_);
    if (over)
        over();
    engine_->SwapBuffers();
}

void LifeWorldView::Drag(int32_t right, int32_t down)
{
    if (engine_)
        engine_->Turn(right * kDegreesPerPixel, down * kDegreesPerPixel);
}

void LifeWorldView::ShowNotice(const std::string& text, uint64_t forMs)
{
    notice_ = text;
    // An absolute end time: a second notice replaces the first one's text and its remaining time.
    noticeEndsMs_ = PlatformTicksMs() + forMs;
}

bool LifeWorldView::NoticeShown() const
{
    return !notice_.empty() && PlatformTicksMs() < noticeEndsMs_;
}

void LifeWorldView::CameraCommand(int32_t code)
{
    if (engine_)
        engine_->CameraCommand(code, kCameraStep);
}

void LifeWorldView::WindowResized(int32_t width, int32_t height)
{
    if (engine_)
        engine_->WindowResized(width, height);
}

int32_t LifeWorldView::Click(int32_t x, int32_t y)
{
    return engine_ ? engine_->Click(x, y) : -1;
}

void LifeWorldView::SetMapMode(bool on)
{
    if (engine_)
        engine_->SetMapMode(on);
}

void LifeWorldView::SetStatistics(int32_t animals, int32_t plants, int32_t worldAge)
{
    if (engine_)
        engine_->SetStatistics(animals, plants, worldAge);
}

void LifeWorldView::WatchRound(int32_t worldAge, int32_t plants)
{
    // One count serves both: its result goes into the series, and census_ stays behind for the
    // map.
    series_.Note(worldAge, census_.Count(plants));
}
