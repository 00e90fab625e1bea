#pragma once
// The models of the catalogue as installed. A file missing from the
// installed tree (or damaged) would otherwise bring a message box naming no
// file for each model it cannot load and another at every frame that draws
// such a model.

#include <string>

// "" when every model file of the catalogue in `folder` (and every texture
// it names) is there and whole, else what is wrong with the first that is not.
std::string InstalledModelsProblem(const std::string& folder);

// Checks the models once per process: a broken installation is named in one
// message box and in ErrorLog.txt, with what to do, and the program ends
// (status 1) before a model is loaded.
void RequireInstalledModels(const std::string& folder);
