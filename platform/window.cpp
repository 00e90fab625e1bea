/*
 * Wraps SDL2 video, an OpenGL window and its context in free functions, plus a scope that borrows
 * a context. Opening the display settles which video driver runs; creating a window then finds
 * video started and starts it itself only when it is not. Window and context handles live in the
 * caller's struct, while the failed step is kept in a variable shared by the whole file. The
 * reason stays in SDL's own error text, so it should be read before further SDL calls replace it.
 */
#include "window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {
PlatformWindowStep lastFailure = PlatformWindowStep::None;

// Drivers that draw into memory only show nothing to anybody.
bool ShowsWindows(const char* driver)
{
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

// Records the step and returns false, so that a failing branch can do both in one return
// statement.
bool Failed(PlatformWindowStep step)
{
    lastFailure = step;
    return false;
}
} // namespace

bool PlatformOpenDisplay(std::string& problem)
{
    // Tells SDL that the program brings its own entry point instead of SDL_main; this has to come
    // before SDL is initialised.
    SDL_SetMainReady();
    // The program catches its end signals itself (events.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) != 0)
        return true;

    const char* display = std::getenv("DISPLAY");
    // An unset and an empty DISPLAY give the same text; each driver's answer is appended after it.
    problem = display != nullptr && *display != '\0' ? std::string("DISPLAY=") + display : "DISPLAY is not set";
    // SDL would fall back to a driver that draws into memory only; each one
    // that shows windows is tried by name instead, so its answer can be told.
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!ShowsWindows(driver))
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            problem += std::string("; ") + SDL_GetError();
            continue;
        }
        // A driver named in SDL's own environment setting is taken instead.
        if (ShowsWindows(SDL_GetCurrentVideoDriver()))
            return true;
        problem += std::string("; only the ") + SDL_GetCurrentVideoDriver() + " driver started";
        // The environment setting overrides the hint for the remaining names too, so trying them
        // would end the same way. Shutting video down keeps a later SDL_WasInit from finding the
        // unwanted driver running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        break;
    }
    return false;
}

PlatformWindowStep PlatformWindowFailure()
{
    return lastFailure;
}

bool PlatformCreateWindow(const PlatformWindowOptions& options, PlatformWindow& out)
{
    lastFailure = PlatformWindowStep::None;
    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Failed(PlatformWindowStep::Video);
    // SDL applies these attributes to windows and contexts created afterwards, so they must
    // precede both creations. The sizes are minimums: a driver may give a 24-bit depth buffer
    // where 16 is asked for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.borderless)
        flags |= SDL_WINDOW_BORDERLESS;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    out.window = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (out.window == nullptr)
        return Failed(PlatformWindowStep::Window);
    out.context = SDL_GL_CreateContext(out.window);
    if (out.context == nullptr) {
        // Leaves no half-built result: both handles are null after this, so destroying the struct
        // later does nothing.
        SDL_DestroyWindow(out.window);
        out.window = nullptr;
        return Failed(PlatformWindowStep::Context);
    }
    SDL_GL_MakeCurrent(out.window, out.context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return true;
}

void PlatformDestroyWindow(PlatformWindow& window)
{
    // The context goes before the window it was made for. Resetting the struct at the end makes a
    // second call do nothing.
    if (window.context != nullptr)
        SDL_GL_DeleteContext(window.context);
    if (window.window != nullptr)
        SDL_DestroyWindow(window.window);
    window = PlatformWindow{};
}

void PlatformSwapBuffers(const PlatformWindow& window)
{
    SDL_GL_SwapWindow(window.window);
}

void PlatformRaiseWindow(const PlatformWindow& window)
{
    if (window.window == nullptr)
        return;
    SDL_RaiseWindow(window.window);
    // Asked for outright too: without a window manager a raise does not
    // move the keyboard, which stays with nothing once the dialog that had
    // it is gone.
    SDL_SetWindowInputFocus(window.window);
}

void* PlatformGetProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

const char* PlatformLastError()
{
    return SDL_GetError();
}

void PlatformWindowSize(const PlatformWindow& window, int& width, int& height)
{
    SDL_GL_GetDrawableSize(window.window, &width, &height);
}

PlatformDrawingScope::PlatformDrawingScope(const PlatformWindow* window)
{
    if (window == nullptr || window->context == nullptr)
        return;
    previousWindow_ = SDL_GL_GetCurrentWindow();
    previousContext_ = SDL_GL_GetCurrentContext();
    // With the context already current, switched_ stays false and the destructor changes nothing.
    // Of two nested scopes on one window, only the outer one switches and puts the earlier context
    // back.
    if (previousContext_ == window->context)
        return;
    switched_ = SDL_GL_MakeCurrent(window->window, window->context) == 0;
}

PlatformDrawingScope::~PlatformDrawingScope()
{
    if (switched_ && previousContext_ != nullptr)
        SDL_GL_MakeCurrent(previousWindow_, previousContext_);
}
