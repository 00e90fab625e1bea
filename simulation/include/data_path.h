#pragma once
#include <filesystem>
#include <string_view>

// Files of the simulation are named data directory + name + extension. The
// name comes from the user or from a file, so it must be a plain file name:
// not empty, no path separator of either kind, no drive colon, not "." or
// "..". Anything else would reach outside the data directory.
bool IsPlainFileName(std::string_view name);

// dataDir / (name + extension), with the host's separator.
std::filesystem::path DataFilePath(std::string_view dataDir, std::string_view name,
                                   std::string_view extension);

// A data directory named by a file: a relative path that stays below the
// working directory (no root, no drive, no ".." part).
bool IsSafeDataDirName(std::string_view name);
