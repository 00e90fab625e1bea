#include "dialogs.h"

#include "dialog_style.h"
#include "dialog_window.h"
#include "errorlog.h"
#include "field_readers.h"
#include "help_text.h"
#include "progress_window.h"
#include "view_actions.h"
#include "world_dialogs.h"

#include <imgui_stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

int RunDialog(const char* title, int width, int height, int closeCode,
              const std::function<int(int frame)>& drawFrame)
{
    const int code = RunModalDialog(DialogOptions(title, width, height, closeCode), drawFrame);
    if (code < 0)
        ErrorFatal("Dialog: Couldn't open the dialog window!");
    return code;
}

bool Button(const char* label, float width)
{
    return ImGui::Button(label, ImVec2(width, 0));
}

// Gives the next edit the keyboard when the dialog opens, and again after OK
// was refused (Enter also leaves the edit), so that what the user types next
// corrects the entry. Input waits until the edit has the keyboard.
class EditFocus {
public:
    void BeforeEdit()
    {
        if (wanted_)
            ImGui::SetKeyboardFocusHere();
        wanted_ = false;
    }
    int AfterOk(int code)
    {
        if (code == kStayOpen) {
            wanted_ = true;
            DialogHoldInput(2); // the request is drawn next frame, taken the one after
        }
        return code;
    }

private:
    bool wanted_ = true;
};

// OK and the cancel button at the bottom, `width` wide, Enter and Escape as
// their keys; `ok` gives the end code (or kStayOpen), cancel always ends
// with 2.
int OkCancelRow(const char* cancelLabel, float width, const std::function<int()>& ok)
{
    ImGui::Spacing();
    if (Button("OK", width) || DialogEnterPressed())
        return ok();
    ImGui::SameLine();
    if (Button(cancelLabel, width) || DialogEscapePressed())
        return kDialogCancel;
    return kStayOpen;
}

int OkCancelRow(const char* cancelLabel, const std::function<int()>& ok)
{
    return OkCancelRow(cancelLabel, ButtonRowWidth({"OK", cancelLabel}), ok);
}

// The end of a run: OK, CANCEL, which ends without saving, and the way back
// to the world, which Escape also takes; the three share the row.
int ExitRow(const std::function<int()>& ok)
{
    ImGui::Spacing();
    const float width = (ImGui::GetContentRegionAvail().x - 2.0f * ImGui::GetStyle().ItemSpacing.x) / 3.0f;
    if (Button("OK", width) || DialogEnterPressed())
        return ok();
    ImGui::SameLine();
    if (Button("CANCEL", width))
        return kDialogCancel;
    ImGui::SameLine();
    if (Button("BACK TO WORLD", width) || DialogEscapePressed())
        return kBackToWorld;
    return kStayOpen;
}

// Save and Update Graphics: a caption, one edit, OK and CANCEL; at the end
// of a run (`atExit`) the Save dialog says what its buttons do and offers the
// way back.
int ShowOneEditDialog(const char* title, const char* caption, std::string text, ImGuiInputTextFlags flags,
                      int (*ok)(const std::string& typed), bool atExit = false)
{
    EditFocus focus;
    return RunDialog(title, atExit ? 440 : 380, atExit ? 130 : 100, kDialogCancel, [&](int) {
        ImGui::TextUnformatted(caption);
        ImGui::SetNextItemWidth(-FLT_MIN);
        focus.BeforeEdit();
        ImGui::InputText("##edit", &text, flags);
        const auto okPressed = [&] { return focus.AfterOk(ok(text)); };
        if (!atExit)
            return OkCancelRow("CANCEL", okPressed);
        ImGui::TextUnformatted("OK saves and ends, CANCEL ends without saving.");
        return ExitRow(okPressed);
    });
}

int ShowLoadDialog()
{
    const std::vector<std::string> names = ListWorldFiles(NameFieldText(World_Header().params.DataDirName));
    int selected = -1;
    const int code = RunDialog("Load", 380, 290, kDialogCancel, [&](int) {
        ImGui::TextUnformatted("LOAD YOUR WORLD");
        const bool chosen = DialogListBox("##worlds", names, selected, ListBoxHeight(10));
        return chosen ? kDialogOk : OkCancelRow("CANCEL", [] { return kDialogOk; });
    });
    if (code != kDialogOk)
        return code;
    // The world is read once the dialog is gone and the world shown in its
    // place, so that nothing of the dialog stays on screen around the Loading
    // window and a message.
    ShellView().drawFrame();
    return LoadDialogOk(names, selected, RunWithLoadingWindow);
}

int ShowNewWorldDialog()
{
    NewWorldForm form;
    FillNewWorldForm(World_Header().params, form);
    // The edits start beyond the widest label.
    const auto labelColumn = [] {
        float widest = ImGui::CalcTextSize("World Name:").x;
        for (const NumberFieldRule& rule : kNewWorldNumbers)
            widest = std::max(widest, ImGui::CalcTextSize(rule.label).x);
        return widest + 2.0f * ImGui::GetStyle().ItemSpacing.x;
    };
    const auto labelled = [&](const char* label, int id, auto&& edit) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(label);
        ImGui::SameLine(labelColumn());
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::PushID(id);
        edit();
        ImGui::PopID();
    };
    // Two check boxes a row, in their order.
    const auto checkBoxes = [&](int first, int count) {
        const float column = ImGui::GetContentRegionAvail().x / 2.0f;
        for (int i = first; i < first + count; ++i) {
            if ((i - first) % 2 == 1)
                ImGui::SameLine(column);
            ImGui::Checkbox(kNewWorldChecks[static_cast<size_t>(i)].label, &form.checks[static_cast<size_t>(i)]);
        }
    };
    EditFocus focus;
    return RunDialog("New World", 500, 392, kDialogCancel, [&](int) {
        focus.BeforeEdit();
        labelled("World Name:", 1014, [&] { ImGui::InputText("##edit", &form.worldName); });
        for (int i = 0; i < kNewWorldNumberCount; ++i) {
            const NumberFieldRule& rule = kNewWorldNumbers[static_cast<size_t>(i)];
            labelled(rule.label, rule.control, [&] {
                ImGui::InputText("##number", &form.numbers[static_cast<size_t>(i)], ImGuiInputTextFlags_CharsDecimal);
            });
        }
        ImGui::Separator();
        checkBoxes(0, 4);
        labelled("Pond File:", 1025, [&] { ImGui::InputText("##edit", &form.pondName); });
        checkBoxes(4, 2);
        ImGui::Separator();
        const float width = ButtonRowWidth({"OK", "Cancel", "Load Defaults", "Save Defaults"});
        const int code =
            OkCancelRow("Cancel", width, [&] { return focus.AfterOk(NewWorldOk(form, RunWithLoadingWindow)); });
        if (code != kStayOpen)
            return code;
        ImGui::SameLine();
        if (Button("Load Defaults", width))
            NewWorldLoadDefaults(form);
        ImGui::SameLine();
        if (Button("Save Defaults", width))
            NewWorldSaveDefaults(form);
        return kStayOpen;
    });
}

// The keys and the mouse, a row each.
void HelpKeysTable()
{
    ImGui::TextUnformatted("KEYS AND MOUSE");
    if (!ImGui::BeginTable("##keys", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV))
        return;
    ImGui::TableSetupColumn("##input", ImGuiTableColumnFlags_WidthFixed, ImGui::GetContentRegionAvail().x * 0.38f);
    ImGui::TableSetupColumn("##action", ImGuiTableColumnFlags_WidthStretch);
    for (const std::span<const HelpKey> keys : {HelpKeys(), WatcherKeys()})
        for (const HelpKey& key : keys) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextWrapped("%s", key.input);
            ImGui::TableNextColumn();
            ImGui::TextWrapped("%s", key.action);
        }
    ImGui::EndTable();
}

int ShowHelpDialog()
{
    // Shown read-only and wrapped to the window; the carriage returns of the
    // text's line breaks are not drawn.
    std::string text;
    for (const char c : HelpText()) {
        if (c != '\r')
            text += c;
    }
    // Escape does not close the Help dialog; only OK (and the window's own
    // close button) does.
    return RunDialog("Help", 600, 560, kDialogOk, [&](int) {
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGui::BeginChild("##help", ImVec2(-FLT_MIN, -(ImGui::GetFrameHeight() + 2.0f * style.ItemSpacing.y)), true);
        HelpKeysTable();
        ImGui::Separator();
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        ImGui::PopTextWrapPos();
        ImGui::EndChild();
        ImGui::Spacing();
        const float width = ButtonRowWidth({"OK", "ABOUT"});
        if (Button("OK", width) || DialogEnterPressed())
            return kDialogOk;
        ImGui::SameLine();
        if (Button("ABOUT", width))
            ShowAboutDialog();
        return kStayOpen;
    });
}

} // namespace

int ShowAboutDialog()
{
    return RunDialog("About", 420, 140, kDialogCancel, [](int) {
        ImGui::TextUnformatted("ZOETROPICa Version 1.0");
        ImGui::Spacing();
        ImGui::TextWrapped("An artificial-life laboratory: animals steered only by small neural "
                           "nets evolve among plants, rocks and trees.");
        ImGui::Spacing();
        if (Button("OK", ButtonRowWidth({"OK"})) || DialogEnterPressed())
            return kDialogOk;
        return DialogEscapePressed() ? kDialogCancel : kStayOpen;
    });
}

int ShowExitDialog()
{
    return ShowOneEditDialog("Save", "SAVE YOUR WORLD", SaveDialogProposal(), 0, SaveDialogOk, true);
}

int ShowDialog(int type)
{
    switch (type) {
    case kSaveDialog:
        return ShowOneEditDialog("Save", "SAVE YOUR WORLD", SaveDialogProposal(), 0, SaveDialogOk);
    case kUpdateGraphicsDialog:
        return ShowOneEditDialog("Update Graphics", "Update Graphics:", UpdateGraphicsProposal(),
                                 ImGuiInputTextFlags_CharsDecimal, UpdateGraphicsOk);
    case kLoadDialog:
        return ShowLoadDialog();
    case kNewWorldDialog:
        return ShowNewWorldDialog();
    case kHelpDialog:
        return ShowHelpDialog();
    default:
        ErrorFatal("Dialog: Unsupported DialogType");
    }
}
