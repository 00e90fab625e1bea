#pragma once
#include <imgui.h>

#include <cstdint>
#include <functional>
#include <vector>

struct PlatformWindow;

// Dear ImGui windows drawn over a frame of a window that draws itself (the
// main window's 3D view): a Dear ImGui context of their own on that window's
// OpenGL context. They take no input: keys and clicks stay the program's.
class WindowOverlay {
public:
    WindowOverlay() = default;
    ~WindowOverlay();
    WindowOverlay(const WindowOverlay&) = delete;
    WindowOverlay& operator=(const WindowOverlay&) = delete;

    // Made on `window`, whose context must be current.
    void Open(const PlatformWindow& window);
    void Close();
    bool IsOpen() const { return imgui_ != nullptr; }

    // Draws the ImGui windows of `draw` over what the back buffer holds
    // (before the buffers are swapped); the other ImGui context, if any,
    // stays current.
    void Draw(const std::function<void()>& draw);

private:
    ImGuiContext* imgui_ = nullptr;
};

// The back buffer's pixels, `width` x `height` from the bottom-left corner,
// as RGB rows from the top.
std::vector<uint8_t> ReadBackBufferRgb(int width, int height);
