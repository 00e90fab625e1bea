#pragma once
#include <filesystem>
#include <string>

struct PlatformWindow;

// What the watcher's keys show over the main window's frame (watch_keys.h):
// the pause and the speed with the rates of rounds and frames (F2), the keys
// (F1), the live graph (G) and the creature panel (I),
// drawn as Dear ImGui windows between the view's frame and the swap; and the
// frame as it is then, written as a PNG when F12 asked for it and recorded
// while F11's recording runs (recording.h).

// Once the main window and its view exist; and when they go.
void OpenWatchOverlay(const PlatformWindow& window);
void CloseWatchOverlay();

// Over the frame just rendered, before the buffers are swapped.
void DrawWatchOverlay();

// Where F12 writes: "Screenshots" in the working folder (the installed tree,
// where the program's data lies), a file named after the world, its round
// and the time, such as "DefaultWorld-round12000-20260301-120005.png"; a
// second shot of the same second gets "-2", and so on.
inline constexpr const char* kScreenshotFolder = "Screenshots";
std::filesystem::path ScreenshotPath(const std::string& world, int32_t round, const std::string& time);
