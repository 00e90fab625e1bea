/*
 * Turns a name with backslashes into a host path, finds it on disk whatever its letter case, and
 * reads it whole into memory. ReadDataFile relies on FindFileCaseInsensitive, which converts
 * through HostPath and lists folders only when the exact spelling is absent. No state is kept, so
 * each call looks at the disk again.
 */
#include "data_files.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower takes an unsigned char value or EOF; a negative char passed directly
               // would be undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

fs::path HostPath(std::string_view name)
{
    std::string text(name);
    std::replace(text.begin(), text.end(), '\\', '/');
    return fs::path(text);
}

fs::path FindFileCaseInsensitive(std::string_view name)
{
    const fs::path wanted = HostPath(name);
    std::error_code ec;
    if (wanted.empty())
        return {};
    if (fs::exists(wanted, ec))
        return wanted;

    fs::path found;
    for (const fs::path& part : wanted) {
        const std::string text = part.string();
        if (text.empty())
            continue;
        fs::path candidate = found / part;
        // Roots and dot components are taken as they stand, since a folder listing does not yield
        // them; an exact match also spares the listing.
        if (part == part.root_path() || text == "." || text == ".." || fs::exists(candidate, ec)) {
            found = candidate;
            continue;
        }
        const fs::path folder = found.empty() ? fs::path(".") : found;
        bool matched = false;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (SameIgnoringCase(it->path().filename().string(), text)) {
                found /= it->path().filename();
                matched = true;
                break;
            }
        }
        if (!matched)
            return {};
    }
    return found;
}

bool ReadDataFile(std::string_view name, std::vector<uint8_t>& out, uintmax_t maxBytes)
{
    out.clear();
    const fs::path path = FindFileCaseInsensitive(name);
    std::error_code ec;
    // The search can also return a folder, which this test refuses.
    if (path.empty() || !fs::is_regular_file(path, ec))
        return false;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size > maxBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A short read, as when the file shrank after it was measured, leaves no partial data.
    if (static_cast<uintmax_t>(in.gcount()) != size) {
        out.clear();
        return false;
    }
    return true;
}
