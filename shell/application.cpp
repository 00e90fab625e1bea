#include "application.h"

#include "dialog_window.h"
#include "display_mode_dialog.h"
#include "display_modes.h"
#include "events.h"
#include "main_loop.h"
#include "message_box.h"
#include "progress_window.h"
#include "screen_mode_file.h"
#include "view_actions.h"
#include "window.h"
#include "world_actions.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

PlatformWindow mainWindow;
// How long the program tells that it runs in a window instead of full screen.
constexpr uint64_t kWindowedNoticeMs = 10000;

void StartUpError(const char* message)
{
    std::fprintf(stderr, "Zoetropica: %s (%s)\n", message, PlatformLastError());
    PlatformMessageBox("ERROR", message);
}

// Says that the program runs in a window instead of full screen: on its
// standard error and in a notice over the first frames.
void TellWindowed(const std::string& notice)
{
    std::string line = notice;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::fprintf(stderr, "Zoetropica: %s\n", line.c_str());
    ShellView().showNotice(notice, kWindowedNoticeMs);
}

bool CreateMainWindow(const ScreenMode& chosen, const ScreenPlan& plan,
                      std::unique_ptr<ProgressWindow>& startUpPicture)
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

    // The view draws into the main window; the worlds built from now on are
    // shown in it.
    ShellView().open(mainWindow);
    ShellWorld().init();
    ShellWorld().start();
    startUpPicture.reset();
    // Asked to end meanwhile: the loop ends at once, nothing to show first.
    if (PlatformEndRequested())
        return true;

    // A mode the display lacks, or a switch it refuses: the desktop's own
    // full screen instead, told as such.
    if (plan.fullScreen && PlatformEnterFullscreen(mainWindow, state.displayWidth, state.displayHeight)) {
        ShellView().windowResized(state.displayWidth, state.displayHeight);
    } else {
        if (plan.fullScreen)
            std::fprintf(stderr, "Zoetropica: full screen %d x %d refused (%s)\n", state.displayWidth,
                         state.displayHeight, PlatformLastError());
        PlatformShowOnDesktop(mainWindow);
        int width = 0, height = 0;
        PlatformWindowSize(mainWindow, width, height);
        ShellView().windowResized(width, height);
        TellWindowed(plan.fullScreen ? WindowedNotice(chosen, width, height) : plan.notice);
    }
    PlatformRaiseWindow(mainWindow);
    Shell().mainWindow = &mainWindow;
    CentreDialogsOver(&mainWindow);
    return true;
}

void ClearFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
}

// A round on a cleared frame, with what the view shows of it.
RoundEvent RunFrame()
{
    ClearFrame();
    return RunRound(Shell());
}

// The concluded experiment's notice over its last, emptied scene for the
// notice's time, unless the program is asked to end first.
void ShowTheClosingNotice()
{
    while (ShellView().noticeShown() && !PlatformEndRequested()) {
        ShellView().drawFrame();
        PlatformEvent event;
        if (PlatformWaitEvent(event, mainWindow, 100) && !event.otherWindow &&
            (event.type == PlatformEventType::Quit || event.type == PlatformEventType::Close))
            return;
    }
}

// One event per pass while any wait, as many rounds as the machine allows
// otherwise; while minimised the loop sleeps until the next event or tick.
// It also ends when the program is asked to end from outside, and after the
// round that concluded or stopped the experiment (then it returns that
// round's event; Continued otherwise).
RoundEvent MainLoop()
{
    ShellState& state = Shell();
    TickClock clock(PlatformTicksMs());
    while (!state.quitRequested && !PlatformEndRequested()) {
        for (int ticks = clock.TicksDue(PlatformTicksMs()); ticks > 0; --ticks)
            OnTimerTick(state);
        PlatformEvent event;
        if (PlatformPollEvent(event, mainWindow)) {
            HandleWindowEvent(event, state);
            continue;
        }
        switch (NextIdlePass(state)) {
        case IdlePass::RunRound: {
            const RoundEvent round = RunFrame();
            if (round == RoundEvent::ExperimentConcluded)
                ShowTheClosingNotice();
            if (round == RoundEvent::ExperimentConcluded || round == RoundEvent::ExperimentStopped)
                return round;
            break;
        }
        case IdlePass::ViewOnly:
            ClearFrame();
            RunViewFrame(state);
            // A frame about every 16 ms, sooner when an event comes.
            if (PlatformWaitEvent(event, mainWindow, 16))
                HandleWindowEvent(event, state);
            break;
        case IdlePass::Quit:
            state.quitRequested = true;
            break;
        case IdlePass::Pause:
            if (PlatformWaitEvent(event, mainWindow, static_cast<int>(clock.MsUntilNextTick(PlatformTicksMs())) + 1))
                HandleWindowEvent(event, state);
            break;
        }
    }
    return RoundEvent::Continued;
}

} // namespace

int ZoetropicaMain()
{
    PlatformCatchEndSignals();
    std::string problem;
    if (!PlatformOpenDisplay(problem)) {
        std::fprintf(stderr, "Zoetropica: no display (%s)\n", problem.c_str());
        return 1;
    }

    ShellState& state = Shell();
    ScreenMode mode{state.displayWidth, state.displayHeight, state.displayDepth};
    ReadScreenModeFile(mode, [](ScreenMode& chosen) {
        RunDisplayModeDialog(DisplayModeDialogKind::MainProgram, &chosen);
    });
    ApplyScreenMode(mode, state);
    if (PlatformEndRequested())
        return 0; // no world exists yet, so there is nothing to save
    const ScreenPlan plan = PlanScreen(mode, PlatformDisplayModes(), PlatformDesktopDisplayMode());
    state.displayWidth = plan.width;
    state.displayHeight = plan.height;

    auto startUpPicture = std::make_unique<ProgressWindow>(ProgressWindowKind::StartUp);
    if (!CreateMainWindow(mode, plan, startUpPicture))
        return 1;

    // A concluded experiment saved its last world itself and left none to
    // offer for saving; one stopped for want of room on the disk has no room
    // to save it. From the Save dialog the user may go back to the world.
    std::optional<int> status;
    while (!status) {
        const RoundEvent last = MainLoop();
        if (last == RoundEvent::ExperimentStopped)
            PlatformMessageBox("Zoetropica: the disk is full",
                               "The experiment stopped: its session's world would have left the disk of "
                               "its data folder almost full.\nErrorLog.txt says how much room there was.");
        status = last == RoundEvent::ExperimentConcluded ? 0
                 : last == RoundEvent::ExperimentStopped ? 1
                                                         : EndRun(state, PlatformEndRequested);
    }
    ShellWorld().shutdown();
    ShellView().close();
    // Destroying the full-screen window gives the desktop its mode back. The
    // display connection is left to close with the process: closing it here
    // would unload the OpenGL driver before the process ends, and leak checks
    // could no longer tell the driver's own allocations from ours.
    PlatformDestroyWindow(mainWindow);
    return *status;
}
