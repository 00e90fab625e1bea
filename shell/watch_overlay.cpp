/*
 * Draws the watcher's windows over each rendered frame, then passes that frame to the screenshot
 * and recording code. One file-wide state holds the window, the overlay and the measured rates;
 * opening fills it, closing drops the overlay and the window, and drawing does nothing while there
 * is no overlay. The requests come from the watch state the key commands write, and are cleared
 * here as they are taken.
 */
#include "watch_overlay.h"

#include "creature_panel.h"
#include "events.h"
#include "frame_files.h"
#include "help_text.h"
#include "main_loop.h"
#include "recording.h"
#include "watch_keys.h"
#include "window.h"
#include "window_overlay.h"
#include "world.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct OverlayState {
    const PlatformWindow* window = nullptr;
    std::unique_ptr<WindowOverlay> overlay;
    // The rates, over about half a second.
    uint64_t sinceMs = 0;
    int64_t roundsThen = 0;
    int frames = 0;
    double roundsPerSecond = 0;
    double framesPerSecond = 0;
} shown;

void MeasureRates()
{
    const uint64_t now = PlatformTicksMs();
    shown.frames += 1;
    // Rates are renewed once at least 500 ms have passed, which also keeps the divisor below from
    // being zero. For example, 30 frames and 300 rounds in 600 ms give 50 frames and 500 rounds
    // per second.
    if (now - shown.sinceMs < 500)
        return;
    const double seconds = static_cast<double>(now - shown.sinceMs) / 1000.0;
    shown.roundsPerSecond = static_cast<double>(Watch().roundsRun - shown.roundsThen) / seconds;
    shown.framesPerSecond = shown.frames / seconds;
    shown.sinceMs = now;
    shown.roundsThen = Watch().roundsRun;
    shown.frames = 0;
}

constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                          ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                          ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize;

void DrawFigures(const ImVec2& screen)
{
    const WatchState& watch = Watch();
    const bool paused = Shell().worldPaused;
    // A pause brings up this window even with the figures off, so that a still world is explained.
    if (!watch.figuresShown && !paused)
        return;
    ImGui::SetNextWindowPos(ImVec2(8, screen.y * 0.09f));
    ImGui::Begin("Speed", nullptr, kFixedWindow | ImGuiWindowFlags_NoTitleBar);
    if (paused)
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.2f, 1.0f), "Paused (Space resumes)");
    if (watch.figuresShown) {
        ImGui::Text("Speed: %d rounds per frame (+ and -)", RoundsPerFrame(watch));
        // The measured rate lags by the length of its span, so a paused world is given 0 at once.
        ImGui::Text("Rounds per second: %.0f", paused ? 0.0 : shown.roundsPerSecond);
        ImGui::Text("Frames per second: %.1f", shown.framesPerSecond);
        // A count of 0 still shows the line; a negative one hides it.
        if (const int64_t frames = FramesRecorded(); frames >= 0)
            ImGui::Text("Recording: %lld frames (F11 stops)", static_cast<long long>(frames));
    }
    ImGui::End();
}

void DrawKeys(const ImVec2& screen)
{
    if (!Watch().keysShown)
        return;
    static constexpr HelpKey kCameraKeys[] = {
        {"Arrow keys", "forward, back, turn (forward and back stop following)"},
        {"A, Q", "down and up along the line of sight"},
    };
    static constexpr HelpKey kEndKey[] = {{"Escape", "end (the Save dialog is offered)"}};
    // The pivot of one half each way centres the window on the point, whatever size its contents
    // give it.
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("Keys (F1 hides)", nullptr, kFixedWindow);
    if (ImGui::BeginTable("keys", 2)) {
        for (const std::span<const HelpKey> keys :
             {std::span<const HelpKey>(kCameraKeys), WatcherKeys(), std::span<const HelpKey>(kEndKey)})
            for (const HelpKey& key : keys) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(key.input);
                ImGui::TableNextColumn();
                ImGui::TextUnformatted(key.action);
            }
        ImGui::EndTable();
    }
    ImGui::End();
}

void WriteScreenshot(int width, int height)
{
    const WorldInfo info = World_Info();
    const fs::path path = ScreenshotPath(World_Header().params.WorldName, info.timestep, FileTimeText());
    std::error_code error;
    // An error here is not reported by itself; the message printed below depends on what
    // WriteRgbPng returns.
    fs::create_directories(path.parent_path(), error);
    const std::string problem = WriteRgbPng(path, width, height, ReadBackBufferRgb(width, height));
    if (!problem.empty())
        std::fprintf(stderr, "Zoetropica: the screenshot failed: %s\n", problem.c_str());
    else
        std::fprintf(stderr, "Zoetropica: screenshot %s\n", path.string().c_str());
}

} // namespace

fs::path ScreenshotPath(const std::string& world, int32_t round, const std::string& time)
{
    return FreeFramePath(kScreenshotFolder, FrameFileStem(world, round, time), ".png");
}

void OpenWatchOverlay(const PlatformWindow& window)
{
    // Only the address is kept, so the window must outlive the overlay until CloseWatchOverlay.
    shown.window = &window;
    shown.overlay = std::make_unique<WindowOverlay>();
    shown.overlay->Open(window);
    // The first span starts now; left at 0 it would reach back to the tick clock's origin and
    // could make the first rates far too low.
    shown.sinceMs = PlatformTicksMs();
}

void CloseWatchOverlay()
{
    FinishRecording();
    shown.overlay.reset();
    shown.window = nullptr;
}

void DrawWatchOverlay()
{
    if (!shown.overlay)
        return;
    MeasureRates();
    int width = 0, height = 0;
    PlatformWindowSize(*shown.window, width, height);
    const ImVec2 screen(static_cast<float>(width), static_cast<float>(height));
    const WatchState& watch = Watch();
    shown.overlay->Draw([&] {
        DrawFigures(screen);
        if (watch.creaturePanelShown)
            DrawCreaturePanel(screen.x, screen.y);
        DrawKeys(screen);
    });
    // This comes after the overlay's Draw, as the picture is read from the back buffer.
    if (watch.screenshotAsked) {
        // Cleared before writing, so one press makes one attempt even if the write fails.
        Watch().screenshotAsked = false;
        WriteScreenshot(width, height);
    }
    // Called for each frame drawn, not just on a request, so that a running recording gets its
    // frames. The exchange passes the start-or-stop request on once and clears it.
    RecordTheFrame(std::exchange(Watch().recordingAsked, false), width, height);
}
