/*
 * Checks file and directory names for separators, colons and parent steps, and joins a directory,
 * name and extension into a path. DataFilePath tests nothing itself, so the name check belongs
 * before it.
 */
#include "data_path.h"

#include <string>

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            return false;
    }
    return true;
}

std::filesystem::path DataFilePath(std::string_view dataDir, std::string_view name,
                                   std::string_view extension)
{
    std::string file(name);
    file += extension;
    return std::filesystem::path(std::string(dataDir)) / file;
}

bool IsSafeDataDirName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\')
        return false;
    size_t start = 0;
    // A trailing separator leaves start equal to the size, which yields one empty, accepted part.
    // "a/../b" is refused at its second part.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == ".." || part.find(':') != std::string_view::npos)
            return false;
        start = end + 1;
    }
    return true;
}
