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
