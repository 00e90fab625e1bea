#pragma once
// Finding and reading the engine's data files (models, textures, fonts).
// Names are matched without regard to letter case, component by component, so
// "ALifeScene\Textures\Tree.BMP" finds "ALifeScene/textures/tree.bmp". A
// backslash in a name is taken as the directory separator.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

// The name with backslashes turned into the host's separator.
std::filesystem::path HostPath(std::string_view name);

// The existing file (or folder) the name designates, found without regard to
// letter case; an empty path when there is none.
std::filesystem::path FindFileCaseInsensitive(std::string_view name);

// Whole contents of a data file found as above. False when it is missing,
// unreadable or larger than maxBytes.
bool ReadDataFile(std::string_view name, std::vector<uint8_t>& out,
                  uintmax_t maxBytes = uintmax_t{1} << 30);
