/*
 * Turns SDL's event queue into the program's own events and notes signals that ask it to end. A
 * poll takes events off the queue one after another; Translate either fills the caller's event or
 * rejects it, and then the next one is tried. Waiting is built on polling, with sleeps in between
 * until a deadline. The signal handler shares one flag with the loops and pushes no event, so a
 * loop must ask for the flag separately.
 */
#include "events.h"

#include "window.h"

#include <SDL.h>

#include <csignal>

// The key codes are SDL's scancodes, which follow the same usage table.
constexpr bool SameKey(int ours, int sdl)
{
    return ours == sdl;
}
// Checked at compile time because Translate copies SDL's scancode into the event unconverted; a
// constant that differed would make the wrong key answer.
static_assert(SameKey(kKeyA, SDL_SCANCODE_A) && SameKey(kKeyQ, SDL_SCANCODE_Q) && SameKey(kKeyW, SDL_SCANCODE_W));
static_assert(SameKey(kKeyReturn, SDL_SCANCODE_RETURN) && SameKey(kKeyEscape, SDL_SCANCODE_ESCAPE) &&
              SameKey(kKeySlash, SDL_SCANCODE_SLASH));
static_assert(SameKey(kKeyRight, SDL_SCANCODE_RIGHT) && SameKey(kKeyLeft, SDL_SCANCODE_LEFT) &&
              SameKey(kKeyDown, SDL_SCANCODE_DOWN) && SameKey(kKeyUp, SDL_SCANCODE_UP));
static_assert(SameKey(kKeyC, SDL_SCANCODE_C) && SameKey(kKeyG, SDL_SCANCODE_G) && SameKey(kKeyH, SDL_SCANCODE_H) &&
              SameKey(kKeyI, SDL_SCANCODE_I) && SameKey(kKeyO, SDL_SCANCODE_O) && SameKey(kKeyTab, SDL_SCANCODE_TAB) &&
              SameKey(kKeySpace, SDL_SCANCODE_SPACE) && SameKey(kKeyMinus, SDL_SCANCODE_MINUS) &&
              SameKey(kKeyEquals, SDL_SCANCODE_EQUALS) && SameKey(kKeyF1, SDL_SCANCODE_F1) &&
              SameKey(kKeyF2, SDL_SCANCODE_F2) && SameKey(kKeyF11, SDL_SCANCODE_F11) &&
              SameKey(kKeyF12, SDL_SCANCODE_F12) &&
              SameKey(kKeyKeypadMinus, SDL_SCANCODE_KP_MINUS) && SameKey(kKeyKeypadPlus, SDL_SCANCODE_KP_PLUS));
// Keeps a table of kPlatformKeyCount entries large enough to be indexed by SDL's scancodes.
static_assert(kPlatformKeyCount == SDL_NUM_SCANCODES);

namespace {

// Written by the signal handlers, read by the loops: nothing else is safe to
// do inside a handler.
volatile std::sig_atomic_t endSignalled = 0;

extern "C" void OnEndSignal(int)
{
    endSignalled = 1;
}

void Catch(int signal)
{
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART an interrupted read or write resumes instead of failing with EINTR; the
    // loops learn of the signal from the flag alone.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// SDL's masks cover the left and right key of a pair, and lock keys are dropped. Left Ctrl with
// right Shift gives kModShift | kModCtrl, that is 3.
unsigned Modifiers(Uint16 mod)
{
    unsigned modifiers = 0;
    if ((mod & KMOD_SHIFT) != 0)
        modifiers |= kModShift;
    if ((mod & KMOD_CTRL) != 0)
        modifiers |= kModCtrl;
    if ((mod & KMOD_ALT) != 0)
        modifiers |= kModAlt;
    return modifiers;
}

bool OtherWindow(Uint32 windowId, const PlatformWindow& window)
{
    // Events a program pushes itself name no window.
    return windowId != 0 && windowId != SDL_GetWindowID(window.window);
}

// The program's form of an SDL event; false for events it has no use for.
bool Translate(const SDL_Event& in, const PlatformWindow& window, PlatformEvent& out)
{
    // Fields the new type does not use read as their defaults. Rejected events clear it too, so
    // after a false return the caller's previous event is gone.
    out = PlatformEvent{};
    switch (in.type) {
    case SDL_QUIT:
        out.type = PlatformEventType::Quit;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.type = in.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
        out.otherWindow = OtherWindow(in.key.windowID, window);
        out.key = in.key.keysym.scancode;
        // Keys that type a character have it as their SDL key code.
        out.symbol = (in.key.keysym.sym & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<char32_t>(in.key.keysym.sym);
        out.modifiers = Modifiers(in.key.keysym.mod);
        out.repeat = in.key.repeat != 0;
        return true;
    case SDL_MOUSEBUTTONDOWN:
        if (in.button.button != SDL_BUTTON_LEFT)
            return false;
        out.type = PlatformEventType::LeftClick;
        out.otherWindow = OtherWindow(in.button.windowID, window);
        out.x = in.button.x;
        out.y = in.button.y;
        return true;
    case SDL_MOUSEMOTION:
        if ((in.motion.state & SDL_BUTTON_LMASK) == 0)
            return false;
        out.type = PlatformEventType::Drag;
        out.otherWindow = OtherWindow(in.motion.windowID, window);
        // Relative motion, so a caller can add up drags without remembering the last position.
        out.x = in.motion.xrel;
        out.y = in.motion.yrel;
        return true;
    case SDL_MOUSEWHEEL:
        if (in.wheel.y == 0)
            return false;
        out.type = PlatformEventType::Wheel;
        out.otherWindow = OtherWindow(in.wheel.windowID, window);
        // SDL marks reversed ("natural") scrolling as flipped. Negating undoes it: a flipped y of
        // -2 becomes 2 notches.
        out.notches = in.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -in.wheel.y : in.wheel.y;
        return true;
    case SDL_WINDOWEVENT:
        out.otherWindow = OtherWindow(in.window.windowID, window);
        switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.type = PlatformEventType::Close;
            return true;
        // SDL sends this for sizes set by the program as well as by the user, whereas its RESIZED
        // event leaves out the former.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.type = PlatformEventType::Resized;
            out.x = in.window.data1;
            out.y = in.window.data2;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.type = PlatformEventType::Minimised;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            out.type = PlatformEventType::Restored;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            out.type = PlatformEventType::Exposed;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.type = PlatformEventType::FocusGained;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.type = PlatformEventType::FocusLost;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace

bool PlatformPollEvent(PlatformEvent& event, const PlatformWindow& window)
{
    SDL_Event in;
    while (SDL_PollEvent(&in) != 0) {
        if (Translate(in, window, event))
            return true;
    }
    return false;
}

bool PlatformWaitEvent(PlatformEvent& event, const PlatformWindow& window, int timeoutMs)
{
    // A negative timeout counts as 0, which polls once and returns. The deadline is fixed here so
    // that unwanted events waking the loop do not lengthen the wait.
    const uint64_t end = PlatformTicksMs() + static_cast<uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        if (PlatformPollEvent(event, window))
            return true;
        const uint64_t now = PlatformTicksMs();
        // Tested after the poll, so an event already waiting is delivered even when the end flag
        // is set or the time is up.
        if (now >= end || endSignalled != 0)
            return false;
        // Given a null pointer, SDL leaves the event in the queue for the next poll. The sleep
        // covers only what remains: of 50 ms, with an unwanted event after 20, at most 30.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(end - now));
    }
}

uint64_t PlatformTicksMs()
{
    // The 64-bit count does not wrap after some 49 days as a 32-bit one would.
    return SDL_GetTicks64();
}

void PlatformCatchEndSignals()
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        Catch(signal);
}

bool PlatformEndRequested()
{
    return endSignalled != 0;
}
