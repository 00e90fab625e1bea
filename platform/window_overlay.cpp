/*
 * Draws ImGui windows into a back buffer that already holds a picture, and can read that buffer
 * back as an image. Open builds a separate ImGui context with its SDL2 and OpenGL2 backends, Draw
 * runs one whole ImGui frame on it, and Close takes it down. ImGui's current context is global, so
 * a local guard restores the caller's after each switch.
 */
#include "window_overlay.h"

#include "window.h"

#include <GL/gl.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_sdl.h>

#include <cstring>

namespace {

// Puts the ImGui context current before back.
class ImGuiContextKept {
public:
    ImGuiContextKept() : kept_(ImGui::GetCurrentContext()) {}
    ~ImGuiContextKept() { ImGui::SetCurrentContext(kept_); }
    ImGuiContextKept(const ImGuiContextKept&) = delete;
    ImGuiContextKept& operator=(const ImGuiContextKept&) = delete;

private:
    ImGuiContext* kept_;
};

} // namespace

WindowOverlay::~WindowOverlay()
{
    Close();
}

void WindowOverlay::Open(const PlatformWindow& window)
{
    // Opening again replaces the earlier context instead of leaking it.
    Close();
    ImGuiContextKept kept;
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // nothing is written into the working directory
    io.LogFilename = nullptr;
    io.FontGlobalScale = 1.25f;
    ImGui::StyleColorsDark();
    // Opaque windows and plain lines: software OpenGL pays for every
    // blended pixel and every thin triangle of a smoothed line.
    ImGui::GetStyle().AntiAliasedLines = false;
    ImGui::GetStyle().AntiAliasedFill = false;
    ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w = 1.0f;
    ImGui_ImplSDL2_InitForOpenGL(window.window, window.context);
    ImGui_ImplOpenGL2_Init();
}

void WindowOverlay::Close()
{
    if (imgui_ == nullptr)
        return;
    ImGuiContextKept kept;
    ImGui::SetCurrentContext(imgui_);
    // The backend shutdowns work on the current ImGui context, so they come before it is
    // destroyed.
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(imgui_);
    imgui_ = nullptr;
}

void WindowOverlay::Draw(const std::function<void()>& draw)
{
    if (imgui_ == nullptr)
        return;
    ImGuiContextKept kept;
    ImGui::SetCurrentContext(imgui_);
    // The backends go first because ImGui::NewFrame uses the display size and time step they set.
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    draw();
    ImGui::Render();
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

std::vector<uint8_t> ReadBackBufferRgb(int width, int height)
{
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Rows must be packed without padding: at OpenGL's default alignment of 4, a width of 5 would
    // take 16 bytes a row instead of 15 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // OpenGL delivers the bottom row first; for a height of 3, rows 0, 1, 2 are copied from rows
    // 2, 1, 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    return topDown;
}
