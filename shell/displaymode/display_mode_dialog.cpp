/*
 * Runs the modal choice of a full-screen mode. The form is filled once before the dialog opens,
 * and the frame function edits it in place, returning 0 until a button or key ends it; OK hands
 * the form to DisplayModeOk.
 */
#include "display_mode_dialog.h"

#include "dialog_style.h"
#include "dialog_window.h"
#include "display_modes.h"
#include "message_box.h"

int DisplayModeOk(const DisplayModeForm& form, bool writeFile, ScreenMode* chosen)
{
    // Also covers the -1 of an empty list. The end code is still 1, so a caller that reads *chosen
    // after OK must have set it beforehand.
    if (form.selected < 0 || form.selected >= static_cast<int>(form.entries.size()))
        return 1;
    const std::string& entry = form.entries[static_cast<size_t>(form.selected)];
    if (chosen != nullptr)
        *chosen = ParseModeEntry(entry);
    // A file that cannot be written leaves the choice for this run only.
    if (writeFile && !WriteSettingsFile(entry))
        PlatformMessageBox("FILE ACCESS PROBLEM", std::string("Couldn't save the display setting: ") +
                                                      kSettingsFileName +
                                                      " could not be written (is the disk full?).\n"
                                                      "The file is as it was.");
    return 1;
}

int RunDisplayModeDialog(DisplayModeDialogKind kind, ScreenMode* chosen)
{
    const bool withSaveBox = kind == DisplayModeDialogKind::MainProgram;
    DisplayModeForm form;
    form.entries = DisplayModeEntries(PlatformDisplayModes());
    form.selected = InitialModeSelection(form.entries, PlatformDesktopDisplayMode());
    form.saveSettings = true;

    return RunModalDialog(DialogOptions("Choose Full Screen Display Setting", 380, withSaveBox ? 300 : 272), [&](int) {
        ImGui::TextUnformatted("Primary Display Resolution");
        ImGui::Separator();
        ImGui::TextUnformatted("Width, Height, Color Depth");
        DialogListBox("##modes", form.entries, form.selected, ListBoxHeight(8));
        if (withSaveBox)
            ImGui::Checkbox("Save Settings", &form.saveSettings);
        ImGui::Spacing();
        const float width = ButtonRowWidth({"OK", "Cancel"});
        // The main program writes the file only with the box checked and receives the choice. The
        // tool always writes, and any pointer its caller passed is replaced by null.
        if (ImGui::Button("OK", ImVec2(width, 0)) || DialogEnterPressed())
            return DisplayModeOk(form, !withSaveBox || form.saveSettings, withSaveBox ? chosen : nullptr);
        ImGui::SameLine();
        if (ImGui::Button("Cancel", ImVec2(width, 0)) || DialogEscapePressed())
            return 2;
        return 0;
    });
}
