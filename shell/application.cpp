#include "application.h"

#include "dialogs.h"
#include "display_mode_dialog.h"
#include "display_modes.h"
#include "geometry.h"
#include "main_loop.h"
#include "message_box.h"
#include "progress_window.h"
#include "screen_mode_file.h"
#include "window.h"
#include "world_actions.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <memory>

namespace {

PlatformWindow mainWindow;

void StartUpError(const char* message)
{
    std::fprintf(stderr, "Zoetropica: %s (%s)\n", message, PlatformLastError());
    PlatformMessageBox("ERROR", message);
}

bool CreateMainWindow(std::unique_ptr<ProgressWindow>& startUpPicture)
{
    const ShellState& state = Shell();
    PlatformWindowOptions options;
    options.title = "Zoetropica";
    options.width = state.displayWidth;
    options.height = state.displayHeight;
    options.borderless = true;
    options.hidden = true; // shown when it goes full screen
    if (!PlatformCreateWindow(options, mainWindow)) {
        StartUpError(PlatformWindowFailure() == PlatformWindowStep::Context
                         ? "Can't Create A GL Rendering Context."
                         : "Can't Create The Main Window.");
        return false; // nothing is left to tear down, and no world exists yet
    }

    // The view draws into the main window: the World hands this
    // PlatformWindow* on to the geometry, which gives it to the view.
    ShellWorld().init(&mainWindow);
    ShellWorld().start();
    startUpPicture.reset();

    if (!PlatformEnterFullscreen(mainWindow, state.displayWidth, state.displayHeight)) {
        std::fprintf(stderr, "Zoetropica: full screen %d x %d refused (%s)\n", state.displayWidth,
                     state.displayHeight, PlatformLastError());
        PlatformMessageBox("ZOETROPICa",
                           "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card.");
        return false;
    }
    GraphicsWindowSize(state.displayWidth, state.displayHeight);
    SDL_RaiseWindow(mainWindow.window);
    return true;
}

void Perform(const ShellAction& action)
{
    ShellState& state = Shell();
    switch (action.kind) {
    case ShellAction::None:
        return;
    case ShellAction::Quit:
        state.quitRequested = true;
        return;
    case ShellAction::OpenDialog:
        ShowDialog(action.dialog);
        break;
    case ShellAction::About:
        ShowAboutDialog();
        break;
    case ShellAction::UpdateInfo:
        ShellWorld().updateInfo();
        return;
    }
    // The dialog took the key releases of its time; nothing is held now.
    state.keys.fill(false);
}

void HandleViewClick(int x, int y)
{
    Perform(ActionForClickCode(GraphicsClick(x, y)));
}

void RunFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    ShellWorld().step(); // draws and swaps itself every GraphicsUpdate rounds
    for (const int32_t command : CameraCommandsForHeldKeys(Shell().keys))
        GraphicsCameraCommand(command);
}

// Events of the main window (and events pushed without a window).
bool ForMainWindow(Uint32 windowId)
{
    return windowId == 0 || windowId == SDL_GetWindowID(mainWindow.window);
}

void HandleEvent(const SDL_Event& event)
{
    ShellState& state = Shell();
    switch (event.type) {
    case SDL_QUIT:
        state.quitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        if (!ForMainWindow(event.window.windowID))
            break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            state.quitRequested = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            GraphicsWindowSize(event.window.data1, event.window.data2);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            state.windowActive = false;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            state.windowActive = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (!ForMainWindow(event.key.windowID))
            break;
        state.keys[event.key.keysym.scancode] = true;
        if (event.key.repeat == 0)
            Perform(ActionForWindowCommand(CommandForKey(event.key.keysym.sym, event.key.keysym.mod)));
        break;
    case SDL_KEYUP:
        state.keys[event.key.keysym.scancode] = false;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (ForMainWindow(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT)
            HandleViewClick(event.button.x, event.button.y);
        break;
    default:
        break;
    }
}

// One message per pass while any wait, as many rounds as the machine allows
// otherwise; while minimised the loop sleeps until the next event or tick.
void MainLoop()
{
    ShellState& state = Shell();
    TickClock clock(SDL_GetTicks64());
    while (!state.quitRequested) {
        for (int ticks = clock.TicksDue(SDL_GetTicks64()); ticks > 0; --ticks)
            OnTimerTick(state);
        SDL_Event event;
        if (SDL_PollEvent(&event) != 0) {
            HandleEvent(event);
            continue;
        }
        switch (NextIdlePass(state)) {
        case IdlePass::RunRound:
            RunFrame();
            break;
        case IdlePass::Quit:
            state.quitRequested = true;
            break;
        case IdlePass::Pause:
            SDL_WaitEventTimeout(nullptr, static_cast<int>(clock.MsUntilNextTick(SDL_GetTicks64())) + 1);
            break;
        }
    }
}

} // namespace

int ZoetropicaMain()
{
    SDL_SetMainReady();
    // The dialogs are windows of their own: the full-screen window must not
    // be minimised when one of them takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Zoetropica: no display (%s)\n", SDL_GetError());
        return 1;
    }

    ShellState& state = Shell();
    ScreenMode mode{state.displayWidth, state.displayHeight, state.displayDepth};
    ReadScreenModeFile(mode, [](ScreenMode& chosen) {
        RunDisplayModeDialog(DisplayModeDialogKind::MainProgram, &chosen);
    });
    ApplyScreenMode(mode, state);

    auto startUpPicture = std::make_unique<ProgressWindow>(ProgressWindowKind::StartUp);
    if (!CreateMainWindow(startUpPicture))
        return 1;

    MainLoop();

    ShowDialog(kSaveDialog);
    ShellWorld().shutdown();
    // Destroying the full-screen window gives the desktop its mode back. The
    // display connection is left to close with the process: closing it here
    // would unload the OpenGL driver before the process ends, and leak checks
    // could no longer tell the driver's own allocations from ours.
    PlatformDestroyWindow(mainWindow);
    return 0;
}
