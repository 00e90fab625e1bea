/*
 * Connects the shell's two action tables to the World module and to a single life view held here.
 * The view exists from `open` to `close`, and the view's entries use it without a test, so they
 * may be called only between the two. Entries wrapped by InViewWindow run with the main window's
 * drawing context. The frame recording and the watched record are started and finished beside the
 * world operations they depend on.
 */
#include "program_modules.h"

#include "life_world_view.h"
#include "recording.h"
#include "view_actions.h"
#include "watch_keys.h"
#include "watch_overlay.h"
#include "watched_record.h"
#include "window.h"
#include "world.h"
#include "world_actions.h"
#include "world_view.h"

#include <memory>

namespace {

// Owned here, while SetWorldView is handed the bare pointer; `close` therefore withdraws that
// pointer before it destroys the view.
std::unique_ptr<LifeWorldView> view;
// The window the view draws in. World work can run from inside a dialog
// (New World, Load), and a dialog's OK can change the view (the map mode);
// the dialog's own OpenGL context is current then, but the view's textures,
// models and fonts must be made in the main window's.
const PlatformWindow* viewWindow = nullptr;

// Returns a function that holds a drawing scope for the length of the call. viewWindow is read
// when the call is made, not when it is wrapped, so the tables can be filled before `open` has set
// it.
template <typename Operation>
auto InViewWindow(Operation operation)
{
    return [operation](auto... args) {
        PlatformDrawingScope scope(viewWindow);
        return operation(args...);
    };
}

} // namespace

void UseWorldModule()
{
    WorldActions& world = ShellWorld();
    world.init = [] {
        World_Init();
        StartWatchedRecord();
    };
    world.start = InViewWindow(World_Start);
    // A recording is of one world: another that begins ends it.
    world.newWorld = InViewWindow([](const WorldParams* params) {
        // The recording ends after the new world is made, yet its closing message still names the
        // old world's rounds, because the recording keeps its own round numbers.
        World_New(params);
        FinishRecording();
    });
    world.stopBuilding = World_Interrupt;
    world.load = InViewWindow([](const char* name) {
        const bool loaded = World_Load(name);
        // A load that fails leaves the recording running.
        if (loaded)
            FinishRecording();
        return loaded;
    });
    world.loadProblem = [] { return World_LastLoadProblem(); };
    world.save = World_Save;
    world.setGraphicsUpdate = World_SetGraphicsUpdate;
    world.step = World_Step;
    world.frameDue = World_FrameDue;
    world.infoDue = World_InfoDue;
    world.updateInfo = [] {
        // Goes through the shell's table, so setStatistics must be filled before the first update.
        ShellView().setStatistics(World_Info());
        World_UpdateSelection();
    };
    world.shutdown = InViewWindow([] {
        World_Shutdown();
        FinishWatchedRecord();
    });
}

void UseLifeView()
{
    ViewActions& actions = ShellView();
    actions.open = [](PlatformWindow& window) {
        // `close` does not clear this pointer, so the window must outlive any wrapped call made
        // later.
        viewWindow = &window;
        view = std::make_unique<LifeWorldView>(&window);
        SetWorldView(view.get());
        OpenWatchOverlay(window);
    };
    actions.close = [] {
        CloseWatchOverlay();
        SetWorldView(nullptr);
        view.reset();
    };
    actions.drawFrame = InViewWindow([] {
        // Both settings are handed over before each frame, so a change in Watch() shows on the
        // next one without telling the view.
        view->ShowGraph(Watch().graphShown);
        view->ColourBySpecies(Watch().speciesColours);
        view->DrawFrame(DrawWatchOverlay);
    });
    actions.cameraCommand = InViewWindow([](int32_t command) { view->CameraCommand(command); });
    actions.drag = [](int32_t right, int32_t down) { view->Drag(right, down); };
    actions.windowResized =
        InViewWindow([](int32_t width, int32_t height) { view->WindowResized(width, height); });
    actions.click = InViewWindow([](int32_t x, int32_t y) { return view->Click(x, y); });
    actions.setMapMode = InViewWindow([](bool on) { view->SetMapMode(on); });
    actions.mapMode = [] { return view->MapMode(); };
    // Gives -1 while the view has no engine, without asking it for a slot.
    actions.selectedSlot = [] { return view->Engine() != nullptr ? view->SelectedSlot() : -1; };
    actions.select = [](int32_t slot) { view->Select(slot); };
    actions.setStatistics = [](const WorldInfo& info) {
        view->SetStatistics(info.animals, info.plants, info.timestep);
    };
    actions.showNotice = [](const std::string& text, uint64_t forMs) { view->ShowNotice(text, forMs); };
    actions.noticeShown = [] { return view->NoticeShown(); };
    actions.watchRound = [] {
        const WorldInfo info = World_Info();
        view->WatchRound(info.timestep, info.plants);
    };
    actions.speciesOfSlot = [](int32_t slot) {
        const CensusCount& census = view->Census();
        const int32_t species = census.SpeciesOfSlot(slot);
        const CensusCount::Colour& colour = census.ColourOf(species);
        // The last value is false for a species drawn in the shared colour, true for one with a
        // colour of its own.
        return SpeciesShown{species, colour, colour != CensusCount::kOtherColour};
    };
}
