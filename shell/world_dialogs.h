#pragma once
#include "new_world_form.h"

#include <functional>
#include <string>
#include <vector>

// What the world dialogs do when their buttons are pressed, apart from any
// window: the dialogs of dialogs.h draw the controls and call these. Each
// button answers with the dialog's end code, or kStayOpen.

constexpr int kStayOpen = 0;
constexpr int kDialogOk = 1;
constexpr int kDialogCancel = 2;

// Runs a long world operation (building, loading) with the Loading window up;
// without a window, simply runs it.
using LongOperation = std::function<void(const std::function<void()>& work)>;
void RunDirectly(const std::function<void()>& work);

// The name under which the world was last loaded or saved through a dialog in
// this run; not kept between runs.
struct RememberedFileName {
    std::string currentFileName;
    bool fileNameKnown = false;
};
RememberedFileName& FileNameMemory();

// New World: "Load Defaults" fills the form from the parameter defaults file;
// "Save Defaults" writes the current world's parameters with the form read
// over them, when every field is valid; OK builds a new world from the same
// when every field is valid and ends the dialog, else it stays open.
void NewWorldLoadDefaults(NewWorldForm& form);
void NewWorldSaveDefaults(const NewWorldForm& form);
int NewWorldOk(const NewWorldForm& form, const LongOperation& runLong);

// Load: the world files of the data directory ("<name>.lif"), listed by name
// without the extension, in the order a sorted list box shows them; empty
// when the directory has none or does not exist.
std::vector<std::string> ListWorldFiles(const std::string& dataDir);
// OK loads the selected world (none selected: just ends). A world that cannot
// be loaded is reported and, as no world is left, a new one is made from the
// defaults so the program can go on.
int LoadDialogOk(const std::vector<std::string>& names, int selected, const LongOperation& runLong);

// Save: proposes the remembered name, else the world's own; OK saves under
// the typed name and ends, or reports a bad name or a failed save and stays
// open.
std::string SaveDialogProposal();
int SaveDialogOk(const std::string& typed);

// Update Graphics: shows GraphicsUpdate; OK sets a value of 1..100000 (above
// 1 the view shows the full-screen map, view_actions.h) and
// ends, anything else gets the range message and the dialog stays open.
std::string UpdateGraphicsProposal();
int UpdateGraphicsOk(const std::string& typed);
