#pragma once
#include <cstdint>

// Window events in the program's own form, the millisecond clock, and the
// requests to end that come from outside the program (a logout, `kill`). The
// shell sees only these; what a key or a click means is decided there.

struct PlatformWindow;

// Keys by their place on the keyboard, numbered as the USB keyboard usage
// table numbers them, so that a key means the same on every layout.
enum PlatformKey : int {
    kKeyA = 4,
    kKeyC = 6,
    kKeyG = 10,
    kKeyH = 11,
    kKeyI = 12,
    kKeyO = 18,
    kKeyQ = 20,
    kKeyW = 26,
    kKeyReturn = 40,
    kKeyEscape = 41,
    kKeyTab = 43,
    kKeySpace = 44,
    kKeyMinus = 45,
    kKeyEquals = 46, // "=" and, with Shift, "+"
    kKeySlash = 56,
    kKeyF1 = 58,
    kKeyF2 = 59,
    kKeyF11 = 68,
    kKeyF12 = 69,
    kKeyRight = 79,
    kKeyLeft = 80,
    kKeyDown = 81,
    kKeyUp = 82,
    kKeyKeypadMinus = 86,
    kKeyKeypadPlus = 87,
};
constexpr int kPlatformKeyCount = 512; // every key code is below this

enum PlatformModifier : unsigned {
    kModShift = 1u,
    kModCtrl = 2u,
    kModAlt = 4u,
};

enum class PlatformEventType {
    Quit,        // the program is asked to quit (the desktop, a dialog passing it on)
    Close,       // the window's close button
    KeyDown,
    KeyUp,
    LeftClick,   // the left mouse button went down
    Drag,        // the mouse moved with the left button held
    Wheel,       // the mouse wheel turned
    Resized,
    Minimised,
    Restored,    // shown again, restored or maximised
    Exposed,     // part of the window must be painted again
    FocusGained,
    FocusLost,
};

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Quit;
    // The event belongs to another window of the program than the one asked
    // about (a dialog, the Loading window).
    bool otherWindow = false;
    int key = 0;            // KeyDown, KeyUp: a PlatformKey code
    char32_t symbol = 0;    // KeyDown, KeyUp: what the key types on the current layout without Shift, 0 for none
    unsigned modifiers = 0; // KeyDown, KeyUp: PlatformModifier bits held
    bool repeat = false;    // KeyDown: repeated while the key is held
    int x = 0;              // LeftClick: position in the window; Drag: pixels moved right; Resized: the new width
    int y = 0;              // LeftClick: position in the window; Drag: pixels moved down; Resized: the new height
    int notches = 0;        // Wheel: notches turned, away from the user positive
};

// Takes the next waiting event, if any; events of no interest to the program
// (mouse motion without the left button, text input outside a dialog) are
// passed over. `window` is
// the window otherWindow is judged against.
bool PlatformPollEvent(PlatformEvent& event, const PlatformWindow& window);
// The same, waiting up to timeoutMs for one to arrive.
bool PlatformWaitEvent(PlatformEvent& event, const PlatformWindow& window, int timeoutMs);

// Milliseconds since the program started.
uint64_t PlatformTicksMs();

// From here on a terminate, hang-up or interrupt signal (Ctrl-C in the
// terminal) asks the program to end. It is only noted; the program acts on it
// in its loops, which all look at it at least every few tens of milliseconds.
void PlatformCatchEndSignals();
// True once the program has been asked to end from outside; it stays so.
bool PlatformEndRequested();
