/*
 * Turns the runner's command line into a HeadlessOptions and formats the text it prints: help,
 * clock times and the closing summary line. ParseHeadlessArgs works in two stages: a loop takes
 * the arguments from left to right and checks values one by one, then a series of tests refuses
 * options that do not go together, which has to wait because options may come in any order. Errors
 * are returned as text, and nothing is printed or run here. The summary's rates come from
 * FiguresOf, as those of summary.json do.
 */
#include "runner.h"

#include "data_path.h"
#include "param_text.h"
#include "run_record.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Accepts the text when the number takes up all of it: "12x" stops before the end and fails, as
// does a leading space or plus sign. The target type sets the range, so for a uint32_t both "-1"
// and "4294967296" are refused. Use value after a true result: "12x" has already stored 12 when it
// is refused.
template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

} // namespace

const char* HeadlessUsage()
{
    // A single string literal, joined by the compiler from its pieces, so the pointer stays valid
    // for the whole run and each piece has to bring its own line end.
    return "usage: zoetropica-headless [--dir DIR] [--new | --world NAME] [--rounds N]\n"
           "                           [--seed S] [--save NAME] [--out DIR] [--quiet]\n"
           "                           [--set NAME=VALUE]... [--params FILE]...\n"
           "                           [--print-params] [--write-defaults]\n"
           "                           [--no-pond | --pond-every N] [--version]\n"
           "                           [--checkpoint-every N]\n"
           "                           [--genomes-every N] [--import-animals FILE]\n"
           "       zoetropica-headless [--dir DIR] (--world NAME | --pond FILE)\n"
           "                           --export-animals FILE\n"
           "       zoetropica-headless --resume DIR [--quiet]\n"
           "\n"
           "Runs a Zoetropica world without any window, at full speed.\n"
           "\n"
           "  --dir DIR      work in DIR (an installation folder, where DataDir lies)\n"
           "                 instead of the current directory\n"
           "  --new          create a world from the parameter defaults\n"
           "                 (DataDir/ParamDefaults.prm, else the built-in defaults)\n"
           "  --world NAME   load the world DataDir/NAME.lif\n"
           "                 (with neither: load the start-up world or create one,\n"
           "                 as Zoetropica does)\n"
           "  --set NAME=VALUE\n"
           "                 change one parameter of the new world (NAME as\n"
           "                 --print-params spells it, any letter case); repeatable\n"
           "  --params FILE  change parameters from a text file of NAME = VALUE\n"
           "                 lines (# starts a comment); --set and --params apply\n"
           "                 in the order given and imply --new\n"
           "  --print-params print the parameters the run would use, in the\n"
           "                 --params form, and stop\n"
           "  --write-defaults\n"
           "                 write them as DataDir/ParamDefaults.prm, the defaults\n"
           "                 Zoetropica starts from, and stop\n"
           "  --rounds N     run N rounds (default: until Ctrl-C, or until an\n"
           "                 experiment concludes)\n"
           "  --seed S       seed the random generator with S (0..4294967295) instead\n"
           "                 of the clock, for a reproducible run\n"
           "  --save NAME    save the world as DataDir/NAME.lif at the end (also after\n"
           "                 Ctrl-C, which ends the run after the current round)\n"
           "  --out DIR      keep the run's record in DIR: params.txt, seed.txt,\n"
           "                 start.bin (the starting state, for Zoetropica --replay),\n"
           "                 stats.csv (statistics every 1000 rounds), lineage.csv (every\n"
           "                 animal of the run), species.csv (the species census of\n"
           "                 every statistics row), animals.json (the genomes of the\n"
           "                 living at the end), world.lif (the final world) and\n"
           "                 summary.json, written last\n"
           "  --genomes-every N\n"
           "                 with --out, also the genomes of the living every N rounds,\n"
           "                 as genomes/round-<run round>.json in the run folder\n"
           "  --import-animals FILE\n"
           "                 add the animals of a genome file (as --export-animals or\n"
           "                 animals.json writes it) to the world before the first\n"
           "                 round, each at its stored place; those whose place is\n"
           "                 taken are left out and counted\n"
           "  --export-animals FILE\n"
           "                 write the animals of the world (--world NAME) or of a\n"
           "                 pond file (--pond FILE) as a genome file, and stop\n"
           "  --pond FILE    the pond file --export-animals reads\n"
           "  --no-pond      use no pond: no animal comes from it or goes to it, as\n"
           "                 if ImportAnimals and ExportAnimals were 0 (the world's\n"
           "                 parameters stay as they are), so a seeded run does not\n"
           "                 depend on the pond file of the installation\n"
           "  --pond-every N exchange animals with the pond every N rounds as well,\n"
           "                 between rounds, as the world does by itself every\n"
           "                 100000th round (for islands sharing a pond)\n"
           "  --checkpoint-every N\n"
           "                 with --out, keep a checkpoint of the run in DIR/checkpoint\n"
           "                 every N rounds (default 100000; 0 for none), and after\n"
           "                 every exchange with the pond; SIGTERM, SIGINT and SIGHUP\n"
           "                 end the run after the current round with a checkpoint\n"
           "  --resume DIR   continue the run of the run folder DIR from its checkpoint,\n"
           "                 with the options it was started with, to its --rounds;\n"
           "                 the result is the one the run would have had unstopped\n"
           "  --quiet        no progress output\n"
           "  --version      the program's version and source commit\n"
           "  --help         this text\n"
           "\n"
           "The last two lines say why the run ended and where its world went, then\n"
           "  summary: rounds=N seconds=S rounds_per_s=R mean_animals=A ns_per_animal_round=X\n"
           "Exit status: 0 done, 1 fatal simulation error (see ErrorLog.txt),\n"
           "2 bad arguments or parameters, unreadable world or file, refused name,\n"
           "missing data directory or unwritable target, no usable checkpoint, a run\n"
           "folder another runner works in, an experiment stopped because a session's\n"
           "world would leave its disk less than 64 MiB free;\n"
           "75 stopped by a signal before its rounds were done (continue it with\n"
           "--resume DIR).\n";
}

// Stops at the first problem and returns its message, with the options filled up to that point;
// they are fit for use when the returned string is empty.
std::string ParseHeadlessArgs(int argc, const char* const* argv, HeadlessOptions& out)
{
    out = HeadlessOptions{};
    // Set by --new and --world alike, so a second start option is refused whichever of the two
    // came first.
    bool startGiven = false;
    bool onlyResumeOptions = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Steps i onto the next argument and hands it over as the value, so the loop does not read
        // it again as an option. An argument that starts with dashes is taken as well. At the end
        // of the list it returns false and leaves v as it was.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc)
                return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--quiet") {
            out.quiet = true;
        } else if (arg == "--no-pond") {
            out.noPond = true;
        } else if (arg == "--pond-every") {
            int64_t n = 0;
            // The order of the tests matters: value() has to fill v before ParseNumber reads it.
            if (!value(v) || !ParseNumber(v, n) || n < 1)
                return "--pond-every needs a whole number of rounds, 1 or more";
            out.pondEvery = n;
        } else if (arg == "--new") {
            if (startGiven)
                return "--new and --world exclude each other";
            startGiven = true;
            out.start = HeadlessStart::New;
        } else if (arg == "--dir") {
            if (!value(v))
                return "--dir needs a directory";
            out.dir = v;
        } else if (arg == "--world") {
            if (!value(v))
                return "--world needs a world name";
            if (startGiven)
                return "--new and --world exclude each other";
            // The world is looked up as DataDir/NAME.lif, so a name that is really a path could
            // lead out of that directory.
            if (!IsPlainFileName(v))
                return "refused world name '" + std::string(v) +
                       "': a name, not a path, of a world in the data directory";
            startGiven = true;
            out.start = HeadlessStart::Load;
            out.world = v;
        } else if (arg == "--rounds") {
            int64_t n = 0;
            // 0 is allowed and differs from leaving the option out: the optional then holds 0
            // rounds instead of meaning no limit.
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return "--rounds needs a whole number of rounds, 0 or more";
            out.rounds = n;
        } else if (arg == "--seed") {
            uint32_t s = 0;
            if (!value(v) || !ParseNumber(v, s))
                return "--seed needs a whole number from 0 to 4294967295";
            out.seed = s;
        } else if (arg == "--set") {
            if (!value(v))
                return "--set needs NAME=VALUE";
            // Tries the setting on throwaway defaults, so that a wrong name or value is reported
            // before a run begins. The result is dropped and the text kept, to be applied later in
            // its place among the other settings. A fresh scratch for each --set means that they
            // are tested independently of one another.
            WorldParams scratch;
            SetCompiledInDefaults(scratch);
            const std::string problem = ApplyParamSetting(scratch, v);
            if (!problem.empty())
                return "--set " + std::string(v) + ": " + problem;
            out.paramSources.push_back(ParamSource{false, std::string(v)});
        } else if (arg == "--params") {
            if (!value(v))
                return "--params needs a file";
            out.paramSources.push_back(ParamSource{true, std::string(v)});
        } else if (arg == "--print-params") {
            out.printParams = true;
        } else if (arg == "--write-defaults") {
            out.writeDefaults = true;
        } else if (arg == "--genomes-every") {
            int64_t n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1)
                return "--genomes-every needs a whole number of rounds, 1 or more";
            out.genomesEvery = n;
        } else if (arg == "--import-animals" || arg == "--export-animals" || arg == "--pond") {
            // The three file options share one branch, and the nested choice below picks the
            // member to assign. An empty name is refused because the tests after the loop take an
            // empty string to mean that the option was not given.
            if (!value(v) || v.empty())
                return std::string(arg) + " needs a file";
            (arg == "--import-animals" ? out.importAnimals
                                       : arg == "--pond" ? out.pond : out.exportAnimals) = v;
        } else if (arg == "--out") {
            if (!value(v) || v.empty())
                return "--out needs a folder";
            out.out = v;
        } else if (arg == "--save") {
            if (!value(v))
                return "--save needs a world name";
            if (!IsPlainFileName(v))
                return "refused save name '" + std::string(v) +
                       "': a name, not a path, of a world in the data directory";
            out.save = v;
        } else if (arg == "--checkpoint-every") {
            int64_t n = 0;
            // 0 passes here, unlike for --genomes-every and --pond-every, because it asks for no
            // checkpoints.
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return "--checkpoint-every needs a whole number of rounds, 0 or more";
            out.checkpointEvery = n;
        } else if (arg == "--resume") {
            if (!value(v) || v.empty())
                return "--resume needs a run folder";
            out.resume = v;
        } else {
            return "unknown option '" + std::string(arg) + "' (see --help)";
        }
        if (arg != "--quiet" && arg != "--resume")
            onlyResumeOptions = false;
    }
    if (out.noPond && out.pondEvery)
        return "--no-pond and --pond-every exclude each other";
    // Asks whether the optional holds a value, not what the value is, so --checkpoint-every 0
    // without --out is refused as well. The test of --rounds with --export-animals works the same
    // way.
    if (out.checkpointEvery && out.out.empty())
        return "--checkpoint-every keeps checkpoints in the run folder: give --out DIR too";
    // The place on the command line does not matter: --quiet --resume DIR and --resume DIR --quiet
    // both pass, while --resume DIR --rounds 5 does not.
    if (!out.resume.empty() && !onlyResumeOptions)
        return "--resume continues a run with the options it was started with; only --quiet "
               "may go with it";
    if (out.genomesEvery && out.out.empty())
        return "--genomes-every writes into the run folder: give --out DIR too";
    if (!out.pond.empty() && out.exportAnimals.empty())
        return "--pond names the pond --export-animals reads: give --export-animals FILE too";
    if (!out.exportAnimals.empty()) {
        // Exactly one source is wanted. With --world alone the comparison is true == false, with
        // --pond alone false == true, and both pass; with both or neither the two sides are equal
        // and the message is returned. --new together with --pond would get past the comparison,
        // hence the separate test for it.
        if (out.pond.empty() == (out.start != HeadlessStart::Load) ||
            out.start == HeadlessStart::New)
            return "--export-animals takes the animals of one world (--world NAME) or one pond "
                   "(--pond FILE)";
        if (!out.paramSources.empty() || !out.out.empty() || out.rounds || !out.save.empty() ||
            !out.importAnimals.empty())
            return "--export-animals writes the animals and stops; it runs no rounds";
    }
    if (!out.paramSources.empty()) {
        // Has to be tested before start is overwritten below, or a --world given with --set would
        // silently give way to a new world. Without a start option AsProgram becomes New, so --set
        // works without --new.
        if (out.start == HeadlessStart::Load)
            return "--set and --params make a new world; they cannot change the loaded world "
                   "(--world)";
        out.start = HeadlessStart::New;
    }
    return {};
}

std::string ClockText(double seconds)
{
    // Rounds to the nearest second before splitting, so the parts carry correctly: 59.6 becomes 60
    // and prints 0:01:00, not 0:00:60. 3723.4 gives 3723, which is 1 hour, 62 % 60 = 2 minutes and
    // 3 seconds. Hours run on past 24. Expects a time of zero or more.
    const auto total = static_cast<long long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

std::string FormatSummary(int64_t rounds, double seconds, int64_t animalRounds)
{
    // The same call and the same numbers of decimals as in FormatSummaryJson, so the line and
    // summary.json agree digit for digit; change both together.
    const SummaryFigures f = FiguresOf(rounds, seconds, animalRounds);
    char line[256];
    // %lld wants a long long, while int64_t is a plain long on some platforms, hence the cast. The
    // text carries no line end.
    std::snprintf(line, sizeof line,
                  "summary: rounds=%lld seconds=%.3f rounds_per_s=%.1f mean_animals=%.1f "
                  "ns_per_animal_round=%.1f",
                  static_cast<long long>(rounds), seconds, f.roundsPerSecond, f.meanAnimals,
                  f.nsPerAnimalRound);
    return line;
}
