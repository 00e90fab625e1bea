#pragma once
#include <filesystem>
#include <string>

// The scene configuration "Init.txt" as shipped (lines ended by CR LF).
std::string SceneConfiguration();

// The help page of the "Help" folder (HTML).
std::string HelpPage();

// Writes "Init.txt" and "Help/index.html" into the installed tree.
bool WriteTexts(const std::filesystem::path& root, std::string* error);
