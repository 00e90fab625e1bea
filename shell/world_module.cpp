#include "world_module.h"

#include "geometry_passthrough.h"
#include "window.h"
#include "world.h"
#include "world_actions.h"

namespace {

// The window the view draws in. World work can run from inside a dialog
// (New World, Load), whose own OpenGL context is current then; the view's
// textures, models and fonts must be made in the main window's.
const PlatformWindow* viewWindow = nullptr;

template <typename Result, typename... Args>
std::function<Result(Args...)> InViewWindow(Result (*operation)(Args...))
{
    return [operation](Args... args) {
        PlatformDrawingScope scope(viewWindow);
        return operation(args...);
    };
}

} // namespace

void UseWorldModule()
{
    WorldActions& world = ShellWorld();
    world.init = [](void* view) {
        viewWindow = static_cast<const PlatformWindow*>(view);
        World_Init(view);
    };
    world.start = InViewWindow(World_Start);
    world.newWorld = InViewWindow(World_New);
    world.load = InViewWindow(World_Load);
    world.loadProblem = [] { return World_LastLoadProblem(); };
    world.save = World_Save;
    world.setGraphicsUpdate = InViewWindow(World_SetGraphicsUpdate);
    world.step = World_Step;
    world.drawGraphics = InViewWindow(DrawGraphics);
    world.updateInfo = World_UpdateInfo;
    world.shutdown = InViewWindow(World_Shutdown);
}
