// zoetropica-plot: draws the statistics of runs (stats.csv files, run
// folders or a sweep folder) as PNG pictures, with gnuplot.
#include "build_info.h"
#include "plot.h"
#include "run_folder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Turns command-line inputs into PNG pictures by writing data files and gnuplot scripts into the
// output folder and running gnuplot once per picture. After parsing the options, main gathers the
// groups of tables and takes each through ReadGroup, DrawGroup and, for a lone run, DrawRecord.
// The drawing steps hand their scripts to Draw, which gives a picture its final name only after
// gnuplot succeeded. Errors travel upward as text, an empty string meaning success. A failing
// group is reported and left out while the others go on, and the data files of the good groups
// stay until the side-by-side pictures are drawn.
extern char** environ;

namespace {

const char* const kUsage =
    "usage: zoetropica-plot [-o DIR] [--size WxH] [--band range|ci95] INPUT...\n"
    "\n"
    "Draws runs' statistics with gnuplot: populations by diet, plants and plant\n"
    "coverage, births and deaths, mean net nodes and connections, and, where the\n"
    "runs recorded them, the number of species and the mean generation; one PNG\n"
    "each. An INPUT is a stats.csv file, a run folder (zoetropica-headless --out)\n"
    "or a sweep folder (zoetropica-sweep). Files and run folders are drawn\n"
    "together: the mean over the runs at every round, in a band. A single run\n"
    "folder with its species.csv and lineage.csv also gets species-abundance.png\n"
    "(each species' animals and share, a daughter inside its parent's band) and\n"
    "lineages.png (lineages through time of the animals alive at the end),\n"
    "once it has more than one statistics row.\n"
    "A sweep folder is drawn by grid point, its replicates together and each\n"
    "island apart, into pictures named after the point's parameter values, and\n"
    "into sweep-*.png pictures showing every grid point side by side.\n"
    "\n"
    "  -o DIR        write the pictures into DIR (default: the current folder)\n"
    "  --size WxH    picture size in pixels (default 960x540)\n"
    "  --band KIND   range: from the minimum to the maximum over the runs (the\n"
    "                default); ci95: the 95 % confidence interval of the mean\n"
    "  --version     the program's version and source commit\n";

// Returns the exit status, so main can report and end in one statement; failures inside its group
// loop use only the message and set the status themselves.
int Fail(const std::string& line)
{
    std::fprintf(stderr, "zoetropica-plot: %s\n", line.c_str());
    return 2;
}

// Splits at the first x: 960x540 gives 960 and 540, while 960x540x2 fails because its second part
// is more than a number. Width may already be overwritten when the height is refused, so the
// values count only if the result is true.
bool ParseSize(std::string_view text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto number = [](std::string_view t, int& v) {
        // from_chars succeeds even if it stops early, so the end pointer must be compared too:
        // 540px would otherwise pass as 540.
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size() && v >= 100 &&
               v <= 8000;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// Runs gnuplot on a script; "" or why it failed.
std::string RunGnuplot(const fs::path& script)
{
    const std::string path = script.string();
    char name[] = "gnuplot";
    // The spawn call wants pointers to non-const characters, hence the name array and the cast;
    // the list must end in a null pointer.
    char* argv[] = {name, const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // Searches PATH and returns an error number directly instead of setting errno; environ hands
    // this program's environment to the child.
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0)
        return "gnuplot is not installed (Debian package gnuplot-nox)";
    int status = 0;
    // Waiting here means gnuplot has finished with the script and its data on return, so callers
    // may delete or overwrite them. A child ended by a signal has no exit status and counts as
    // unfinished.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return "gnuplot did not finish";
    // A spawn may report success before the program is executed; the child then exits with 127 if
    // that fails, so a missing gnuplot must be recognised here as well.
    if (WEXITSTATUS(status) == 127)
        return "gnuplot is not installed (Debian package gnuplot-nox)";
    if (WEXITSTATUS(status) != 0)
        return "gnuplot failed on " + path;
    return {};
}

// Where the pictures go and how they are drawn.
struct Drawing {
    fs::path outDir;
    // Holds the process id (set in main), so that two instances writing into one folder keep their
    // scripts and data apart.
    std::string scratch; // the temporary files' names begin so
    int width = 960, height = 540;
};

// The name gnuplot draws a picture under until it is whole.
fs::path PartOf(const fs::path& png)
{
    // Appending keeps the picture in its own folder, populations.png becoming
    // populations.png.part, so the later rename stays within one directory.
    fs::path part = png;
    part += ".part";
    return part;
}

// Writes a script (drawing into PartOf(png)), runs gnuplot on it and puts the
// picture in place; "" or why not.
std::string Draw(const Drawing& drawing, const std::string& script, const fs::path& png)
{
    // One script name serves all pictures in turn, because the script is removed again before Draw
    // returns.
    const fs::path scriptPath = drawing.outDir / (drawing.scratch + ".gp");
    if (!WriteFileWhole(scriptPath, script))
        return "cannot write " + scriptPath.string();
    std::string problem = RunGnuplot(scriptPath);
    const fs::path part = PartOf(png);
    std::error_code error;
    if (problem.empty()) {
        // If gnuplot ended well but left no file, this rename fails and is reported as a write
        // problem.
        fs::rename(part, png, error);
        if (error)
            problem = "cannot write " + png.string();
        else
            std::printf("wrote %s\n", png.string().c_str());
    }
    // Does nothing after a successful rename; after a failure it clears a half-drawn picture.
    // Clean-up errors are ignored, as problem already holds the result.
    fs::remove(part, error);
    fs::remove(scriptPath, error);
    return problem;
}

// The group's tables, each with the mean generation of the species.csv
// beside it where there is one; "" or why not.
std::string ReadGroup(const PlotGroup& group, BandKind band, Reduced& reduced)
{
    // The first table that cannot be read fails the whole group, rather than quietly lowering the
    // number of runs behind the mean.
    std::vector<StatsTable> tables(group.tables.size());
    for (size_t i = 0; i < tables.size(); ++i) {
        std::string problem = ReadStatsTable(group.tables[i], tables[i]);
        // A bare stats.csv has an empty parent path, so its species file is looked for in the
        // current folder.
        const fs::path speciesPath = group.tables[i].parent_path() / kSpeciesFile;
        std::error_code error;
        if (problem.empty() && fs::is_regular_file(speciesPath, error)) {
            std::vector<SpeciesSpan> species;
            std::vector<SpeciesCount> counts;
            problem = ReadSpecies(speciesPath, species, &counts);
            if (problem.empty())
                AddMeanGeneration(counts, tables[i]);
        }
        if (!problem.empty())
            return problem;
    }
    std::string problem = ReduceTables(tables, band, reduced);
    // A reduction can succeed and still hold no round; stopping here keeps gnuplot from getting a
    // data file without points.
    if (problem.empty() && reduced.byRound.empty())
        problem = "no statistics rows yet (a row is written every 1000 rounds)";
    return problem;
}

// Writes the data once and draws each picture from it. The file is left for main to delete, since
// the side-by-side pictures read it again. The first failing picture ends the group, but those
// already drawn remain.
std::string DrawGroup(const Drawing& drawing, const PlotGroup& group, const Reduced& reduced,
                      const fs::path& dataPath)
{
    if (!WriteFileWhole(dataPath, FormatPlotData(reduced)))
        return "cannot write " + dataPath.string();
    for (const Picture& picture : Pictures()) {
        if (!Draws(picture, reduced))
            continue;
        const fs::path png =
            drawing.outDir / ((group.name.empty() ? "" : group.name + "-") + picture.file);
        const std::string problem = Draw(
            drawing,
            GnuplotScript(picture, reduced, group.name, dataPath, PartOf(png), drawing.width, drawing.height),
            png);
        if (!problem.empty())
            return problem;
    }
    return {};
}

// The species abundance and lineages through time of one recorded run.
std::string DrawRecord(const Drawing& drawing, const fs::path& runDir, int64_t endRound)
{
    // Both pictures use this file in turn: the first gnuplot run is over before the second one's
    // data are written.
    const fs::path dataPath = drawing.outDir / (drawing.scratch + "-record.dat");
    std::error_code error;
    std::string problem;
    // A missing file merely leaves its picture out; one that exists but cannot be read is an
    // error.
    if (fs::is_regular_file(runDir / kSpeciesFile, error)) {
        std::vector<SpeciesSpan> species;
        std::vector<SpeciesCount> counts;
        problem = ReadSpecies(runDir / kSpeciesFile, species, &counts);
        if (problem.empty() && !species.empty()) {
            const std::vector<SpeciesBand> bands = SpeciesBands(species, counts);
            const fs::path png = drawing.outDir / "species-abundance.png";
            if (!WriteFileWhole(dataPath, FormatSpeciesData(bands)))
                problem = "cannot write " + dataPath.string();
            else
                problem = Draw(drawing,
                               SpeciesAbundanceScript(bands, dataPath, PartOf(png), drawing.width,
                                                      drawing.height),
                               png);
        }
    }
    if (problem.empty() && fs::is_regular_file(runDir / kLineageFile, error)) {
        Lineage lineage;
        problem = ReadLineage(runDir / kLineageFile, lineage);
        const std::vector<int32_t> living = AliveRows(lineage);
        if (problem.empty() && !living.empty()) {
            const fs::path png = drawing.outDir / "lineages.png";
            if (!WriteFileWhole(dataPath,
                                FormatLineagesData(LineagesThroughTime(lineage, living), endRound)))
                problem = "cannot write " + dataPath.string();
            else
                problem = Draw(drawing,
                               LineagesScript(static_cast<int64_t>(living.size()), dataPath,
                                              PartOf(png), drawing.width, drawing.height),
                               png);
        }
    }
    // Reached on success and failure alike, because the steps above record a problem instead of
    // returning.
    fs::remove(dataPath, error);
    return problem;
}

} // namespace

int main(int argc, char** argv)
{
    Drawing drawing;
    drawing.outDir = ".";
    BandKind band = BandKind::Range;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::fputs(VersionText("zoetropica-plot").c_str(), stdout);
            return 0;
        } else if (arg == "-o" || arg == "--out") {
            if (i + 1 >= argc)
                return Fail("-o needs a folder");
            drawing.outDir = argv[++i];
        } else if (arg == "--size") {
            if (i + 1 >= argc || !ParseSize(argv[++i], drawing.width, drawing.height))
                return Fail("--size needs WIDTHxHEIGHT, each 100 to 8000 pixels");
        } else if (arg == "--band") {
            // A missing value becomes an empty kind, which matches neither name and ends in the
            // same message as a wrong one.
            const std::string_view kind = i + 1 < argc ? argv[++i] : "";
            if (kind == "range")
                band = BandKind::Range;
            else if (kind == "ci95")
                band = BandKind::Confidence95;
            else
                return Fail("--band needs range or ci95");
        } else if (arg.size() > 1 && arg.front() == '-') {
            return Fail("unknown option '" + std::string(arg) + "' (see --help)");
        } else {
            // A lone dash also lands here as a path; a file whose name begins with a dash can be
            // given as ./-name.
            inputs.emplace_back(arg);
        }
    }

    std::vector<PlotGroup> groups;
    std::string problem = GatherGroups(inputs, groups);
    if (!problem.empty())
        return Fail(problem);
    std::error_code error;
    // The error is not examined, because the next call reports a folder that is still missing.
    fs::create_directories(drawing.outDir, error);
    problem = WritableFolderProblem(drawing.outDir);
    if (!problem.empty())
        return Fail(problem);

    drawing.scratch = ".zoetropica-plot-" + std::to_string(static_cast<long>(getpid()));
    int status = 0;
    // Sets the status rather than returning, so the remaining work goes on and the program still
    // ends with 2.
    const auto failed = [&](const std::string& group, const std::string& why) {
        Fail((group.empty() ? "" : group + ": ") + why);
        status = 2;
    };
    // The groups that could be read, for the pictures side by side.
    std::vector<PlotGroup> drawn;
    // Entry i of drawn, reduced and dataPaths belongs to the same group, so the three must grow
    // together, and only once all steps for a group succeeded.
    std::vector<Reduced> reduced;
    std::vector<fs::path> dataPaths;
    for (const PlotGroup& group : groups) {
        Reduced r;
        // Numbered by the groups kept so far: a failed group's file is deleted and its number
        // passes to the next group.
        const fs::path dataPath =
            drawing.outDir / (drawing.scratch + "-" + std::to_string(drawn.size()) + ".dat");
        problem = ReadGroup(group, band, r);
        if (problem.empty())
            problem = DrawGroup(drawing, group, r, dataPath);
        // Pictures over time of the record need more than one census.
        if (problem.empty() && group.name.empty() && group.tables.size() == 1 && r.byRound.size() > 1)
            problem = DrawRecord(drawing, group.tables[0].parent_path(), r.byRound.rbegin()->first);
        if (!problem.empty()) {
            failed(group.name, problem);
            fs::remove(dataPath, error);
            continue;
        }
        drawn.push_back(group);
        reduced.push_back(std::move(r));
        dataPaths.push_back(dataPath);
    }
    if (drawn.size() > 1) {
        for (const Picture& picture : Pictures()) {
            // Each panel needs the picture's columns, so one group without them leaves the picture
            // out.
            const bool everywhere = std::all_of(reduced.begin(), reduced.end(),
                                                [&](const Reduced& r) { return Draws(picture, r); });
            if (!everywhere)
                continue;
            const fs::path png = drawing.outDir / (std::string("sweep-") + picture.file);
            problem = Draw(drawing,
                           SideBySideScript(picture, drawn, reduced, dataPaths, PartOf(png),
                                            drawing.width, drawing.height),
                           png);
            if (!problem.empty())
                failed("", problem);
        }
    }
    for (const fs::path& dataPath : dataPaths)
        fs::remove(dataPath, error);
    return status;
}
