#pragma once
#include "image.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// End-to-end tests start a program of the installed tree under the test's
// virtual X server and drive it with real input: XTest events go through the
// X server exactly as a keyboard and mouse would.

struct ProgramStart {
    bool withoutDisplay = false; // DISPLAY and WAYLAND_DISPLAY removed from its environment
    std::string errorFile;       // when not empty, its standard error goes to this file
    std::vector<std::string> arguments; // after the program's name
};

class RunningProgram {
public:
    RunningProgram() = default;
    ~RunningProgram(); // kills the program if it still runs
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Starts `path` with `workingDir` as its working directory.
    bool Start(const std::string& path, const std::string& workingDir, const ProgramStart& how = {});
    // Sends it a signal (SIGTERM, SIGHUP, ...).
    void Signal(int signal);
    // The exit status, or nothing if it was still running after `timeout`
    // (it is then killed) or ended by a signal.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    bool Running();

private:
    // Whether it has ended; its exit status is then kept for WaitForExit.
    bool Reaped();
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

struct XWindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    unsigned long window = 0; // the X window
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
};

class XInputDriver {
public:
    XInputDriver();
    ~XInputDriver();
    XInputDriver(const XInputDriver&) = delete;
    XInputDriver& operator=(const XInputDriver&) = delete;

    // False without a display or without the XTest extension.
    bool Connected() const { return display_ != nullptr; }

    // Waits until a mapped top-level window with this title exists; its box
    // in screen coordinates.
    std::optional<XWindowBox> WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
    bool WindowExists(const std::string& title);

    // Moves the pointer onto the window, waits until the keyboard is there
    // (the window has the focus, or the focus follows the pointer) and
    // presses and releases a key given by its X name ("Escape", "Return",
    // "Down"). A key typed before that would go to another window.
    void KeyOnWindow(const XWindowBox& box, const char* keyName);
    // The same, keeping the key down for that long.
    void HoldKeyOnWindow(const XWindowBox& box, const char* keyName, std::chrono::milliseconds hold);
    void ClickAt(int x, int y);
    // Two clicks there, quick enough to count as a double click.
    void DoubleClickAt(int x, int y);
    // Turns the wheel over (x, y) by that many notches, away from the user
    // for a positive count.
    void ScrollAt(int x, int y, int notches);
    // Presses the left button at (x0, y0), moves to (x1, y1) in small steps
    // and lets go there.
    void DragFrom(int x0, int y0, int x1, int y1);
    // The whole screen as it is now (empty when it cannot be read).
    datakit::Image Screenshot();

private:
    void Sync();
    void PointAtAndWaitForKeyboard(const XWindowBox& box);
    struct _XDisplay* display_ = nullptr;
};
