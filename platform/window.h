#pragma once
// One window with an OpenGL compatibility context (32-bit colour, 16-bit
// depth, double buffered), on SDL2. The rest of the program sees only this.

#include <string>

struct SDL_Window;

// Connects to the display the program's windows appear on. Only drivers that
// show windows to someone count: without one the result is false and
// `problem` tells what was tried (the DISPLAY value and each driver's
// answer), since a program that shows nothing to nobody must not run on. It
// also makes the program's windows stay up when another of them takes the
// focus (the dialogs are windows of their own).
bool PlatformOpenDisplay(std::string& problem);

struct PlatformWindowOptions {
    const char* title = "Zoetropica";
    int width = 640;
    int height = 480;
    bool borderless = true;
    bool hidden = false; // tests and tools draw off screen
    bool vsync = false;  // rounds run as fast as the machine allows
};

struct PlatformWindow {
    SDL_Window* window = nullptr;
    void* context = nullptr; // SDL_GLContext
};

// Creates the window and makes its context current; returns false (with the
// reason in PlatformLastError and the step in PlatformWindowFailure) when
// SDL, the window or the context fails.
bool PlatformCreateWindow(const PlatformWindowOptions& options, PlatformWindow& out);

enum class PlatformWindowStep { None, Video, Window, Context };
// The step at which the last PlatformCreateWindow failed (None after success).
PlatformWindowStep PlatformWindowFailure();
void PlatformDestroyWindow(PlatformWindow& window);
void PlatformSwapBuffers(const PlatformWindow& window);
// Brings the window to the front and gives it the keyboard.
void PlatformRaiseWindow(const PlatformWindow& window);

// Entry point of an OpenGL function by name from the current context, or
// nullptr when the driver does not have it.
void* PlatformGetProcAddress(const char* name);

const char* PlatformLastError();

// The size of the window's drawable area in pixels.
void PlatformWindowSize(const PlatformWindow& window, int& width, int& height);

// Makes the window's OpenGL context current for the scope's life and puts
// back the one current before (a dialog's, when world work runs from inside
// a dialog), so that what the work creates in OpenGL belongs to the window
// it is drawn in. No window: nothing changes.
class PlatformDrawingScope {
public:
    explicit PlatformDrawingScope(const PlatformWindow* window);
    ~PlatformDrawingScope();
    PlatformDrawingScope(const PlatformDrawingScope&) = delete;
    PlatformDrawingScope& operator=(const PlatformDrawingScope&) = delete;

private:
    SDL_Window* previousWindow_ = nullptr;
    void* previousContext_ = nullptr;
    bool switched_ = false;
};
