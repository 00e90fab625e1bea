#pragma once
#include <filesystem>
#include <string>

// The scene configuration "Init.txt" as shipped (lines ended by CR LF).
std::string SceneConfiguration();

// The help page of the "Help" folder (HTML).
std::string HelpPage();

// The swaying plants' vertex program "cg_grass.cg" (shading-language source).
std::string GrassVertexProgram();

// Writes "cg_grass.cg", "Help/index.html" and "Init.txt" into the installed tree.
bool WriteTexts(const std::filesystem::path& root, std::string* error);
