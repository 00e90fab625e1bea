/*
 * Carries out what the dialogs for new worlds, loading, saving and the graphics period ask, and
 * tells each whether to close or stay open. The remembered file name links them: loading and
 * saving set it, a new world clears it, and a restart of the world marks it as rebuilt. The
 * proposal for the next save is made from that memory.
 */
#include "world_dialogs.h"

#include "param_table.h"

#include "data_path.h"
#include "errorlog.h"
#include "field_readers.h"
#include "message_box.h"
#include "view_actions.h"
#include "world_actions.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

void RunDirectly(const std::function<void()>& work)
{
    work();
}

RememberedFileName& FileNameMemory()
{
    static RememberedFileName memory;
    return memory;
}

void NoteRoundEvent(RoundEvent event)
{
    if (event == RoundEvent::ExtinctionRestart || event == RoundEvent::SessionEnded)
        FileNameMemory().worldRebuilt = true;
}

namespace {

bool WorldFileExists(const std::string& name)
{
    std::error_code error;
    // With an error code given, a path that cannot be examined counts as not existing instead of
    // throwing.
    return std::filesystem::exists(
        DataFilePath(NameFieldText(World_Header().params.DataDirName), name, ".lif"), error);
}

} // namespace

void NewWorldLoadDefaults(NewWorldForm& form)
{
    WorldParams scratch;
    World_LoadDefaults(scratch);
    FillNewWorldForm(scratch, form);
}

void NewWorldSaveDefaults(const NewWorldForm& form)
{
    // Starting from the running world's parameters, whatever the form does not set keeps its
    // present value.
    WorldParams scratch = World_Header().params;
    if (ReadNewWorldForm(form, scratch))
        World_SaveDefaults(scratch);
}

int NewWorldOk(const NewWorldForm& form, const LongOperation& runLong)
{
    WorldParams scratch = World_Header().params;
    if (!ReadNewWorldForm(form, scratch))
        return kStayOpen;
    // The work refers to the local scratch, so runLong must have finished it before returning.
    runLong([&] { ShellWorld().newWorld(&scratch); });
    FileNameMemory() = {};
    return kDialogOk;
}

std::vector<std::string> ListWorldFiles(const std::string& dataDir)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder ends the loop through the error code, and the names gathered
    // so far are returned.
    for (std::filesystem::directory_iterator it(dataDir, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::string file = it->path().filename().string();
        // Exactly ".lif": the world is opened as name + ".lif" again.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".lif") == 0)
            names.push_back(file.substr(0, file.size() - 4));
    }
    // A sorted list box orders without regard to letter case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int folded = strcasecmp(a.c_str(), b.c_str());
        // Names equal but for case fall back to plain comparison, so "Ant" comes before "ant" and
        // the order is fixed.
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

int LoadDialogOk(const std::vector<std::string>& names, int selected, const LongOperation& runLong)
{
    // With nothing selected the dialog closes and the running world stays.
    if (selected < 0 || selected >= static_cast<int>(names.size()))
        return kDialogOk;
    const std::string& name = names[static_cast<size_t>(selected)];
    bool loaded = false;
    // The result is read right after this call, so here too runLong has to wait for the work.
    runLong([&] { loaded = ShellWorld().load(name.c_str()); });
    if (loaded) {
        // The whole memory is replaced, so a rebuilt mark from the earlier world does not carry
        // over.
        FileNameMemory() = {name, true};
        return kDialogOk;
    }
    // The refused file took nothing from the running world, which goes on;
    // the reason (such as a world too large for this machine) follows.
    const std::string problem = ShellWorld().loadProblem();
    ErrorLogged(("Dialog: Couldn't load the world \"" + name + "\"" + (problem.empty() ? "" : ": " + problem))
                    .c_str());
    // The message stands over the world, not over what the Loading window
    // leaves on screen.
    ShellView().drawFrame();
    PlatformMessageBox("FILE ACCESS PROBLEM",
                       problem.empty() ? "Couldn't load file." : "Couldn't load file.\n" + problem);
    return kDialogOk;
}

std::string SaveDialogProposal()
{
    const RememberedFileName& memory = FileNameMemory();
    const std::string name = memory.fileNameKnown ? memory.currentFileName
                                                  : NameFieldText(World_Header().params.WorldName);
    // A changed name is needed only when the world was rebuilt and a file of that name exists, so
    // the earlier world's file is not proposed for replacement.
    if (!memory.worldRebuilt || !WorldFileExists(name))
        return name;
    for (int n = 1;; ++n) {
        const std::string suffix = "-" + std::to_string(n);
        // The name is cut to make room for the suffix, keeping the whole within kMaxNameLength. If
        // "Eden" and "Eden-1" exist, "Eden-2" is proposed.
        const std::string free = name.substr(0, kMaxNameLength - suffix.size()) + suffix;
        if (!WorldFileExists(free))
            return free;
    }
}

int SaveDialogOk(const std::string& typed)
{
    std::string name;
    if (!ReadNameField(typed, name, "World Name"))
        return kStayOpen;
    // The question is put only when the file exists; a no leaves the dialog open for another name.
    if (WorldFileExists(name) && !PlatformAskYesNo("REPLACE WORLD", "A world named \"" + name +
                                                                        "\" is already saved.\nReplace it with this one?"))
        return kStayOpen;
    if (!ShellWorld().save(name.c_str())) {
        PlatformMessageBox("FILE ACCESS PROBLEM", "Couldn't save file.");
        return kStayOpen;
    }
    FileNameMemory() = {name, true};
    return kDialogOk;
}

std::string UpdateGraphicsProposal()
{
    return std::to_string(World_Header().params.GraphicsUpdate);
}

int UpdateGraphicsOk(const std::string& typed)
{
    int32_t value = 0;
    // The limits come from the parameter table, so the dialog keeps no copy of them.
    const ParamField& range = WholeParamField(&WorldParams::GraphicsUpdate);
    if (!ReadBoundedField(typed, value, static_cast<int32_t>(range.min), static_cast<int32_t>(range.max),
                          "Graphics Frame Update"))
        return kStayOpen;
    SetGraphicsUpdate(value);
    return kDialogOk;
}
