// zoetropica-plot: draws the statistics of runs (stats.csv files, run
// folders or a sweep folder) as PNG pictures, with gnuplot.
#include "build_info.h"
#include "plot.h"
#include "run_folder.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace fs = std::filesystem;

extern char** environ;

namespace {

const char* const kUsage =
    "usage: zoetropica-plot [-o DIR] [--size WxH] INPUT...\n"
    "\n"
    "Draws runs' statistics with gnuplot: populations by diet, plants and plant\n"
    "coverage, births and deaths, mean net nodes and connections, one PNG each.\n"
    "An INPUT is a stats.csv file, a run folder (zoetropica-headless --out) or a\n"
    "sweep folder (zoetropica-sweep). Files and run folders are drawn together:\n"
    "the mean over the runs at every round, in a band from the minimum to the\n"
    "maximum. A sweep folder is drawn by grid point, its replicates together,\n"
    "into pictures named after the point's parameter values.\n"
    "\n"
    "  -o DIR        write the pictures into DIR (default: the current folder)\n"
    "  --size WxH    picture size in pixels (default 960x540)\n"
    "  --version     the program's version and source commit\n";

int Fail(const std::string& line)
{
    std::fprintf(stderr, "zoetropica-plot: %s\n", line.c_str());
    return 2;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto number = [](std::string_view t, int& v) {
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
    char* argv[] = {name, const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0)
        return "gnuplot is not installed (Debian package gnuplot-nox)";
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return "gnuplot did not finish";
    if (WEXITSTATUS(status) == 127)
        return "gnuplot is not installed (Debian package gnuplot-nox)";
    if (WEXITSTATUS(status) != 0)
        return "gnuplot failed on " + path;
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    fs::path outDir = ".";
    int width = 960, height = 540;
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
            outDir = argv[++i];
        } else if (arg == "--size") {
            if (i + 1 >= argc || !ParseSize(argv[++i], width, height))
                return Fail("--size needs WIDTHxHEIGHT, each 100 to 8000 pixels");
        } else if (arg.size() > 1 && arg.front() == '-') {
            return Fail("unknown option '" + std::string(arg) + "' (see --help)");
        } else {
            inputs.emplace_back(arg);
        }
    }

    std::vector<PlotGroup> groups;
    std::string problem = GatherGroups(inputs, groups);
    if (!problem.empty())
        return Fail(problem);
    std::error_code error;
    fs::create_directories(outDir, error);
    problem = WritableFolderProblem(outDir);
    if (!problem.empty())
        return Fail(problem);

    const std::string scratch = ".zoetropica-plot-" + std::to_string(static_cast<long>(getpid()));
    const fs::path dataPath = outDir / (scratch + ".dat");
    const fs::path scriptPath = outDir / (scratch + ".gp");
    int status = 0;
    for (const PlotGroup& group : groups) {
        std::vector<StatsTable> tables(group.tables.size());
        for (size_t i = 0; i < tables.size() && problem.empty(); ++i)
            problem = ReadStatsTable(group.tables[i], tables[i]);
        Reduced reduced;
        if (problem.empty())
            problem = ReduceTables(tables, reduced);
        if (problem.empty() && reduced.byRound.empty())
            problem = "no statistics rows yet (a row is written every 1000 rounds)";
        if (problem.empty() && !WriteFileWhole(dataPath, FormatPlotData(reduced)))
            problem = "cannot write " + dataPath.string();
        for (const Picture& picture : Pictures()) {
            if (!problem.empty())
                break;
            const fs::path png = outDir / ((group.name.empty() ? "" : group.name + "-") + picture.file);
            fs::path drawing = png;
            drawing += ".part";
            if (!WriteFileWhole(scriptPath, GnuplotScript(picture, reduced, group.name, dataPath,
                                                          drawing, width, height))) {
                problem = "cannot write " + scriptPath.string();
                break;
            }
            problem = RunGnuplot(scriptPath);
            if (problem.empty()) {
                fs::rename(drawing, png, error);
                if (error)
                    problem = "cannot write " + png.string();
                else
                    std::printf("wrote %s\n", png.string().c_str());
            }
            fs::remove(drawing, error);
        }
        if (!problem.empty()) {
            Fail((group.name.empty() ? "" : group.name + ": ") + problem);
            status = 2;
            problem.clear();
        }
    }
    fs::remove(dataPath, error);
    fs::remove(scriptPath, error);
    return status;
}
