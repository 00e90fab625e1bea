/*
 * Gathers facts that tie a run to its origin: command line, moment, host and pond file.
 * CommandLineText joins the words that ShellQuote has made fit for a shell. PondAtStart must run
 * before the run first writes its pond, or the digest describes a later state.
 */
#include "provenance.h"

#include "data_path.h"
#include "pond_file.h"
#include "run_folder.h"
#include "sha256.h"

#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>

std::string ShellQuote(std::string_view word)
{
    bool plain = !word.empty();
    for (const char c : word)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::string_view("_./=,+-:@%").find(c) != std::string_view::npos))
            plain = false;
    if (plain)
        return std::string(word);
    // Within single quotes only the quote itself is special, so it is closed, escaped and
    // reopened: it's becomes 'it'\''s'. An empty word becomes ''.
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string CommandLineText(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i)
        line += (i == 0 ? "" : " ") + ShellQuote(argv[i]);
    return line;
}

std::string UtcTimeText(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string HostName()
{
    // The last byte stays zero, because gethostname may leave a truncated name unterminated.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unknown";
    return name;
}

std::optional<PondRecord> PondAtStart(const WorldParams& params, bool noPond)
{
    if (noPond || params.StartNumAnimals == 0 || (params.ImportAnimals != 1 && params.ExportAnimals != 1))
        return std::nullopt;
    const std::filesystem::path path = DataFilePath(params.DataDirName, params.PondName, ".pnd");
    std::error_code error;
    PondRecord pond{std::filesystem::absolute(path, error).string(), std::nullopt};
    std::string bytes;
    // An empty answer means success; a failed read leaves the digest unset.
    if (ReadFileWhole(path, LargestPondFileBytes(), bytes).empty())
        pond.digest = Sha256Hex(bytes);
    return pond;
}
