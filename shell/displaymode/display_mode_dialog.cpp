#include "display_mode_dialog.h"

#include "dialog_window.h"
#include "display_modes.h"

int DisplayModeOk(const DisplayModeForm& form, bool writeFile, ScreenMode* chosen)
{
    if (form.selected < 0 || form.selected >= static_cast<int>(form.entries.size()))
        return 1;
    const std::string& entry = form.entries[static_cast<size_t>(form.selected)];
    if (chosen != nullptr)
        *chosen = ParseModeEntry(entry);
    if (writeFile)
        WriteSettingsFile(entry); // a file that cannot be written leaves the choice for this run
    return 1;
}

int RunDisplayModeDialog(DisplayModeDialogKind kind, ScreenMode* chosen)
{
    const bool withSaveBox = kind == DisplayModeDialogKind::MainProgram;
    DisplayModeForm form;
    form.entries = DisplayModeEntries(PlatformDisplayModes());
    form.saveSettings = true;

    DialogWindowOptions options;
    options.title = "Choose Full Screen Display Setting";
    options.width = 360;
    options.height = 320;
    return RunModalDialog(options, [&](int) {
        int code = 0;
        ImGui::TextUnformatted("Primary Display Resolution");
        ImGui::Separator();
        ImGui::TextUnformatted("Width, Height, Color Depth");
        const int count = static_cast<int>(form.entries.size());
        if (!ImGui::IsAnyItemActive() && count > 0) {
            // The list takes the arrow keys, as a list box with the focus does.
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_DownArrow)))
                form.selected = form.selected < count - 1 ? form.selected + 1 : count - 1;
            if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_UpArrow)))
                form.selected = form.selected > 0 ? form.selected - 1 : 0;
        }
        if (ImGui::BeginListBox("##modes", ImVec2(-FLT_MIN, 180))) {
            for (int i = 0; i < count; ++i) {
                ImGui::PushID(i);
                if (ImGui::Selectable(form.entries[static_cast<size_t>(i)].c_str(), form.selected == i))
                    form.selected = i;
                ImGui::PopID();
            }
            ImGui::EndListBox();
        }
        if (withSaveBox)
            ImGui::Checkbox("Save Settings", &form.saveSettings);
        if (ImGui::Button("OK", ImVec2(80, 0)) || DialogEnterPressed())
            code = DisplayModeOk(form, !withSaveBox || form.saveSettings, withSaveBox ? chosen : nullptr);
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(80, 0)) || DialogEscapePressed())
            code = 2;
        return code;
    });
}
