#pragma once
// One window with an OpenGL compatibility context (32-bit colour, 16-bit
// depth, double buffered), on SDL2. The rest of the program sees only this.

struct SDL_Window;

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

// Entry point of an OpenGL function by name from the current context, or
// nullptr when the driver does not have it.
void* PlatformGetProcAddress(const char* name);

const char* PlatformLastError();

// The size of the window's drawable area in pixels.
void PlatformWindowSize(const PlatformWindow& window, int& width, int& height);
