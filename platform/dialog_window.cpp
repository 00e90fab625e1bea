#include "dialog_window.h"

#include "events.h"
#include "window.h"
#include "window_overlay.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_sdl.h>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

// The contexts that were current before a frame, put back after it.
class CurrentContexts {
public:
    CurrentContexts()
        : glWindow_(SDL_GL_GetCurrentWindow()), glContext_(SDL_GL_GetCurrentContext()),
          imgui_(ImGui::GetCurrentContext())
    {
    }
    ~CurrentContexts()
    {
        ImGui::SetCurrentContext(imgui_);
        if (glContext_ != nullptr)
            SDL_GL_MakeCurrent(glWindow_, glContext_);
    }
    CurrentContexts(const CurrentContexts&) = delete;
    CurrentContexts& operator=(const CurrentContexts&) = delete;

private:
    SDL_Window* glWindow_;
    SDL_GLContext glContext_;
    ImGuiContext* imgui_;
};

bool IsKeyboardEvent(Uint32 type)
{
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

bool IsInputEvent(Uint32 type)
{
    switch (type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return true;
    default:
        return false;
    }
}

// The window an event belongs to; 0 for events of no window (and for events
// a program pushes itself without naming one).
Uint32 EventWindowId(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    case SDL_TEXTEDITING:
        return event.edit.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    default:
        return 0;
    }
}

DialogFrameHook frameHook;
const PlatformWindow* centreWindow = nullptr;

// Where a window of this size stands centred over the window dialogs are
// centred over, inside that window's screen; the screen's centre without one.
void CentredPosition(int width, int height, int& x, int& y)
{
    x = y = SDL_WINDOWPOS_CENTERED;
    SDL_Window* over = centreWindow != nullptr ? centreWindow->window : nullptr;
    if (over == nullptr || (SDL_GetWindowFlags(over) & SDL_WINDOW_SHOWN) == 0)
        return;
    int overX = 0, overY = 0, overWidth = 0, overHeight = 0;
    SDL_GetWindowPosition(over, &overX, &overY);
    SDL_GetWindowSize(over, &overWidth, &overHeight);
    x = overX + (overWidth - width) / 2;
    y = overY + (overHeight - height) / 2;
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(over)), &screen) == 0) {
        x = std::clamp(x, screen.x, std::max(screen.x, screen.x + screen.w - width));
        y = std::clamp(y, screen.y, std::max(screen.y, screen.y + screen.h - height));
    }
}

// Whether every table a TrueType file lists lies inside the file: the font
// rasteriser trusts the offsets it reads, so a cut-off file must not reach it.
bool TablesInside(const std::vector<char>& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto read32 = [&](size_t at) {
        return static_cast<uint64_t>(data[at]) << 24 | static_cast<uint64_t>(data[at + 1]) << 16 |
               static_cast<uint64_t>(data[at + 2]) << 8 | data[at + 3];
    };
    if (bytes.size() < 12)
        return false;
    const size_t tables = static_cast<size_t>(data[4]) << 8 | data[5];
    if (12 + 16 * tables > bytes.size())
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * i;
        if (read32(entry + 8) + read32(entry + 12) > bytes.size())
            return false;
    }
    return tables > 0;
}

// Adds the font of `file` at `points` to the atlas; false, with nothing
// added, when the file cannot be read or holds no TrueType font that builds.
bool AddFont(ImFontAtlas& atlas, const std::string& file, float points)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!TablesInside(bytes))
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    stbtt_fontinfo info;
    if (offset < 0 || stbtt_InitFont(&info, data, offset) == 0)
        return false;
    // A point size gives the em square (96 dots per inch); Dear ImGui sizes a
    // font by its ascent to descent, which is taller by the font's own ratio.
    const float emPixels = points * 96.0f / 72.0f;
    const float pixels = stbtt_ScaleForMappingEmToPixels(&info, emPixels) / stbtt_ScaleForPixelHeight(&info, 1.0f);

    ImFontConfig config;
    std::snprintf(config.Name, sizeof config.Name, "%s",
                  std::filesystem::path(file).filename().string().c_str());
    void* owned = IM_ALLOC(bytes.size()); // the atlas frees it
    std::memcpy(owned, bytes.data(), bytes.size());
    if (atlas.AddFontFromMemoryTTF(owned, static_cast<int>(bytes.size()), pixels, &config) == nullptr ||
        !atlas.Build()) {
        atlas.Clear();
        return false;
    }
    return true;
}

void UseFont(ImFontAtlas& atlas, const DialogWindowOptions& options)
{
    if (options.fontFile.empty() || AddFont(atlas, options.fontFile, options.fontPoints))
        return;
    static bool told = false;
    if (!told)
        std::fprintf(stderr, "dialog font \"%s\" could not be read; the built-in font is used instead\n",
                     options.fontFile.c_str());
    told = true;
}

} // namespace

void CentreDialogsOver(const PlatformWindow* window)
{
    centreWindow = window;
}

void SetDialogFrameHook(DialogFrameHook hook)
{
    frameHook = std::move(hook);
}

std::vector<unsigned char> DialogFramePixels(const DialogFrameFacts& facts)
{
    return ReadBackBufferRgb(facts.width, facts.height);
}

DialogWindow::~DialogWindow()
{
    Close();
}

bool DialogWindow::Open(const DialogWindowOptions& options)
{
    Close();
    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    CurrentContexts keep;
    // The window being drawn: a dialog under a message box, the main window
    // under a dialog. A window manager keeps the new window above it.
    SDL_Window* const owner = SDL_GL_GetCurrentWindow();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int x = 0, y = 0;
    CentredPosition(options.width, options.height, x, y);
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window_ == nullptr)
        return false;
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);

    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing is written into the working directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    UseFont(*io.Fonts, options);
    title_ = options.title;
    ImGui_ImplSDL2_InitForOpenGL(window_, context_);
    ImGui_ImplOpenGL2_Init();
    if (owner != nullptr)
        SDL_SetWindowModalFor(window_, owner);
    SDL_RaiseWindow(window_);
    // Without a window manager a raise does not move the keyboard.
    SDL_SetWindowInputFocus(window_);
    return true;
}

void DialogWindow::Close()
{
    if (window_ == nullptr)
        return;
    {
        CurrentContexts keep;
        SDL_GL_MakeCurrent(window_, context_);
        ImGui::SetCurrentContext(imgui_);
        if (!textures_.empty())
            glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        textures_.clear();
        ImGui_ImplOpenGL2_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(imgui_);
        imgui_ = nullptr;
    }
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
}

void DialogWindow::Resize(int width, int height)
{
    if (window_ == nullptr)
        return;
    SDL_SetWindowSize(window_, width, height);
    int x = 0, y = 0;
    CentredPosition(width, height, x, y);
    SDL_SetWindowPosition(window_, x, y);
}

DialogFrameEvents DialogWindow::Frame(const std::function<void()>& draw, bool takeInput)
{
    DialogFrameEvents events;
    if (window_ == nullptr)
        return events;
    CurrentContexts keep;
    SDL_GL_MakeCurrent(window_, context_);
    ImGui::SetCurrentContext(imgui_);

    const Uint32 ownId = SDL_GetWindowID(window_);
    if (takeInput) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                events.quit = true;
                break;
            }
            // Keys count whichever of the program's windows has the focus,
            // which without a window manager stays where it was.
            const Uint32 id = EventWindowId(event);
            if (id != 0 && id != ownId && !IsKeyboardEvent(event.type))
                continue;
            if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat != 0)
                continue; // ImGui repeats held keys itself
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
                events.closeRequested = true;
            ImGui_ImplSDL2_ProcessEvent(&event);
            if (IsInputEvent(event.type))
                break;
        }
    } else {
        SDL_PumpEvents();
    }

    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##dialog", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    draw();
    DialogFrameFacts facts;
    if (frameHook) {
        facts.title = title_;
        DrawingSize(facts.width, facts.height);
        facts.font = ImGui::GetFont()->GetDebugName();
        facts.fontPixels = ImGui::GetFontSize();
        facts.overflows = ImGui::GetScrollMaxX() > 0.0f || ImGui::GetScrollMaxY() > 0.0f;
    }
    ImGui::End();
    ImGui::Render();

    glViewport(0, 0, static_cast<GLsizei>(io.DisplaySize.x), static_cast<GLsizei>(io.DisplaySize.y));
    glClearColor(0.1f, 0.1f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    if (frameHook)
        frameHook(facts);
    SDL_GL_SwapWindow(window_);
    return events;
}

void DialogWindow::DrawingSize(int& width, int& height) const
{
    width = height = 0;
    if (window_ != nullptr)
        SDL_GL_GetDrawableSize(window_, &width, &height);
}

ImTextureID DialogWindow::LoadPicture(const std::string& path, int& width, int& height)
{
    if (window_ == nullptr)
        return nullptr;
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr)
        return nullptr;

    CurrentContexts keep;
    SDL_GL_MakeCurrent(window_, context_);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    width = rgba->w;
    height = rgba->h;
    SDL_FreeSurface(rgba);
    textures_.push_back(texture);
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
}

namespace {
int heldInputFrames = 0;
DialogWindow* modalWindow = nullptr; // the innermost modal dialog's

// The window beneath a modal dialog that ended: the keyboard is its again,
// it missed the releases of the keys the dialog took, and keys typed that the
// dialog did not take are not for it.
void HandKeyboardBack(SDL_Window* beneath)
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    if (ImGui::GetCurrentContext() != nullptr) {
        ImGuiIO& io = ImGui::GetIO();
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    }
    if (beneath != nullptr && (SDL_GetWindowFlags(beneath) & SDL_WINDOW_SHOWN) != 0)
        SDL_SetWindowInputFocus(beneath);
}
} // namespace

void DialogHoldInput(int frames)
{
    heldInputFrames = std::max(heldInputFrames, frames);
}

void DialogResize(int width, int height)
{
    if (modalWindow != nullptr)
        modalWindow->Resize(width, height);
}

int RunModalDialog(const DialogWindowOptions& options, const std::function<int(int frame)>& drawFrame)
{
    SDL_Window* beneath = SDL_GL_GetCurrentWindow();
    DialogWindow window;
    if (!window.Open(options))
        return -1;
    DialogWindow* const outerWindow = std::exchange(modalWindow, &window);
    constexpr int kLayoutFrames = 2;
    int code = 0;
    bool quit = false;
    const int outerHeldFrames = std::exchange(heldInputFrames, kLayoutFrames);
    for (int frame = 0; code == 0; ++frame) {
        const bool takeInput = heldInputFrames == 0;
        if (!takeInput)
            --heldInputFrames;
        const DialogFrameEvents events = window.Frame([&] { code = drawFrame(frame); }, takeInput);
        if (events.quit)
            quit = true;
        // Asked to end from outside: nobody is there to answer the dialog.
        if (code == 0 && (events.closeRequested || events.quit || PlatformEndRequested()))
            code = options.closeCode;
        // Idle until the next event rather than spinning; the timeout keeps
        // the caret blinking.
        if (code == 0 && heldInputFrames == 0 && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
            SDL_WaitEventTimeout(nullptr, 30);
    }
    heldInputFrames = outerHeldFrames;
    modalWindow = outerWindow;
    window.Close();
    HandKeyboardBack(beneath);
    if (quit) {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
    return code;
}

bool DialogEnterPressed()
{
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
           ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

bool DialogEscapePressed()
{
    return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
}

bool DialogListBox(const char* id, const std::vector<std::string>& entries, int& selected, float height)
{
    bool doubleClicked = false;
    const int count = static_cast<int>(entries.size());
    bool moved = false;
    if (!ImGui::IsAnyItemActive() && count > 0) {
        const int before = selected;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow)))
            selected = selected < count - 1 ? selected + 1 : count - 1;
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow)))
            selected = selected > 0 ? selected - 1 : 0;
        moved = selected != before;
    }
    if (ImGui::BeginListBox(id, ImVec2(-FLT_MIN, height))) {
        // The chosen entry is kept in sight: when the list opens with one
        // chosen and when the arrow keys move the choice.
        const bool keepInSight = moved || ImGui::IsWindowAppearing();
        for (int i = 0; i < count; ++i) {
            ImGui::PushID(i);
            if (ImGui::Selectable(entries[static_cast<size_t>(i)].c_str(), selected == i,
                                  ImGuiSelectableFlags_AllowDoubleClick)) {
                selected = i;
                doubleClicked = doubleClicked || ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
            }
            if (keepInSight && selected == i)
                ImGui::SetScrollHereY();
            ImGui::PopID();
        }
        ImGui::EndListBox();
    }
    return doubleClicked;
}
