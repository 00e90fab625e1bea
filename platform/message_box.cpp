#include "message_box.h"

#include "dialog_style.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

MessageBoxHook boxHook;
QuestionHook questionHook;

constexpr float kWrapWidth = 520.0f; // longer lines wrap
constexpr float kLeastWidth = 240.0f;

// The box: the text, wrapped, over a centred row of buttons. Enter presses
// the first button, Escape the last, which is also the answer of a box that
// is closed or ends unanswered. The button's number from 1, or -1 when no
// window can be opened.
int RunBox(const std::string& caption, const std::string& text, std::initializer_list<const char*> buttons)
{
    const std::vector<const char*> labels(buttons);
    const int last = static_cast<int>(labels.size());
    // Keys typed before the box came up were not meant as its answer.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    const DialogWindowOptions options = DialogOptions(caption.empty() ? "Message" : caption.c_str(), 360, 120, last);
    return RunModalDialog(options, [&](int frame) {
        const ImGuiStyle& style = ImGui::GetStyle();
        const float buttonWidth = ButtonRowWidth(buttons);
        const float row = buttonWidth * static_cast<float>(last) + style.ItemSpacing.x * static_cast<float>(last - 1);
        if (frame == 0) {
            // Measured in the window's own font, during the frames that only
            // lay the box out.
            const ImVec2 textSize = ImGui::CalcTextSize(text.c_str(), nullptr, false, kWrapWidth);
            const float width = std::max({textSize.x, row, kLeastWidth}) + 2.0f * style.WindowPadding.x;
            const float height = textSize.y + ImGui::GetFrameHeight() + 3.0f * style.ItemSpacing.y +
                                 2.0f * style.WindowPadding.y;
            DialogResize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
        }
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        ImGui::PopTextWrapPos();
        ImGui::Spacing();
        ImGui::SetCursorPosX((ImGui::GetWindowWidth() - row) / 2.0f);
        int pressed = 0;
        for (int i = 0; i < last; ++i) {
            if (i > 0)
                ImGui::SameLine();
            if (ImGui::Button(labels[static_cast<size_t>(i)], ImVec2(buttonWidth, 0)))
                pressed = i + 1;
        }
        if (pressed == 0 && DialogEnterPressed())
            pressed = 1;
        if (pressed == 0 && DialogEscapePressed())
            pressed = last;
        return pressed;
    });
}

void Tell(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}

} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    boxHook = std::move(hook);
}

void SetQuestionHook(QuestionHook hook)
{
    questionHook = std::move(hook);
}

void PlatformMessageBox(const std::string& caption, const std::string& text)
{
    if (boxHook) {
        boxHook(caption, text);
        return;
    }
    if (RunBox(caption, text, {"OK"}) < 0)
        Tell(caption, text);
}

bool PlatformAskYesNo(const std::string& caption, const std::string& text)
{
    if (questionHook)
        return questionHook(caption, text);
    const int answer = RunBox(caption, text, {"YES", "NO"});
    if (answer < 0)
        Tell(caption, text + " (no display to answer on: no)");
    return answer == 1;
}
