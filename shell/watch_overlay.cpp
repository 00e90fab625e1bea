#include "watch_overlay.h"

#include "creature_panel.h"
#include "events.h"
#include "help_text.h"
#include "main_loop.h"
#include "watch_keys.h"
#include "window.h"
#include "window_overlay.h"
#include "world.h"

#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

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
    if (!watch.figuresShown && !paused)
        return;
    ImGui::SetNextWindowPos(ImVec2(8, screen.y * 0.09f));
    ImGui::Begin("Speed", nullptr, kFixedWindow | ImGuiWindowFlags_NoTitleBar);
    if (paused)
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.2f, 1.0f), "Paused (Space resumes)");
    if (watch.figuresShown) {
        ImGui::Text("Speed: %d rounds per frame (+ and -)", RoundsPerFrame(watch));
        ImGui::Text("Rounds per second: %.0f", paused ? 0.0 : shown.roundsPerSecond);
        ImGui::Text("Frames per second: %.1f", shown.framesPerSecond);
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

std::string TimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

void WriteScreenshot(int width, int height)
{
    const WorldInfo info = World_Info();
    const fs::path path = ScreenshotPath(World_Header().params.WorldName, info.timestep, TimeText());
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const std::vector<uint8_t> pixels = ReadBackBufferRgb(width, height);
    if (stbi_write_png(path.string().c_str(), width, height, 3, pixels.data(), width * 3) == 0)
        std::fprintf(stderr, "Zoetropica: could not write the screenshot %s\n", path.string().c_str());
    else
        std::fprintf(stderr, "Zoetropica: screenshot %s\n", path.string().c_str());
}

} // namespace

fs::path ScreenshotPath(const std::string& world, int32_t round, const std::string& time)
{
    const std::string stem = world + "-round" + std::to_string(round) + "-" + time;
    fs::path path = fs::path(kScreenshotFolder) / (stem + ".png");
    std::error_code error;
    for (int n = 2; fs::exists(path, error); ++n)
        path = fs::path(kScreenshotFolder) / (stem + "-" + std::to_string(n) + ".png");
    return path;
}

void OpenWatchOverlay(const PlatformWindow& window)
{
    shown.window = &window;
    shown.overlay = std::make_unique<WindowOverlay>();
    shown.overlay->Open(window);
    shown.sinceMs = PlatformTicksMs();
}

void CloseWatchOverlay()
{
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
    if (watch.screenshotAsked) {
        Watch().screenshotAsked = false;
        WriteScreenshot(width, height);
    }
}
