#pragma once
#include "world_params.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Where a run came from, for its record (summary.json): the command line,
// the host, the times, and the digests of what it read besides its seed.

// One shell word that stands for `word` (quoted only when it must be).
std::string ShellQuote(std::string_view word);
// The arguments as one line a shell would split back into them.
std::string CommandLineText(int argc, const char* const* argv);

// "2026-03-01T12:00:05Z": a moment in UTC, to the second (ISO 8601).
std::string UtcTimeText(std::chrono::system_clock::time_point when);

// This machine's host name ("unknown" when it has none).
std::string HostName();

// The pond a run reads and writes, as it was when the run began.
struct PondRecord {
    std::string path;                 // absolute
    std::optional<std::string> digest; // SHA-256 of the file; none while there is no file
};
// The pond of a world with `params`, or none when the run exchanges nothing
// with it: told to use no pond, no animals to start with (no exchange ever
// happens), or neither import nor export on.
std::optional<PondRecord> PondAtStart(const WorldParams& params, bool noPond);
