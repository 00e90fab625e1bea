#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line of the headless runner, so scripts and sweeps can rely on
// it:
//   zoetropica-headless [--dir DIR] [--new | --world NAME] [--rounds N]
//                       [--seed S] [--save NAME] [--out DIR] [--quiet]
//                       [--set NAME=VALUE]... [--params FILE]...
//                       [--print-params] [--write-defaults]
//                       [--no-pond | --pond-every N] [--version]
//                       [--checkpoint-every N]
//                       [--genomes-every N] [--import-animals FILE]
//   zoetropica-headless [--dir DIR] (--world NAME | --pond FILE) --export-animals FILE
//   zoetropica-headless --resume DIR [--quiet]

// The exit status of a run that was stopped (a signal) before its rounds
// were done: with a run folder it can be continued with --resume.
inline constexpr int kExitInterrupted = 75;

enum class HeadlessStart { AsProgram, New, Load };

// A change to the parameter defaults: one --set NAME=VALUE, or a --params
// file (applied in the order given).
struct ParamSource {
    bool isFile = false;
    std::string text; // the setting, or the file's path
};

struct HeadlessOptions {
    std::string dir;
    HeadlessStart start = HeadlessStart::AsProgram;
    std::string world;
    std::optional<int64_t> rounds; // none: until interrupted or concluded
    std::optional<uint32_t> seed;  // none: seeded from the clock
    std::string save;
    std::string out; // run folder, "" for none
    std::optional<int64_t> genomesEvery; // with --out: a genome file every N rounds
    std::string importAnimals;           // genome file whose animals join the world
    std::string exportAnimals;           // genome file to write, then stop
    std::string pond;                    // pond file to export from
    std::vector<ParamSource> paramSources;
    bool printParams = false;
    bool writeDefaults = false;
    bool quiet = false;
    bool noPond = false;
    std::optional<int64_t> pondEvery; // an extra pond exchange every N rounds
    bool help = false;
    bool version = false;
    std::optional<int64_t> checkpointEvery; // none: the default, with --out
    std::string resume;                     // the run folder to continue, "" for none
};

// Fills `out` from the arguments; returns an empty string, or the one line
// that says what is wrong. Parameters given with --set (or --params) make a
// new world, as --new does.
std::string ParseHeadlessArgs(int argc, const char* const* argv, HeadlessOptions& out);

// The --help text.
const char* HeadlessUsage();

// "1:02:03": hours, minutes and seconds, for progress lines.
std::string ClockText(double seconds);

// The last line of every run.
std::string FormatSummary(int64_t rounds, double seconds, int64_t animalRounds);
