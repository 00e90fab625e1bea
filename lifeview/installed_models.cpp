/*
 * Checks the model files named by the catalogue and stops the program at the first one that is
 * missing or damaged.
 */
#include "installed_models.h"

#include "errorlog.h"
#include "gl3d_va_object.h"
#include "message_box.h"
#include "model_catalogue.h"

std::string InstalledModelsProblem(const std::string& folder)
{
    for (int slot = 0; slot < kCatalogueSize; ++slot) {
        for (const CataloguePart& part : CatalogueEntryFor(slot).parts) {
            for (const std::string& file : part.levels) {
                // The names are joined directly, so the folder must end in a separator. An empty
                // name means the part has no such level and is passed over.
                const std::string problem = file.empty() ? "" : ModelFileProblem((folder + file).c_str());
                if (!problem.empty())
                    return problem;
            }
        }
    }
    return {};
}

void RequireInstalledModels(const std::string& folder)
{
    static bool checked = false;
    if (checked)
        return;
    const std::string problem = InstalledModelsProblem(folder);
    if (!problem.empty()) {
        const std::string text = "The installed file " + problem +
                                 ".\nZoetropica cannot show its world without it: reinstall it "
                                 "(make run builds and installs the whole tree again).";
        PlatformMessageBox("Zoetropica: the installation is incomplete", text);
        ErrorFatal(("Life view: " + text).c_str());
    }
    // Later calls return at once, whatever folder they name.
    checked = true;
}
