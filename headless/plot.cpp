#include "plot.h"

#include "run_folder.h"
#include "run_record.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A string gnuplot reads back as the same text.
std::string GnuplotString(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `text` is "rep<digits>" or "rep<digits>-isl<digits>".
bool IsReplicateTail(std::string_view text)
{
    if (text.substr(0, 3) != "rep")
        return false;
    text.remove_prefix(3);
    const size_t island = text.find("-isl");
    if (island == std::string_view::npos)
        return AllDigits(text);
    return AllDigits(text.substr(0, island)) && AllDigits(text.substr(island + 4));
}

// The group of a sweep's task folder: its name without the task number in
// front ("0003-") and the replicate (and island) behind ("-rep1-isl0").
std::string GroupOfTaskFolder(const std::string& folder)
{
    std::string_view name = folder;
    const size_t dash = name.find('-');
    if (dash != std::string_view::npos && AllDigits(name.substr(0, dash)))
        name.remove_prefix(dash + 1);
    for (size_t at = name.find("rep"); at != std::string_view::npos; at = name.find("rep", at + 1)) {
        if ((at == 0 || name[at - 1] == '-') && IsReplicateTail(name.substr(at))) {
            name = name.substr(0, at == 0 ? 0 : at - 1);
            break;
        }
    }
    return std::string(name);
}

} // namespace

std::string ReadStatsTable(const fs::path& path, StatsTable& table)
{
    table = StatsTable{};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "cannot read " + path.string();
    std::string line;
    if (!std::getline(in, line))
        return path.string() + " is empty";
    table.columns = SplitCsvLine(line);
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty())
            continue;
        const std::vector<std::string> cells = SplitCsvLine(line);
        if (cells.size() != table.columns.size())
            return path.string() + ":" + std::to_string(number) + ": " +
                   std::to_string(cells.size()) + " values under " +
                   std::to_string(table.columns.size()) + " columns";
        std::vector<double> row;
        for (const std::string& cell : cells) {
            double value = 0;
            const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            if (result.ec != std::errc() || result.ptr != cell.data() + cell.size())
                return path.string() + ":" + std::to_string(number) + ": '" + cell +
                       "' is not a number";
            row.push_back(value);
        }
        table.rows.push_back(std::move(row));
    }
    return {};
}

std::string GatherGroups(const std::vector<fs::path>& inputs, std::vector<PlotGroup>& groups)
{
    groups.clear();
    PlotGroup runs;
    std::map<std::string, PlotGroup> sweep;
    size_t sweeps = 0;
    for (const fs::path& input : inputs) {
        std::error_code error;
        if (fs::is_regular_file(input, error)) {
            runs.tables.push_back(input);
        } else if (fs::is_regular_file(input / kStatsFile, error)) {
            runs.tables.push_back(input / kStatsFile);
        } else if (fs::is_directory(input, error)) {
            ++sweeps;
            std::vector<fs::path> tasks;
            for (const fs::directory_entry& entry : fs::directory_iterator(input, error))
                if (fs::is_regular_file(entry.path() / kStatsFile, error))
                    tasks.push_back(entry.path());
            std::sort(tasks.begin(), tasks.end());
            if (tasks.empty())
                return input.string() + " holds no stats.csv, nor folders that do";
            for (const fs::path& task : tasks) {
                PlotGroup& group = sweep[GroupOfTaskFolder(task.filename().string())];
                group.name = GroupOfTaskFolder(task.filename().string());
                group.tables.push_back(task / kStatsFile);
            }
        } else {
            return "cannot read " + input.string();
        }
    }
    if (sweeps > 1 || (sweeps == 1 && !runs.tables.empty()))
        return "give one sweep folder, or any number of stats.csv files and run folders";
    if (!runs.tables.empty())
        groups.push_back(runs);
    for (auto& [name, group] : sweep)
        groups.push_back(group);
    if (groups.empty())
        return "nothing to draw: give stats.csv files, run folders or a sweep folder";
    return {};
}

const std::vector<Picture>& Pictures()
{
    static const std::vector<Picture> pictures = {
        {"populations.png", "Animals by diet", "living animals", nullptr,
         {{"NumAnimals", "all animals", "#505050", false},
          {"NumHerb", "herbivores", "#2e8b3a", false},
          {"NumOmnivors", "omnivores", "#e08a00", false},
          {"NumCarn", "carnivores", "#c0282d", false}}},
        {"plants.png", "Plants", "plants", "plant coverage (size squared / 100)",
         {{"NumPlants", "plants", "#2e8b3a", false},
          {"PlantCoverage", "plant coverage (right axis)", "#8b5a2b", true}}},
        {"births_deaths.png", "Births and deaths per 1000 rounds", "animals per 1000 rounds", nullptr,
         {{"NumBirths", "births", "#1f5fbf", false}, {"NumDeaths", "deaths", "#c0282d", false}}},
        {"nets.png", "Neural nets: mean size per animal", "net nodes", "net connections",
         {{"NumNodes", "net nodes", "#6a3d9a", false},
          {"NumCons", "net connections (right axis)", "#1f9f9f", true}}},
    };
    return pictures;
}

std::string ReduceTables(const std::vector<StatsTable>& tables, Reduced& reduced)
{
    reduced = Reduced{};
    std::set<std::string> wanted;
    for (const Picture& picture : Pictures())
        for (const Series& series : picture.series)
            wanted.insert(series.column);
    reduced.columns.assign(wanted.begin(), wanted.end());
    reduced.runs = tables.size();

    // At each round: sum, minimum, maximum and how many runs had it.
    std::map<int64_t, std::vector<Band>> sums;
    std::map<int64_t, size_t> counts;
    for (const StatsTable& table : tables) {
        std::vector<size_t> at;
        const auto where = [&](const std::string& name) {
            return static_cast<size_t>(std::find(table.columns.begin(), table.columns.end(), name) -
                                       table.columns.begin());
        };
        const size_t roundAt = where("run_round");
        if (roundAt == table.columns.size())
            return "a table without the column run_round";
        for (const std::string& column : reduced.columns) {
            at.push_back(where(column));
            if (at.back() == table.columns.size())
                return "a table without the column " + column;
        }
        // Rows fall on the run's thousands; after a restart or a session's end
        // they do not, so each row counts at the thousand it falls in (the
        // later of two in one thousand).
        std::map<int64_t, const std::vector<double>*> binned;
        for (const std::vector<double>& row : table.rows)
            binned[static_cast<int64_t>(row[roundAt]) / 1000 * 1000] = &row;
        for (const auto& [round, rowAt] : binned) {
            const std::vector<double>& row = *rowAt;
            std::vector<Band>& bands = sums[round];
            const bool first = bands.empty();
            if (first)
                bands.resize(at.size());
            for (size_t i = 0; i < at.size(); ++i) {
                const double value = row[at[i]];
                bands[i].mean += value;
                bands[i].min = first ? value : std::min(bands[i].min, value);
                bands[i].max = first ? value : std::max(bands[i].max, value);
            }
            counts[round] += 1;
        }
    }
    for (auto& [round, bands] : sums) {
        for (Band& band : bands)
            band.mean /= static_cast<double>(counts[round]);
        reduced.byRound[round] = bands;
    }
    return {};
}

std::string FormatPlotData(const Reduced& reduced)
{
    std::string data = "# run_round";
    for (const std::string& column : reduced.columns)
        data += " " + column + "_mean " + column + "_min " + column + "_max";
    data += "\n";
    char number[64];
    for (const auto& [round, bands] : reduced.byRound) {
        data += std::to_string(round);
        for (const Band& band : bands) {
            std::snprintf(number, sizeof number, " %.6g %.6g %.6g", band.mean, band.min, band.max);
            data += number;
        }
        data += "\n";
    }
    return data;
}

std::string GnuplotScript(const Picture& picture, const Reduced& reduced, const std::string& group,
                          const fs::path& dataPath, const fs::path& pngPath, int width, int height)
{
    const auto columnOf = [&](const char* name) {
        return static_cast<size_t>(
            std::find(reduced.columns.begin(), reduced.columns.end(), name) - reduced.columns.begin());
    };
    std::string title = picture.title;
    if (!group.empty())
        title = group + ": " + title;
    title += reduced.runs > 1 ? " (mean of " + std::to_string(reduced.runs) +
                                    " runs, band from minimum to maximum)"
                              : " (one run)";
    // Lines need two points; a single row is drawn as points.
    const char* style = reduced.byRound.size() > 1 ? "lines lw 2" : "points pt 7 ps 1.5";

    std::string s;
    s += "set terminal pngcairo size " + std::to_string(width) + "," + std::to_string(height) +
         " font 'DejaVu Sans,10' noenhanced\n";
    s += "set output " + GnuplotString(pngPath.string()) + "\n";
    s += "set title " + GnuplotString(title) + "\n";
    s += "set xlabel 'rounds run'\n";
    s += std::string("set ylabel ") + GnuplotString(picture.leftLabel) + "\n";
    s += "set yrange [0:*]\nset grid\nset key top left opaque\n";
    s += "set style fill transparent solid 0.2 noborder\n";
    if (picture.rightLabel != nullptr)
        s += std::string("set y2label ") + GnuplotString(picture.rightLabel) +
             "\nset y2range [0:*]\nset y2tics\nset ytics nomirror\n";
    std::string bands, lines;
    const std::string data = GnuplotString(dataPath.string());
    for (const Series& series : picture.series) {
        const size_t c = columnOf(series.column);
        const std::string mean = std::to_string(2 + 3 * c);
        const std::string axes = series.rightAxis ? " axes x1y2" : " axes x1y1";
        const std::string colour = std::string(" lc rgb '") + series.colour + "'";
        bands += data + " using 1:" + std::to_string(3 + 3 * c) + ":" + std::to_string(4 + 3 * c) +
                 axes + " with filledcurves" + colour + " notitle, ";
        lines += data + " using 1:" + mean + axes + " with " + style + colour + " title " +
                 GnuplotString(series.label) + ", ";
    }
    std::string plot = bands + lines;
    plot.resize(plot.size() - 2);
    s += "plot " + plot + "\n";
    return s;
}
