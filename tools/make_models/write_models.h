#pragma once
#include <filesystem>
#include <string>

// Writes "ALifeScene" under root: every model file, the registry "IDs.cfg"
// and the textures in "ALifeScene/textures". False with the reason when a
// file cannot be written.
bool WriteModelTree(const std::filesystem::path& root, std::string* error);
