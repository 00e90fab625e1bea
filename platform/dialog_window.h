#pragma once
#include <imgui.h>

#include <functional>
#include <string>
#include <vector>

// Dialogs, the Loading window and the start-up picture each get a small window
// of their own with its own OpenGL context and Dear ImGui context, so they
// can appear before the main window exists, beside it, and in the display-mode
// tool, which has no other window. Drawing one never disturbs the OpenGL
// context that was current before.

struct DialogWindowOptions {
    std::string title;
    int width = 420;
    int height = 300;
    // End code when the user closes the window or the program is asked to
    // quit (a modal loop must end then).
    int closeCode = 2;
    // The TrueType font the window draws its text with, at fontPoints as a
    // desktop at 96 dots per inch shows them. Empty, missing or unreadable:
    // Dear ImGui's own font (told once on standard error).
    std::string fontFile;
    float fontPoints = 10.0f;
};

struct DialogFrameEvents {
    bool closeRequested = false; // the window's close button
    bool quit = false;           // the program was asked to quit
};

class DialogWindow {
public:
    DialogWindow() = default;
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Creates and shows the window, centred (see CentreDialogsOver), and gives
    // it the keyboard; false (reason in PlatformLastError) when there is no
    // display or no OpenGL context.
    bool Open(const DialogWindowOptions& options);
    bool IsOpen() const { return window_ != nullptr; }
    void Close();
    // New size, centred again.
    void Resize(int width, int height);

    // Draws one frame: `draw` fills the whole window with ImGui calls. With
    // `takeInput` the waiting input is handed to ImGui first, one key, text or
    // button event per frame, so that a press and its release never fall into
    // the same frame; input for other windows is dropped. Without it the
    // window only shows (the Loading window, the start-up picture) and leaves
    // the event queue to the main loop.
    DialogFrameEvents Frame(const std::function<void()>& draw, bool takeInput);

    // The size of the window's drawing area.
    void DrawingSize(int& width, int& height) const;

    // A BMP picture as a texture of this window's context, for ImGui::Image;
    // nullptr when the file cannot be read. Freed with the window.
    ImTextureID LoadPicture(const std::string& path, int& width, int& height);

private:
    std::string title_;
    struct SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    std::vector<unsigned> textures_;
};

struct PlatformWindow;
// Dialog windows open centred over `window` from now on (the main window,
// wherever it stands), kept on its screen; nullptr, or while that window is
// hidden: centred on the screen.
void CentreDialogsOver(const PlatformWindow* window);

// Runs a modal dialog in a window of its own until `drawFrame` (called inside
// every frame, with the frame number) returns an end code other than 0, the
// window is closed, the program is asked to quit (then closeCode; a quit
// request is put back for the caller's loop) or to end (PlatformEndRequested,
// also closeCode). The first frames only lay the dialog out; input is taken
// from the third frame on. While it is open the keyboard is the dialog's,
// whichever of the program's windows has the focus; keys typed that it did
// not take are dropped when it ends, so none reaches the window beneath (which
// gets the keyboard back and counts no key as held). Returns -1 when the
// window cannot be opened. No other work runs while the dialog is open.
int RunModalDialog(const DialogWindowOptions& options, const std::function<int(int frame)>& drawFrame);

// Inside a frame of RunModalDialog: gives its window a new size, centred
// again (for content measured in the window's own font).
void DialogResize(int width, int height);

// Inside a frame of RunModalDialog: the next `frames` frames take no input,
// while the keyboard focus moves to another control (it takes a frame to
// arrive), so no key typed meanwhile is lost.
void DialogHoldInput(int frames);

// A list box of `entries` that also answers the arrow keys while no edit has
// the keyboard; `selected` is the chosen index or -1. True when an entry was
// double-clicked (it is then the selected one).
bool DialogListBox(const char* id, const std::vector<std::string>& entries, int& selected, float height);

// What a test sees of each frame of a dialog window once it is drawn, before
// it is shown.
struct DialogFrameFacts {
    std::string title;
    int width = 0;  // of the drawing area
    int height = 0;
    std::string font; // the font's name: its file's, or Dear ImGui's own
    float fontPixels = 0.0f;
    // The content is wider or taller than the window, so part of it is cut
    // off (judged from the frame before: the first frame has nothing to judge).
    bool overflows = false;
};
using DialogFrameHook = std::function<void(const DialogFrameFacts& facts)>;
// Installs the hook every dialog frame is shown to; nullptr removes it.
void SetDialogFrameHook(DialogFrameHook hook);
// Inside the hook: the frame's pixels, RGB, rows from the top.
std::vector<unsigned char> DialogFramePixels(const DialogFrameFacts& facts);

// Keys the dialogs answer to, for use inside a frame.
bool DialogEnterPressed();
bool DialogEscapePressed();
