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
// this run; not kept between runs. A new world from the New World dialog is
// named by its own name again.
struct RememberedFileName {
    std::string currentFileName;
    bool fileNameKnown = false;
    // A round has built the world anew since (an extinction restart, a
    // session's end): the name now belongs to a world that no longer runs.
    bool worldRebuilt = false;
};
RememberedFileName& FileNameMemory();
// What a round did, as far as the remembered name is concerned.
void NoteRoundEvent(RoundEvent event);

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
// OK (or a double click on an entry) loads the selected world (none selected:
// just ends). A file that cannot be loaded takes nothing from the running
// world, which goes on; the reason is shown and written to the error log.
int LoadDialogOk(const std::vector<std::string>& names, int selected, const LongOperation& runLong);

// Save: proposes the remembered name, else the world's own; once a round has
// built the world anew, the first of that name, "name-1", "name-2", ... that
// names no saved world, so that a sample world is not replaced by what grew
// after it died out. OK saves under the typed name and ends, after asking
// whether to replace a world saved under that name (no: the dialog stays
// open); a bad name or a failed save is reported and the dialog stays open.
std::string SaveDialogProposal();
int SaveDialogOk(const std::string& typed);

// Update Graphics: shows GraphicsUpdate; OK sets a value of 1..100000 (above
// 1 the view shows the full-screen map, view_actions.h) and
// ends, anything else gets the range message and the dialog stays open.
std::string UpdateGraphicsProposal();
int UpdateGraphicsOk(const std::string& typed);
