/*
 * Reads a file in chunks until nothing more comes, and replaces one by filling a sibling file and
 * renaming it.
 */
#include "safe_file.h"

#include <cstdio>
#include <string>
#include <system_error>

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // Tells a read error from the end of the file; on failure the bytes read so far stay in the
    // vector.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

bool WriteFileReplacing(const std::filesystem::path& path, const uint8_t* bytes, size_t size)
{
    std::filesystem::path temporary = path;
    temporary += ".saving";
    std::FILE* file = std::fopen(temporary.string().c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes, 1, size, file) == size;
    // The call stands before "&& ok" so that flush and close run even after a failed write.
    ok = (std::fflush(file) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, path, error);
    if (!ok || error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
