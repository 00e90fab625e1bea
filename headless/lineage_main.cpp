// zoetropica-lineage: the ancestry and species trees of a recorded run, as
// Newick files, from the run folder's lineage.csv and species.csv.
#include "build_info.h"
#include "lineage_tree.h"
#include "run_folder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kUsage =
    "usage: zoetropica-lineage RUN_DIR [-o DIR] [--ids ID,ID,...]\n"
    "\n"
    "Reads the lineage.csv and species.csv of a run folder (zoetropica-headless\n"
    "--out) and writes two Newick trees, branch lengths in rounds:\n"
    "  tree.nwk          the ancestry of the animals alive at the end of the run\n"
    "                    (or of the chosen ids) through the parent that gave\n"
    "                    birth, pruned to branching points. A node stands at its\n"
    "                    animal's birth and is named by its id; a chosen animal\n"
    "                    that is an ancestor of others is also a leaf of length 0.\n"
    "  species-tree.nwk  the species' history as a tree of splits: a split at the\n"
    "                    daughter's first census, each species a leaf at its last.\n"
    "Separate founder lines (and first species) hang from one unnamed root at\n"
    "run round 0.\n"
    "\n"
    "  -o DIR            write the trees into DIR (default: RUN_DIR)\n"
    "  --ids ID,ID,...   the ancestry of these animals (lineage ids) instead\n"
    "  --version         the program's version and source commit\n";

// Returns the exit status, so main can report and leave in one statement. Errors go to stderr,
// apart from the "wrote" lines on stdout.
int Fail(const std::string& line)
{
    std::fprintf(stderr, "zoetropica-lineage: %s\n", line.c_str());
    return 2;
}

// Appends the ids of "3,17,42"; false on anything else.
bool ParseIds(std::string_view text, std::vector<int64_t>& ids)
{
    // Takes one cell per turn. In "3,17," the text left after the second comma is empty, so the
    // next turn fails on an empty cell. Ids read before a bad cell stay in `ids`.
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view cell = text.substr(0, comma);
        int64_t id = 0;
        const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), id);
        // from_chars stops at the first character it cannot use, so the pointer test is what
        // refuses "17x"; it also accepts a minus sign, hence the test for negative ids. A number
        // too large for 64 bits shows in `ec`.
        if (cell.empty() || result.ec != std::errc() || result.ptr != cell.data() + cell.size() || id < 0)
            return false;
        ids.push_back(id);
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    fs::path runDir, outDir;
    std::vector<int64_t> ids;
    bool idsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Acts as soon as it is reached: arguments after it are not looked at, while a mistake
        // before it has already ended the program.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::fputs(VersionText("zoetropica-lineage").c_str(), stdout);
            return 0;
        } else if (arg == "-o" || arg == "--out") {
            if (i + 1 >= argc)
                return Fail("-o needs a folder");
            // The increment steps over the folder, which would otherwise be taken for the run
            // folder on the next turn.
            outDir = argv[++i];
        } else if (arg == "--ids") {
            // The count is tested before ++i runs, so argv is not read past its last argument. A
            // repeated --ids adds to the earlier list.
            if (i + 1 >= argc || !ParseIds(argv[++i], ids))
                return Fail("--ids needs lineage ids separated by commas, like 3,17,42");
            idsGiven = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            // A lone "-" is not an option here and falls through to be taken as the run folder.
            return Fail("unknown option '" + std::string(arg) + "' (see --help)");
        } else if (!runDir.empty()) {
            return Fail("give one run folder (see --help)");
        } else {
            runDir = arg;
        }
    }
    if (runDir.empty())
        return Fail("give a run folder (see --help)");
    if (outDir.empty())
        outDir = runDir;

    Lineage lineage;
    // Both tables are read and checked before the output folder is made, so bad input leaves
    // nothing behind.
    std::string problem = ReadLineage(runDir / kLineageFile, lineage);
    if (!problem.empty())
        return Fail(problem);
    std::vector<SpeciesSpan> species;
    problem = ReadSpecies(runDir / kSpeciesFile, species);
    if (!problem.empty())
        return Fail(problem);
    // Without species the tree would be a single unnamed root, so this is refused instead of
    // written.
    if (species.empty())
        return Fail((runDir / kSpeciesFile).string() + " counts no species");

    std::vector<int32_t> chosen;
    if (idsGiven) {
        problem = RowsOfIds(lineage, ids, chosen);
        if (!problem.empty())
            return Fail(problem);
        // unique drops only neighbouring duplicates, so the rows are sorted first; "--ids 3,17,3"
        // leaves two rows.
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    } else {
        chosen = AliveRows(lineage);
        if (chosen.empty())
            return Fail("no animal of " + (runDir / kLineageFile).string() +
                        " was alive at the end; choose some with --ids");
    }

    std::error_code error;
    // The error is not examined here, because WritableFolderProblem decides next whether the
    // folder can be used.
    fs::create_directories(outDir, error);
    problem = WritableFolderProblem(outDir);
    if (!problem.empty())
        return Fail(problem);
    // Both texts are complete before the first file is written.
    const std::pair<const char*, std::string> trees[] = {
        {kAncestryTreeFile, FormatNewick(AncestryTree(lineage, chosen))},
        {kSpeciesTreeFile, FormatNewick(SpeciesTree(species))},
    };
    for (const auto& [name, text] : trees) {
        // If the second tree fails, the first one stays written.
        if (!WriteFileWhole(outDir / name, text))
            return Fail("cannot write " + (outDir / name).string());
        std::printf("wrote %s\n", (outDir / name).string().c_str());
    }
    return 0;
}
