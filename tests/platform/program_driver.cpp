/*
 * Runs a program as a child process and plays its user over a separate X connection. The process
 * half hangs on one pid, positive only while a child is still to be reaped; whichever call reaps
 * it stores the exit status for later. The input half finds a window by title, then sends pointer,
 * button and key events, with pauses so that the program can react. The input methods use the
 * connection unchecked, so Connected() must be true before they are called.
 */
#include "program_driver.h"

#include "x_screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

RunningProgram::~RunningProgram()
{
    // The test for a positive pid matters: kill with -1 would signal every process this user may
    // signal. Waiting after the kill keeps a zombie from staying behind.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool RunningProgram::Start(const std::string& path, const std::string& workingDir, const ProgramStart& how)
{
    exitStatus_.reset();
    pid_ = fork();
    if (pid_ < 0)
        return false;
    // The child leaves a failed setup through _exit, so it neither runs on as a second copy of the
    // test nor flushes stdio buffers inherited from it. The parent has already got true from Start
    // by then; a program that cannot be executed shows up as exit status 127.
    if (pid_ == 0) {
        if (chdir(workingDir.c_str()) != 0)
            _exit(127);
        if (how.withoutDisplay) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        if (!how.errorFile.empty()) {
            const int file = open(how.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file < 0 || dup2(file, STDERR_FILENO) < 0)
                _exit(127);
            close(file);
        }
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& argument : how.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    return true;
}

bool RunningProgram::Reaped()
{
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, which counts as not reaped. Once
    // it is reaped the pid is dropped, because the system may give the number to another process.
    if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    pid_ = -1;
    if (WIFEXITED(status))
        exitStatus_ = WEXITSTATUS(status);
    return true;
}

std::optional<int> RunningProgram::WaitForExit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so even a zero timeout picks up a program that has
    // already ended.
    while (pid_ > 0 && !Reaped()) {
        if (std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return exitStatus_;
}

void RunningProgram::Signal(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

bool RunningProgram::Running()
{
    // Asking can itself reap the child. The status is stored then, and a later WaitForExit returns
    // it at once.
    return pid_ > 0 && !Reaped();
}

namespace {

bool HasTitle(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    bool same = false;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        same = title == name;
        XFree(name);
    }
    return same;
}

std::optional<XWindowBox> FindWindow(Display* display, const std::string& title)
{
    // Only direct children of the root are searched. XQueryTree lists them bottom to top, so the
    // loop counts down: with three children it visits 2, 1, 0.
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<XWindowBox> found;
    for (unsigned i = count; i-- > 0 && !found;) { // topmost first
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || !HasTitle(display, children[i], title))
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The position in the attributes is relative to the parent and includes the border;
        // translating the window's own (0, 0) gives the inner corner on the screen.
        XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
        found = XWindowBox{x, y, attributes.width, attributes.height, children[i]};
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Windows come and go while the tree is searched; a request about one that
// is already gone fails, and that is no reason to end the test.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Whether `window` is `top` or lies inside it.
bool IsWithin(Display* display, Window window, Window top)
{
    while (window != top) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        // At a top-level window the climb is over, and the answer is true only if `top` is the
        // root itself.
        if (parent == 0 || parent == root)
            return parent == top;
        window = parent;
    }
    return true;
}

} // namespace

XInputDriver::XInputDriver()
{
    // Xlib's default handler would end the process on such an error. This replacement holds for
    // the whole process, not just this connection.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ != nullptr && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
}

XInputDriver::~XInputDriver()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

std::optional<XWindowBox> XInputDriver::WaitForWindow(const std::string& title,
                                                      std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (display_ != nullptr) {
        if (auto box = FindWindow(display_, title))
            return box;
        if (std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

bool XInputDriver::WindowExists(const std::string& title)
{
    return display_ != nullptr && FindWindow(display_, title).has_value();
}

void XInputDriver::Sync()
{
    XSync(display_, False);
    // Give the program a few frames to see each event on its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void XInputDriver::PointAtAndWaitForKeyboard(const XWindowBox& box)
{
    // The pointer moves first because, where focus follows it, this motion is what brings the
    // keyboard. Running out of time only prints a message, and the caller still sends its key.
    XTestFakeMotionEvent(display_, -1, box.CentreX(), box.CentreY(), CurrentTime);
    Sync();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (focus == PointerRoot || IsWithin(display_, focus, box.window))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "program_driver: the keyboard never came to window 0x%lx\n", box.window);
}

void XInputDriver::KeyOnWindow(const XWindowBox& box, const char* keyName)
{
    PointAtAndWaitForKeyboard(box);
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    Sync();
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Sync();
}

void XInputDriver::HoldKeyOnWindow(const XWindowBox& box, const char* keyName,
                                   std::chrono::milliseconds hold)
{
    PointAtAndWaitForKeyboard(box);
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    // A plain XSync is used here, since Sync would add its 150 ms to the time the key is held.
    XSync(display_, False);
    std::this_thread::sleep_for(hold);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    Sync();
}

datakit::Image XInputDriver::Screenshot()
{
    datakit::Image shot;
    if (display_ != nullptr)
        GrabScreen(display_, shot);
    return shot;
}

void XInputDriver::DoubleClickAt(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    Sync();
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        // The short pauses put the second press about 60 ms after the first. With Sync in their
        // place it would be at least 300 ms.
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    Sync();
}

void XInputDriver::ClickAt(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    Sync();
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    Sync();
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    Sync();
}

void XInputDriver::ScrollAt(int x, int y, int notches)
{
    // X reports the wheel as buttons 4 (away from the user) and 5.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    Sync();
    // A count of -3 gives three clicks of button 5; zero only moves the pointer.
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        Sync();
    }
}

void XInputDriver::DragFrom(int x0, int y0, int x1, int y1)
{
    constexpr int kSteps = 20;
    XTestFakeMotionEvent(display_, -1, x0, y0, CurrentTime);
    Sync();
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    Sync();
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing keeps short drags moving: over 7 pixels, step 10 gives 7 *
        // 10 / 20 = 3, while 7 / 20 first would give 0 throughout. The last step lands exactly on
        // the end point.
        XTestFakeMotionEvent(display_, -1, x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps, CurrentTime);
        Sync();
    }
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    Sync();
}
