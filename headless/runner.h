#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The command line of the headless runner, so scripts and sweeps can rely on
// it:
//   zoetropica-headless [--dir DIR] [--new | --world NAME] [--rounds N]
//                       [--seed S] [--save NAME] [--quiet]

enum class HeadlessStart { AsProgram, New, Load };

struct HeadlessOptions {
    std::string dir;
    HeadlessStart start = HeadlessStart::AsProgram;
    std::string world;
    std::optional<int64_t> rounds; // none: until interrupted or concluded
    std::optional<uint32_t> seed;  // none: seeded from the clock
    std::string save;
    bool quiet = false;
    bool help = false;
};

// Fills `out` from the arguments; returns an empty string, or the one line
// that says what is wrong.
std::string ParseHeadlessArgs(int argc, const char* const* argv, HeadlessOptions& out);

// The --help text.
const char* HeadlessUsage();

// The last line of every run.
std::string FormatSummary(int64_t rounds, double seconds, int64_t animalRounds);
