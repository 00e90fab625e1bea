/*
 * Keeps a window painted during long work that never returns to an event loop: painting happens
 * inside the work's own progress reports. The constructor opens the window, installs Report as the
 * progress callback and paints once; the destructor puts the former callback back. Windows may
 * nest if the inner one goes first, since each holds the callback it replaced. Reports also carry
 * a request to end the program on to the world being built.
 */
#include "progress_window.h"

#include "dialog_style.h"
#include "display_modes.h"
#include "events.h"
#include "world_actions.h"

#include <algorithm>
#include <cstdio>

namespace {
// Allows about 25 paints a second (1000 / 40), apart from reports that complete a stage.
constexpr uint64_t kPaintIntervalMs = 40;
// Shared by all progress windows and never set back, so the building is asked to stop at most once
// in a program run.
bool buildStopped = false;
} // namespace

bool WorldBuildStopped()
{
    return buildStopped;
}

ProgressWindow::ProgressWindow(ProgressWindowKind kind) : kind_(kind)
{
    const DialogWindowOptions options = kind == ProgressWindowKind::StartUp
                                            ? DialogOptions("Starting... Zoetropica", 480, 320)
                                            : DialogOptions("Loading ...", 460, 120);
    // Without a window the work still runs; it is only not shown.
    if (window_.Open(options) && kind == ProgressWindowKind::StartUp) {
        picture_ = window_.LoadPicture(kStartUpPictureFile, pictureWidth_, pictureHeight_);
        if (picture_ != nullptr) {
            // Used when the desktop's mode cannot be read.
            int displayWidth = 1280, displayHeight = 1024;
            if (const std::optional<DisplayMode> desktop = PlatformDesktopDisplayMode()) {
                displayWidth = desktop->width;
                displayHeight = desktop->height;
            }
            // The picture's own size, or smaller to fit the screen.
            const float scale = std::min({1.0f, 0.9f * displayWidth / pictureWidth_,
                                          0.9f * displayHeight / (pictureHeight_ + 30.0f)});
            // A 1600 x 1200 picture on a 1280 x 1024 screen: the smallest of 1, 0.72 and about
            // 0.75 is 0.72, which gives 1152 x 864 and a window of 1168 x 910.
            pictureWidth_ = static_cast<int>(pictureWidth_ * scale);
            pictureHeight_ = static_cast<int>(pictureHeight_ * scale);
            // Room for the picture, the progress bar and the window's margins.
            window_.Resize(pictureWidth_ + 16, pictureHeight_ + 46);
        }
    }
    // Installed even when no window opened, so a request to end is still noticed. The callback
    // holds `this`, which is valid until the destructor replaces it.
    previous_ = SetWorldBuildProgress(
        [this](const char* stage, int done, int total) { Report(stage, done, total); });
    Paint();
}

ProgressWindow::~ProgressWindow()
{
    SetWorldBuildProgress(std::move(previous_));
    window_.Close();
}

void ProgressWindow::Report(const char* stage, int done, int total)
{
    if (PlatformEndRequested() && !buildStopped) {
        // Set before stopBuilding is called, so a report made during that call does not ask again.
        buildStopped = true;
        ShellWorld().stopBuilding();
    }
    stage_ = stage != nullptr ? stage : "";
    done_ = done;
    total_ = total;
    // A stage's last report is painted however soon it comes; otherwise the bar could stand short
    // of its end until the next report.
    if (PlatformTicksMs() - lastPaintMs_ >= kPaintIntervalMs || done >= total)
        Paint();
}

void ProgressWindow::Paint()
{
    // Taken before drawing, so the interval runs from the start of one paint to the start of the
    // next.
    lastPaintMs_ = PlatformTicksMs();
    window_.Frame(
        [this] {
            const ImVec2 size = ImGui::GetContentRegionAvail();
            if (kind_ == ProgressWindowKind::StartUp) {
                if (picture_ != nullptr) {
                    ImGui::Image(picture_, ImVec2(size.x, size.y - 30));
                } else {
                    const ImVec2 corner = ImGui::GetCursorScreenPos();
                    ImGui::GetWindowDrawList()->AddRectFilledMultiColor(
                        corner, ImVec2(corner.x + size.x, corner.y + size.y - 30), IM_COL32(196, 160, 88, 255),
                        IM_COL32(214, 186, 120, 255), IM_COL32(70, 120, 60, 255), IM_COL32(50, 96, 48, 255));
                    // Set before the text is measured, so the centring uses the size it is drawn
                    // at.
                    ImGui::SetWindowFontScale(3.0f);
                    const char* name = "Zoetropica";
                    const ImVec2 textSize = ImGui::CalcTextSize(name);
                    ImGui::SetCursorScreenPos(ImVec2(corner.x + (size.x - textSize.x) / 2,
                                                     corner.y + (size.y - 30 - textSize.y) / 2));
                    ImGui::TextColored(ImVec4(1, 1, 1, 1), "%s", name);
                    ImGui::SetWindowFontScale(1.0f);
                    // Placing the name moved the cursor; this returns it to the foot of the
                    // coloured area, where the progress bar goes.
                    ImGui::SetCursorScreenPos(ImVec2(corner.x, corner.y + size.y - 30));
                    ImGui::Dummy(ImVec2(0, 0));
                }
            } else {
                ImGui::TextUnformatted("Loading... Please Wait");
                ImGui::Spacing();
                ImGui::TextWrapped("Notice: depending on the size of your world and the speed of your "
                                   "computer, this could take several minutes");
                ImGui::Spacing();
            }
            // Before the first report the total is 0, and the bar stands empty instead of dividing
            // by it. At 3 of 8 the fraction is 0.375 and the text says 37%.
            const float fraction = total_ > 0 ? static_cast<float>(done_) / static_cast<float>(total_) : 0.0f;
            char overlay[160] = "";
            if (!stage_.empty())
                std::snprintf(overlay, sizeof overlay, "%s  %d%%", stage_.c_str(), static_cast<int>(fraction * 100));
            ImGui::ProgressBar(fraction, ImVec2(-FLT_MIN, 0), overlay);
        },
        false);
}

void RunWithLoadingWindow(const std::function<void()>& work)
{
    // Lives until the function is left, so the window closes and the former callback returns even
    // if `work` throws.
    ProgressWindow loading(ProgressWindowKind::Loading);
    work();
}
