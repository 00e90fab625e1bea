#include "dialogs.h"

#include "dialog_window.h"
#include "errorlog.h"
#include "field_readers.h"
#include "help_text.h"
#include "progress_window.h"
#include "world_dialogs.h"

#include <imgui_stdlib.h>

#include <string>
#include <vector>

namespace {

constexpr float kButtonWidth = 104.0f;

int RunDialog(const char* title, int width, int height, int closeCode,
              const std::function<int(int frame)>& drawFrame)
{
    DialogWindowOptions options;
    options.title = title;
    options.width = width;
    options.height = height;
    options.closeCode = closeCode;
    const int code = RunModalDialog(options, drawFrame);
    if (code < 0)
        ErrorFatal("Dialog: Couldn't open the dialog window!");
    return code;
}

bool Button(const char* label)
{
    return ImGui::Button(label, ImVec2(kButtonWidth, 0));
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

// OK and the cancel button at the bottom, Enter and Escape as their keys;
// `ok` gives the end code (or kStayOpen), cancel always ends with 2.
int OkCancelRow(const char* cancelLabel, const std::function<int()>& ok)
{
    ImGui::Spacing();
    if (Button("OK") || DialogEnterPressed())
        return ok();
    ImGui::SameLine();
    if (Button(cancelLabel) || DialogEscapePressed())
        return kDialogCancel;
    return kStayOpen;
}

// Save and Update Graphics: a caption, one edit, OK and CANCEL.
int ShowOneEditDialog(const char* title, const char* caption, std::string text, ImGuiInputTextFlags flags,
                      int (*ok)(const std::string& typed))
{
    EditFocus focus;
    return RunDialog(title, 380, 130, kDialogCancel, [&](int) {
        ImGui::TextUnformatted(caption);
        ImGui::SetNextItemWidth(-FLT_MIN);
        focus.BeforeEdit();
        ImGui::InputText("##edit", &text, flags);
        return OkCancelRow("CANCEL", [&] { return focus.AfterOk(ok(text)); });
    });
}

int ShowLoadDialog()
{
    const std::vector<std::string> names = ListWorldFiles(NameFieldText(World_Params().params.DataDirName));
    int selected = -1;
    return RunDialog("Load", 380, 320, kDialogCancel, [&](int) {
        ImGui::TextUnformatted("LOAD YOUR WORLD");
        DialogListBox("##worlds", names, selected, 220);
        return OkCancelRow("CANCEL", [&] { return LoadDialogOk(names, selected, RunWithLoadingWindow); });
    });
}

int ShowNewWorldDialog()
{
    NewWorldForm form;
    FillNewWorldForm(World_Params().params, form);
    constexpr float kLabelWidth = 190.0f;
    const auto nameEdit = [&](const char* label, std::string& text) {
        ImGui::TextUnformatted(label);
        ImGui::SameLine(kLabelWidth);
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::PushID(label);
        ImGui::InputText("##edit", &text);
        ImGui::PopID();
    };
    const auto checkBox = [&](int index) {
        ImGui::Checkbox(kNewWorldChecks[static_cast<size_t>(index)].label, &form.checks[static_cast<size_t>(index)]);
    };
    EditFocus focus;
    return RunDialog("New World", 470, 410, kDialogCancel, [&](int) {
        focus.BeforeEdit();
        nameEdit("World Name:", form.worldName);
        for (int i = 0; i < kNewWorldNumberCount; ++i) {
            const NumberFieldRule& rule = kNewWorldNumbers[static_cast<size_t>(i)];
            ImGui::TextUnformatted(rule.label);
            ImGui::SameLine(kLabelWidth);
            ImGui::SetNextItemWidth(-FLT_MIN);
            ImGui::PushID(rule.control);
            ImGui::InputText("##number", &form.numbers[static_cast<size_t>(i)], ImGuiInputTextFlags_CharsDecimal);
            ImGui::PopID();
        }
        ImGui::Separator();
        for (int i = 0; i < 4; ++i)
            checkBox(i);
        nameEdit("Pond File:", form.pondName);
        checkBox(4);
        checkBox(5);
        ImGui::Separator();
        const int code =
            OkCancelRow("Cancel", [&] { return focus.AfterOk(NewWorldOk(form, RunWithLoadingWindow)); });
        if (code != kStayOpen)
            return code;
        ImGui::SameLine();
        if (Button("Load Defaults"))
            NewWorldLoadDefaults(form);
        ImGui::SameLine();
        if (Button("Save Defaults"))
            NewWorldSaveDefaults(form);
        return kStayOpen;
    });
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
    return RunDialog("Help", 560, 480, kDialogOk, [&](int) {
        ImGui::BeginChild("##help", ImVec2(-FLT_MIN, -40.0f), true);
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size());
        ImGui::PopTextWrapPos();
        ImGui::EndChild();
        ImGui::Spacing();
        return Button("OK") || DialogEnterPressed() ? kDialogOk : kStayOpen;
    });
}

} // namespace

int ShowAboutDialog()
{
    return RunDialog("About", 380, 130, kDialogCancel, [](int) {
        ImGui::TextUnformatted("ZOETROPICa Version 1.0");
        ImGui::Spacing();
        ImGui::TextWrapped("An artificial-life laboratory: animals steered only by small neural "
                           "nets evolve among plants, rocks and trees.");
        ImGui::Spacing();
        if (Button("OK") || DialogEnterPressed())
            return kDialogOk;
        return DialogEscapePressed() ? kDialogCancel : kStayOpen;
    });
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
