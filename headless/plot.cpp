/*
 * Turns the statistics of simulation runs into the data and script text that gnuplot draws
 * pictures from; nothing here writes a file or starts gnuplot. GatherGroups decides which tables
 * are averaged together, ReadStatsTable loads each, and AddMeanGeneration can add a column before
 * ReduceTables condenses a group to a mean and a band per round. FormatPlotData then lays out the
 * numbers, and GnuplotScript or SideBySideScript refers to them by column position, so layout and
 * scripts must change together. Species abundance and lineages have formatters and scripts of
 * their own. The steps that can fail return a message, empty on success.
 */
#include "plot.h"

#include "run_folder.h"
#include "run_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <cstdio>
#include <set>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// A string gnuplot reads back as the same text.
std::string GnuplotString(const std::string& text)
{
    // Inside gnuplot's single quotes a backslash is an ordinary character and only the quote
    // itself needs care, written twice: it's becomes 'it''s'. Paths and labels therefore pass
    // through unchanged.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// Empty text counts as no number, so a bare "rep" is no replicate and a folder name that starts
// with a dash loses no prefix.
bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether `text` is "rep<digits>" or "rep<digits>-isl<digits>".
bool IsReplicateTail(std::string_view text)
{
    // substr shortens its count to what is there, so text of fewer than three characters simply
    // compares unequal.
    if (text.substr(0, 3) != "rep")
        return false;
    text.remove_prefix(3);
    const size_t island = text.find("-isl");
    if (island == std::string_view::npos)
        return AllDigits(text);
    // Skips the four characters of "-isl". Both numbers must be present and reach to the end:
    // "rep1-isl" and "rep1-isl0x" are refused.
    return AllDigits(text.substr(0, island)) && AllDigits(text.substr(island + 4));
}

// The group of a sweep's task folder: its name without the task number in
// front ("0003-") and the replicate behind ("-rep1"). An island ("-isl0")
// stays: the islands of a run are parts of one world, not replicates.
std::string GroupOfTaskFolder(const std::string& folder)
{
    // A view into `folder`, trimmed without copying; the results are made into strings before they
    // leave the function.
    std::string_view name = folder;
    const size_t dash = name.find('-');
    if (dash != std::string_view::npos && AllDigits(name.substr(0, dash)))
        name.remove_prefix(dash + 1);
    // Tries each "rep" in turn, because a setting's name may contain those letters too. Only one
    // at the start or after a dash, with a valid tail up to the end of the name, counts.
    // "0003-Food=2-rep1-isl0" is first cut to "Food=2-rep1-isl0", then matches at 7 and yields
    // "Food=2-isl0".
    for (size_t at = name.find("rep"); at != std::string_view::npos; at = name.find("rep", at + 1)) {
        if ((at == 0 || name[at - 1] == '-') && IsReplicateTail(name.substr(at))) {
            const size_t island = name.find("-isl", at);
            // Leaves out the dash before "rep" as well. With "rep" at position 0 there is no dash,
            // and `at` - 1 would wrap around; the group is then empty, or just "isl0" for an
            // island.
            std::string group(name.substr(0, at == 0 ? 0 : at - 1));
            if (island != std::string_view::npos)
                group += (group.empty() ? "" : "-") + std::string(name.substr(island + 1));
            return group;
        }
    }
    // Without a replicate tail the rest of the name is the group, so such a folder shares a group
    // only with folders of the same remaining name.
    return std::string(name);
}

// Student's t for a two-sided 95 % interval with `n` - 1 degrees of freedom.
double Student95(size_t n)
{
    // Entry i belongs to i + 1 degrees of freedom, so three runs (two degrees) take 4.303. Beyond
    // the 30 entries the normal distribution's 1.960 serves. `n` must be at least 2; ReduceTables
    // deals with a single value before it calls this.
    static const double t[] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306,
                               2.262,  2.228, 2.201, 2.179, 2.160, 2.145, 2.131, 2.120,
                               2.110,  2.101, 2.093, 2.086, 2.080, 2.074, 2.069, 2.064,
                               2.060,  2.056, 2.052, 2.048, 2.045, 2.042};
    const size_t df = n - 1;
    return df <= std::size(t) ? t[df - 1] : 1.960;
}

// The terminal, output file and the settings every picture shares.
std::string ScriptHead(const fs::path& pngPath, int width, int height)
{
    // "noenhanced" keeps gnuplot from reading underscores and carets in titles and labels as
    // markup, which matters for group names taken from folder names.
    return "set terminal pngcairo size " + std::to_string(width) + "," + std::to_string(height) +
           " font 'DejaVu Sans,10' noenhanced\n" + "set output " + GnuplotString(pngPath.string()) +
           "\nset datafile missing 'NaN'\nset xlabel 'rounds run'\nset grid\n";
}

// The named species' colours, well apart (the Tableau 10 palette), and
// light greys, alternating, for the small ones.
const char* const kNamedColours[] = {"#4e79a7", "#f28e2b", "#e15759", "#76b7b2", "#59a14f",
                                     "#edc948", "#b07aa1", "#ff9da7", "#9c755f", "#bab0ac"};
const char* const kSmallColours[] = {"#d4d4d4", "#bdbdbd", "#e6e6e6"};

// Rounds and sessions of any run stay below this (2^53: every whole number
// up to it is exact as a double, and it converts to a 64-bit round).
constexpr double kLargestCounter = 9007199254740992.0;

} // namespace

// The first line names the columns and each later one that is not blank becomes a row of the same
// width. Reading stops at the first problem, and `table` then still holds the rows before it, so a
// caller must look at the returned message before using the table.
std::string ReadStatsTable(const fs::path& path, StatsTable& table)
{
    table = StatsTable{};
    std::string text;
    const std::string unread = ReadFileWhole(path, kRecordFileLimit, text);
    if (!unread.empty())
        return "cannot read " + path.string() + ": it " + unread;
    std::istringstream in(text);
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
        // Later code indexes a row by its column's position without checking the length, so each
        // row must be exactly as wide as the header.
        if (cells.size() != table.columns.size())
            return path.string() + ":" + std::to_string(number) + ": " +
                   std::to_string(cells.size()) + " values under " +
                   std::to_string(table.columns.size()) + " columns";
        std::vector<double> row;
        for (const std::string& cell : cells) {
            // An empty cell means "no value" and is kept as NaN to hold its place in the row;
            // ReduceTables leaves it out of the statistics. This also applies to the counter
            // columns, whose check below is not reached.
            if (cell.empty()) {
                row.push_back(std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            double value = 0;
            const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            // from_chars stops at the first character it cannot use and still reports success, so
            // the end pointer must be compared too; otherwise "12abc" would be read as 12.
            if (result.ec != std::errc() || result.ptr != cell.data() + cell.size())
                return path.string() + ":" + std::to_string(number) + ": '" + cell +
                       "' is not a number";
            // The counters are whole numbers a run can reach; beyond them a
            // round would not even convert to one.
            const std::string& column = table.columns[row.size()];
            // One value is pushed per cell, so row.size() is the index of the cell being read and
            // picks its column name.
            const bool counter = column == "session" || column == "round" || column == "run_round";
            // The condition is stated positively and then negated so that a cell spelled "nan" is
            // refused as well: every comparison with NaN is false. Passing it is what makes the
            // later conversion to int64_t exact.
            if (counter && !(value >= 0 && value <= kLargestCounter && value == std::floor(value)))
                return path.string() + ":" + std::to_string(number) + ": " + column + " '" + cell +
                       "' is not a whole number a run can reach";
            row.push_back(value);
        }
        table.rows.push_back(std::move(row));
    }
    return {};
}

// Appends a MeanGeneration column, weighting each species by its animals: 10 animals of mean
// generation 4 and 30 of 8 give (40 + 240) / 40 = 7. Call it before ReduceTables, which includes
// the species picture only if all tables have its columns.
void AddMeanGeneration(const std::vector<SpeciesCount>& counts, StatsTable& table)
{
    // Animals and generations summed over the species of each census.
    std::map<int64_t, std::pair<double, double>> byRound;
    for (const SpeciesCount& count : counts) {
        // A species without a known mean is left out together with its animals; counting only the
        // animals would pull the mean towards zero.
        if (std::isnan(count.meanGeneration))
            continue;
        auto& [animals, generations] = byRound[count.runRound];
        animals += static_cast<double>(count.size);
        generations += static_cast<double>(count.size) * count.meanGeneration;
    }
    // Without a run_round column this equals the old number of columns, so the test against
    // row.size() below fails for the rows and they get NaN.
    const size_t roundAt = static_cast<size_t>(
        std::find(table.columns.begin(), table.columns.end(), "run_round") - table.columns.begin());
    table.columns.emplace_back("MeanGeneration");
    for (std::vector<double>& row : table.rows) {
        double mean = std::numeric_limits<double>::quiet_NaN();
        if (roundAt < row.size()) {
            const auto found = byRound.find(static_cast<int64_t>(row[roundAt]));
            if (found != byRound.end() && found->second.first > 0)
                mean = found->second.second / found->second.first;
        }
        // Each row gets a value, NaN where no census matches its round exactly, so rows stay as
        // wide as the header.
        row.push_back(mean);
    }
}

// Tests an input as a file, then as a run folder, then as a sweep folder. A folder with its own
// statistics file is therefore one run, even if folders inside it hold some too. Single runs share
// one unnamed group; a sweep gives one group per name. `groups` stays empty on any error.
std::string GatherGroups(const std::vector<fs::path>& inputs, std::vector<PlotGroup>& groups)
{
    groups.clear();
    PlotGroup runs;
    std::vector<PlotGroup> sweep;
    std::map<std::string, size_t> sweepGroupAt;
    size_t sweeps = 0;
    for (const fs::path& input : inputs) {
        // With an error_code the file tests return false instead of throwing, so an input that
        // cannot be examined falls through to the "cannot read" message.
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
            // A directory is listed in no particular order. Sorting makes the group order
            // repeatable and keeps the islands of a grid point next to each other, which
            // SideBySideScript relies on for its rows.
            std::sort(tasks.begin(), tasks.end());
            if (tasks.empty())
                return input.string() + " holds no stats.csv, nor folders that do";
            for (const fs::path& task : tasks) {
                const std::string name = GroupOfTaskFolder(task.filename().string());
                // emplace leaves an existing entry alone, so `at` gives the group's index whether
                // it is new or known. Tasks "0000-A-rep1", "0001-A-rep2" and "0002-B-rep1" make
                // group A with two tables and B with one. Indices, unlike pointers, stay valid
                // while `sweep` grows.
                const auto [at, fresh] = sweepGroupAt.emplace(name, sweep.size());
                if (fresh)
                    sweep.push_back(PlotGroup{name, {}});
                sweep[at->second].tables.push_back(task / kStatsFile);
            }
        } else {
            return "cannot read " + input.string();
        }
    }
    // Groups are matched by name alone, so two sweeps would have equally named grid points merged
    // into one mean. Single runs beside a sweep are refused too.
    if (sweeps > 1 || (sweeps == 1 && !runs.tables.empty()))
        return "give one sweep folder, or any number of stats.csv files and run folders";
    if (!runs.tables.empty())
        groups.push_back(runs);
    groups.insert(groups.end(), sweep.begin(), sweep.end());
    if (groups.empty())
        return "nothing to draw: give stats.csv files, run folders or a sweep folder";
    return {};
}

const std::vector<Picture>& Pictures()
{
    // Built once at the first call, so the returned reference stays valid. A null right label
    // means a single value axis, and a series marked true belongs to the right one. The last flag
    // marks a picture whose columns may be absent from a table: ReduceTables then leaves it out
    // instead of failing.
    static const std::vector<Picture> pictures = {
        {"populations.png", "Animals by diet", "living animals", nullptr,
         {{"NumAnimals", "all animals", "#505050", false},
          {"NumHerb", "herbivores", "#2e8b3a", false},
          {"NumOmnivors", "omnivores", "#e08a00", false},
          {"NumCarn", "carnivores", "#c0282d", false}}, false},
        {"plants.png", "Plants", "plants", "plant coverage (size squared / 100)",
         {{"NumPlants", "plants", "#2e8b3a", false},
          {"PlantCoverage", "plant coverage (right axis)", "#8b5a2b", true}}, false},
        {"births_deaths.png", "Births and deaths per 1000 rounds", "animals per 1000 rounds", nullptr,
         {{"NumBirths", "births", "#1f5fbf", false}, {"NumDeaths", "deaths", "#c0282d", false}}, false},
        {"nets.png", "Neural nets: mean size per animal", "net nodes", "net connections",
         {{"NumNodes", "net nodes", "#6a3d9a", false},
          {"NumCons", "net connections (right axis)", "#1f9f9f", true}}, false},
        {"species.png", "Species and generations", "species (animals that can mate, linked)",
         "mean generation of the living",
         {{"NumSpecies", "species", "#b03a8a", false},
          {"MeanGeneration", "mean generation (right axis)", "#3a6ab0", true}}, true},
    };
    return pictures;
}

// Averages the tables of one group per thousand rounds and column. A missing run_round or a
// missing column of an ordinary picture is an error; cells without a value just lower the count
// behind that one mean.
std::string ReduceTables(const std::vector<StatsTable>& tables, BandKind kind, Reduced& reduced)
{
    reduced = Reduced{};
    reduced.kind = kind;
    reduced.runs = tables.size();
    const auto has = [](const StatsTable& table, const std::string& column) {
        return std::find(table.columns.begin(), table.columns.end(), column) != table.columns.end();
    };
    // The set drops duplicates and sorts the names, and this alphabetical order becomes the column
    // order of the plot data. Other code finds a column by name, not by its place in Pictures().
    std::set<std::string> wanted;
    for (const Picture& picture : Pictures()) {
        const bool everywhere = std::all_of(tables.begin(), tables.end(), [&](const StatsTable& t) {
            return std::all_of(picture.series.begin(), picture.series.end(),
                               [&](const Series& series) { return has(t, series.column); });
        });
        if (!picture.fromRecord || everywhere)
            for (const Series& series : picture.series)
                wanted.insert(series.column);
    }
    reduced.columns.assign(wanted.begin(), wanted.end());

    // At each round and column: how many runs had a value, their sum, sum
    // of squares, minimum and maximum.
    struct Sums {
        // Counted per column and not per round, because a run may have a value in one column and
        // none in another.
        size_t n = 0;
        double sum = 0, squares = 0, min = 0, max = 0;
    };
    std::map<int64_t, std::vector<Sums>> sums;
    for (const StatsTable& table : tables) {
        const auto where = [&](const std::string& name) {
            return static_cast<size_t>(std::find(table.columns.begin(), table.columns.end(), name) -
                                       table.columns.begin());
        };
        const size_t roundAt = where("run_round");
        if (roundAt == table.columns.size())
            return "a table without the column run_round";
        std::vector<size_t> at;
        for (const std::string& column : reduced.columns) {
            at.push_back(where(column));
            if (at.back() == table.columns.size())
                return "a table without the column " + column;
        }
        // Rows fall on the run's thousands; after a restart or a session's end
        // they do not, so each row counts at the thousand it falls in (the
        // later of two in one thousand).
        std::map<int64_t, const std::vector<double>*> binned;
        // A later row overwrites an earlier one in the same thousand: rounds 12000 and 12345 both
        // land in 12000 and the second is kept. Each run thus adds at most one value per point.
        // The pointers refer into `tables`, which does not change here.
        for (const std::vector<double>& row : table.rows)
            if (!std::isnan(row[roundAt]))
                binned[static_cast<int64_t>(row[roundAt]) / 1000 * 1000] = &row;
        for (const auto& [round, rowAt] : binned) {
            std::vector<Sums>& columns = sums[round];
            columns.resize(at.size());
            for (size_t i = 0; i < at.size(); ++i) {
                const double value = (*rowAt)[at[i]];
                if (std::isnan(value))
                    continue;
                Sums& c = columns[i];
                // The first value sets both limits; starting from the initial 0 would give a
                // minimum of 0 for columns whose values are all positive.
                c.min = c.n == 0 ? value : std::min(c.min, value);
                c.max = c.n == 0 ? value : std::max(c.max, value);
                c.sum += value;
                c.squares += value * value;
                ++c.n;
            }
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [round, columns] : sums) {
        std::vector<Band>& bands = reduced.byRound[round];
        for (const Sums& c : columns) {
            if (c.n == 0) {
                // A placeholder keeps the bands in step with reduced.columns, as both are read
                // with the same index.
                bands.push_back({nan, nan, nan});
                continue;
            }
            const double n = static_cast<double>(c.n);
            const double mean = c.sum / n;
            // One value has no spread to estimate, and n - 1 would be a division by zero, so its
            // interval shrinks to the mean itself.
            if (kind == BandKind::Range || c.n == 1) {
                bands.push_back({mean, kind == BandKind::Range ? c.min : mean,
                                 kind == BandKind::Range ? c.max : mean});
                continue;
            }
            // The sample variance from the running sums. Rounding can bring the difference
            // slightly below zero when the values are nearly equal, and the root would then be
            // NaN, hence the lower limit. Values 2, 4 and 6 give (56 - 3 * 16) / 2 = 4, and a half
            // width of 4.303 * sqrt(4 / 3), about 4.97, around the mean 4.
            const double variance = std::max(0.0, (c.squares - n * mean * mean) / (n - 1));
            const double half = Student95(c.n) * std::sqrt(variance / n);
            bands.push_back({mean, mean - half, mean + half});
        }
    }
    return {};
}

// True when `reduced` has a column for each series of the picture. PanelScript and Highest look
// columns up without checking that they were found, so a script should be made only for a picture
// that passes this.
bool Draws(const Picture& picture, const Reduced& reduced)
{
    return std::all_of(picture.series.begin(), picture.series.end(), [&](const Series& series) {
        return std::find(reduced.columns.begin(), reduced.columns.end(), series.column) !=
               reduced.columns.end();
    });
}

// One line per round in ascending order: the round, then mean, low and high of each column in the
// order of reduced.columns. PanelScript derives its column numbers from this layout.
std::string FormatPlotData(const Reduced& reduced)
{
    std::string data = "# run_round";
    for (const std::string& column : reduced.columns)
        data += " " + column + "_mean " + column + "_low " + column + "_high";
    data += "\n";
    char number[64];
    for (const auto& [round, bands] : reduced.byRound) {
        data += std::to_string(round);
        for (const Band& band : bands) {
            // Each number takes at most 13 characters in this format, such as -1.23457e+308, so
            // three with their spaces fit the buffer.
            std::snprintf(number, sizeof number, " %.6g %.6g %.6g", band.mean, band.low, band.high);
            data += number;
        }
        data += "\n";
    }
    return data;
}

namespace {

const char* BandWords(const Reduced& reduced)
{
    return reduced.kind == BandKind::Range ? "band from minimum to maximum"
                                           : "band: 95 % confidence interval of the mean";
}

// The axes' labels and the plot command of one picture of `reduced`; the
// key only when `withKey`.
std::string PanelScript(const Picture& picture, const Reduced& reduced, const fs::path& dataPath,
                        bool withKey)
{
    const auto columnOf = [&](const char* name) {
        return static_cast<size_t>(
            std::find(reduced.columns.begin(), reduced.columns.end(), name) - reduced.columns.begin());
    };
    // Lines need two points; a single row is drawn as points.
    const char* style = reduced.byRound.size() > 1 ? "lines lw 2" : "points pt 7 ps 1.5";
    std::string s = std::string("set ylabel ") + GnuplotString(picture.leftLabel) + "\n";
    s += withKey ? "set key top left opaque\n" : "unset key\n";
    s += "set style fill transparent solid 0.2 noborder\n";
    if (picture.rightLabel != nullptr)
        s += std::string("set y2label ") + GnuplotString(picture.rightLabel) +
             "\nset y2tics\nset ytics nomirror\n";
    // Collected apart so that all bands come before all lines in the plot command; gnuplot draws
    // in that order, and no band then covers a line.
    std::string bands, lines;
    const std::string data = GnuplotString(dataPath.string());
    for (const Series& series : picture.series) {
        const size_t c = columnOf(series.column);
        // gnuplot counts columns from 1 and the round is the first, so the column with index c has
        // its mean at 2 + 3c, followed by low and high: index 2 is read from 8, 9 and 10.
        const std::string mean = std::to_string(2 + 3 * c);
        const std::string axes = series.rightAxis ? " axes x1y2" : " axes x1y1";
        const std::string colour = std::string(" lc rgb '") + series.colour + "'";
        bands += data + " using 1:" + std::to_string(3 + 3 * c) + ":" + std::to_string(4 + 3 * c) +
                 axes + " with filledcurves" + colour + " notitle, ";
        lines += data + " using 1:" + mean + axes + " with " + style + colour + " title " +
                 GnuplotString(series.label) + ", ";
    }
    std::string plot = bands + lines;
    // Cuts the ", " after the last element, which gnuplot would take as the start of another. It
    // relies on the picture having at least one series.
    plot.resize(plot.size() - 2);
    return s + "plot " + plot + "\n";
}

// A single row is drawn as points on a time axis of 1000 rounds around it,
// from 0 at the earliest (gnuplot finds no range in one value).
std::string TimeRange(const Reduced& reduced)
{
    // Said explicitly because settings outlast a plot: in a multiplot, a fixed range from a panel
    // with a single row would otherwise carry over to the next panel.
    if (reduced.byRound.size() != 1)
        return "set autoscale x\n";
    // A row at round 12000 gives 11500 to 12500; one at round 0 gives 0 to 1000.
    const int64_t from = std::max<int64_t>(0, reduced.byRound.begin()->first - 500);
    return "set xrange [" + std::to_string(from) + ":" + std::to_string(from + 1000) + "]\n";
}

// The highest band edge of a picture's series on one axis over `reduced`.
double Highest(const Picture& picture, const Reduced& reduced, bool rightAxis)
{
    // Uses the upper band edge, as a confidence band can reach above any single value. An axis
    // with no series, or with no values, yields 0, which ValueRanges turns into a range of 0 to 1.
    double highest = 0;
    for (const Series& series : picture.series) {
        if (series.rightAxis != rightAxis)
            continue;
        const size_t c = static_cast<size_t>(
            std::find(reduced.columns.begin(), reduced.columns.end(), series.column) -
            reduced.columns.begin());
        for (const auto& [round, bands] : reduced.byRound)
            if (!std::isnan(bands[c].high))
                highest = std::max(highest, bands[c].high);
    }
    return highest;
}

// The value axes from 0 to a quarter above the highest values (room at the
// top for the key, which covers what is behind it), 0 to 1 when all is 0.
std::string ValueRanges(const Picture& picture, double left, double right)
{
    char range[128];
    std::snprintf(range, sizeof range, "set yrange [0:%.6g]\n", left > 0 ? left * 1.25 : 1.0);
    std::string s = range;
    if (picture.rightLabel != nullptr) {
        std::snprintf(range, sizeof range, "set y2range [0:%.6g]\n", right > 0 ? right * 1.25 : 1.0);
        s += range;
    }
    return s;
}

} // namespace

std::string GnuplotScript(const Picture& picture, const Reduced& reduced, const std::string& group,
                          const fs::path& dataPath, const fs::path& pngPath, int width, int height)
{
    std::string title = picture.title;
    if (!group.empty())
        title = group + ": " + title;
    // This is the number of tables in the group. Where a run has no row or no value at some round,
    // the mean there comes from fewer.
    title += reduced.runs > 1
                 ? " (mean of " + std::to_string(reduced.runs) + " runs, " + BandWords(reduced) + ")"
                 : " (one run)";
    std::string s = ScriptHead(pngPath, width, height) + TimeRange(reduced);
    s += "set title " + GnuplotString(title) + "\n";
    s += ValueRanges(picture, Highest(picture, reduced, false), Highest(picture, reduced, true));
    return s + PanelScript(picture, reduced, dataPath, true);
}

// `groups`, `reduced` and `dataPaths` are parallel: entry i of each describes panel i. There must
// be at least one group, and all must be reduced with the same BandKind, since the title takes its
// band description from the first.
std::string SideBySideScript(const Picture& picture, const std::vector<PlotGroup>& groups,
                             const std::vector<Reduced>& reduced,
                             const std::vector<fs::path>& dataPaths, const fs::path& pngPath,
                             int width, int height)
{
    // A row for each grid point with a panel for each of its islands (whose
    // groups follow one another, the first ending in "isl0"); without
    // islands, rows and columns alike.
    const int count = static_cast<int>(groups.size());
    const auto firstIsland = [](const std::string& name) {
        return name == "isl0" || (name.size() > 5 && name.compare(name.size() - 5, 5, "-isl0") == 0);
    };
    // Counts the panels up to the next first island. For A-isl0, A-isl1, B-isl0, B-isl1 it stops
    // at 2, giving two columns and two rows.
    int columns = 1;
    while (columns < count && !firstIsland(groups[static_cast<size_t>(columns)].name))
        ++columns;
    // Without islands, or with the islands of just one grid point, the panels form a near square:
    // 7 groups make 3 columns and 3 rows, with the last places empty.
    if (!firstIsland(groups[0].name) || columns == count)
        columns = static_cast<int>(std::ceil(std::sqrt(count)));
    const int rows = (count + columns - 1) / columns;
    // Panels of at least 420 x 280 pixels, so their text stays readable.
    const int totalWidth = std::min(8000, std::max(width, columns * 420));
    const int totalHeight = std::min(8000, std::max(height, rows * 280 + 40));
    double left = 0, right = 0;
    size_t runs = 0;
    // Finds the highest value over all groups before any panel is written, because the common
    // scale is set once ahead of the loop.
    for (const Reduced& r : reduced) {
        left = std::max(left, Highest(picture, r, false));
        right = std::max(right, Highest(picture, r, true));
        runs = std::max(runs, r.runs);
    }
    std::string s = ScriptHead(pngPath, totalWidth, totalHeight);
    const std::string title = std::string(picture.title) + " by grid point (mean over the replicates, " +
                              (runs > 1 ? BandWords(reduced[0]) : std::string("one run each")) + ")";
    s += "set multiplot layout " + std::to_string(rows) + "," + std::to_string(columns) +
         " title " + GnuplotString(title) + " font ',12'\n";
    // The same scales in every panel, so the panels compare at a glance.
    s += ValueRanges(picture, left, right);
    for (size_t i = 0; i < groups.size(); ++i) {
        s += TimeRange(reduced[i]);
        s += "set title " + GnuplotString(groups[i].name + " (" + std::to_string(reduced[i].runs) +
                                          (reduced[i].runs == 1 ? " run)" : " runs)")) + "\n";
        s += PanelScript(picture, reduced[i], dataPaths[i], i == 0);
    }
    return s + "unset multiplot\n";
}

// Turns the species' family tree and census counts into nested bands, returned with each parent
// ahead of its descendants, so that drawing them in sequence paints daughters over their parent.
// Each parent number that is not negative, and each counted species, must occur in `species`; at()
// throws otherwise.
std::vector<SpeciesBand> SpeciesBands(const std::vector<SpeciesSpan>& species,
                                      const std::vector<SpeciesCount>& counts)
{
    const size_t n = species.size();
    std::map<int64_t, size_t> indexOf;
    for (size_t i = 0; i < n; ++i)
        indexOf[species[i].species] = i;
    // The drawing order: each species before its daughters, which follow in
    // the order they split off.
    std::vector<std::vector<size_t>> daughters(n);
    std::vector<size_t> roots;
    for (size_t i = 0; i < n; ++i)
        (species[i].parent < 0 ? roots : daughters[indexOf.at(species[i].parent)]).push_back(i);
    // Species that split off in the same round are ordered by index, because std::sort promises no
    // order for equal elements and the picture should come out the same each time.
    const auto bySplit = [&](size_t a, size_t b) {
        return species[a].first != species[b].first ? species[a].first < species[b].first : a < b;
    };
    for (std::vector<size_t>& list : daughters)
        std::sort(list.begin(), list.end(), bySplit);
    std::vector<size_t> order;
    // A depth-first walk with an explicit stack. Lists are pushed in reverse so their first entry
    // is popped first: A with daughters B and C, and B with daughter D, gives A, B, D, C.
    // Top-level species keep their input order.
    std::vector<size_t> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const size_t at = stack.back();
        stack.pop_back();
        order.push_back(at);
        stack.insert(stack.end(), daughters[at].rbegin(), daughters[at].rend());
    }
    std::vector<int64_t> parentAt(n, -1);
    for (size_t i = 0; i < n; ++i)
        if (species[i].parent >= 0)
            parentAt[i] = static_cast<int64_t>(indexOf.at(species[i].parent));

    // Sizes by census; a band runs from the census before its species is
    // first counted to the one after the last of its clade.
    std::map<int64_t, std::vector<std::pair<size_t, int64_t>>> censuses;
    std::vector<int64_t> peak(n, 0);
    for (const SpeciesCount& count : counts) {
        const size_t at = indexOf.at(count.species);
        censuses[count.runRound].emplace_back(at, count.size);
        peak[at] = std::max(peak[at], count.size);
    }
    std::vector<int64_t> cladeLast(n);
    for (size_t i = 0; i < n; ++i)
        cladeLast[i] = species[i].last;
    // Walking the order backwards meets all descendants before their ancestor, so one pass is
    // enough. If A ends at 3000, its daughter B at 5000 and B's daughter D at 9000, then B and
    // after it A get 9000.
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        if (parentAt[*at] >= 0)
            cladeLast[static_cast<size_t>(parentAt[*at])] =
                std::max(cladeLast[static_cast<size_t>(parentAt[*at])], cladeLast[*at]);
    std::vector<int64_t> rounds;
    for (const auto& [round, sizes] : censuses)
        rounds.push_back(round);
    // The last census strictly before `round`, or `round` itself if there is none; `rounds` is
    // sorted because it comes from a map. A species first counted at 2000 thus starts with zero
    // height at 1000 and widens from there.
    const auto censusBefore = [&](int64_t round) {
        const auto found = std::lower_bound(rounds.begin(), rounds.end(), round);
        return found == rounds.begin() ? round : *(found - 1);
    };
    const auto censusAfter = [&](int64_t round) {
        const auto found = std::upper_bound(rounds.begin(), rounds.end(), round);
        return found == rounds.end() ? round : *found;
    };

    // The largest species (by their peak) are named, each in a colour of
    // its own; the others are grey.
    std::vector<SpeciesBand> bands(n);
    std::vector<size_t> largest(n);
    for (size_t i = 0; i < n; ++i)
        largest[i] = i;
    // A stable sort keeps species of equal peak in input order, so which of them are named and in
    // what colour does not vary between calls.
    std::stable_sort(largest.begin(), largest.end(),
                     [&](size_t a, size_t b) { return peak[a] > peak[b]; });
    for (size_t i = 0; i < n; ++i)
        bands[i] = {species[i].species, "", false, {}};
    for (size_t rank = 0; rank < std::min(n, std::size(kNamedColours)); ++rank) {
        bands[largest[rank]].named = true;
        bands[largest[rank]].colour = kNamedColours[rank];
    }
    size_t small = 0;
    // The greys are dealt out in drawing order, so two small species that follow each other in it
    // never share one.
    for (const size_t at : order)
        if (!bands[at].named)
            bands[at].colour = kSmallColours[small++ % std::size(kSmallColours)];

    // For each species at the current census: its own animals, those of its whole clade, the lower
    // edge of its band, and where its next daughter's band begins. own and clade are cleared per
    // census; low and next are rewritten as the order is walked.
    std::vector<double> own(n), clade(n), low(n), next(n);
    for (const auto& [round, sizes] : censuses) {
        std::fill(own.begin(), own.end(), 0.0);
        std::fill(clade.begin(), clade.end(), 0.0);
        for (const auto& [at, size] : sizes)
            own[at] = static_cast<double>(size);
        // Backwards again, so that a clade is complete before it is added to its parent's.
        for (auto at = order.rbegin(); at != order.rend(); ++at) {
            clade[*at] += own[*at];
            if (parentAt[*at] >= 0)
                clade[static_cast<size_t>(parentAt[*at])] += clade[*at];
        }
        // Top-level species stacked; a daughter's clade in the next free
        // place inside its parent's band, above the lower half of the
        // parent's own animals.
        double stacked = 0;
        // Parents come first, so a parent's `next` is set before a daughter takes her place from
        // it. A parent with 10 own animals at 0 and daughter clades of 4 and 6 spans 0 to 20: the
        // daughters take 5 to 9 and 9 to 15, and its own animals show below 5 and above 15.
        for (const size_t at : order) {
            if (parentAt[at] < 0) {
                low[at] = stacked;
                stacked += clade[at];
            } else {
                double& slot = next[static_cast<size_t>(parentAt[at])];
                low[at] = slot;
                slot += clade[at];
            }
            next[at] = low[at] + own[at] / 2;
            // Positions are worked out at each census, but points are kept only within the clade's
            // span. A species that has died out keeps its band while descendants live, since
            // theirs lie inside it.
            if (round >= censusBefore(species[at].first) && round <= censusAfter(cladeLast[at]))
                bands[at].points.push_back({static_cast<double>(round), low[at], low[at] + clade[at]});
        }
    }
    std::vector<SpeciesBand> drawn;
    for (const size_t at : order)
        drawn.push_back(std::move(bands[at]));
    return drawn;
}

// Writes one block per band. The script addresses blocks by their position, so both functions must
// be given the same bands in the same order.
std::string FormatSpeciesData(const std::vector<SpeciesBand>& bands)
{
    // The living at each census: the top of the stack.
    std::map<double, double> living;
    // Top-level bands are stacked and descendants lie inside them, so the highest edge equals the
    // total. Adding up the bands would count descendants more than once.
    for (const SpeciesBand& band : bands)
        for (const auto& [round, low, high] : band.points)
            living[round] = std::max(living[round], high);
    std::string data;
    char line[160];
    for (const SpeciesBand& band : bands) {
        data += "# species " + std::to_string(band.species) +
                ": run_round low high, then as shares of the living\n";
        for (const auto& [round, low, high] : band.points) {
            // At a census with no animals this divides by 1 instead of 0 and the shares come out
            // as 0. A band from 5 to 9 among 20 animals gets shares 0.25 and 0.45.
            const double all = std::max(1.0, living[round]);
            std::snprintf(line, sizeof line, "%.0f %.6g %.6g %.6g %.6g\n", round, low, high,
                          low / all, high / all);
            data += line;
        }
        // Two blank lines end a block; gnuplot's "index" counts blocks by them, while a single
        // blank line would only break the curve.
        data += "\n\n";
    }
    return data;
}

std::string SpeciesAbundanceScript(const std::vector<SpeciesBand>& bands, const fs::path& dataPath,
                                   const fs::path& pngPath, int width, int height)
{
    const size_t named = static_cast<size_t>(
        std::count_if(bands.begin(), bands.end(), [](const SpeciesBand& band) { return band.named; }));
    std::string title = "Species abundance, each species inside the band of the one it split from";
    if (named < bands.size())
        title += " (the key names the " + std::to_string(named) + " largest of " +
                 std::to_string(bands.size()) + ", the others are grey)";
    // Two panels on one time axis, the same margins, so they line up: the
    // animals, then their shares; the key beside the upper one.
    std::string s = ScriptHead(pngPath, width, height);
    s += "set multiplot title " + GnuplotString(title) + "\n";
    s += "set lmargin at screen 0.09\nset rmargin at screen 0.82\n";
    // Opaque fill is needed for the nesting: each band paints over the part of its ancestor's band
    // that it occupies.
    s += "set style fill solid 1.0 noborder\n";
    const std::string data = GnuplotString(dataPath.string());
    // `columns` selects the numbers from FormatSpeciesData: 1:2:3 for animals, 1:4:5 for shares.
    // The final ", " is cut off, so `bands` must not be empty.
    const auto panel = [&](const char* columns, bool withKey) {
        std::string plot;
        for (size_t i = 0; i < bands.size(); ++i)
            plot += data + " index " + std::to_string(i) + " using " + columns +
                    " with filledcurves fc rgb '" + bands[i].colour + "' " +
                    (withKey && bands[i].named ? "title 'species " + std::to_string(bands[i].species) + "'"
                                               : std::string("notitle")) +
                    ", ";
        plot.resize(plot.size() - 2);
        return "plot " + plot + "\n";
    };
    s += "set tmargin at screen 0.90\nset bmargin at screen 0.40\n";
    // The upper panel shows no round numbers, as the lower one has the same axis. Settings carry
    // over within a multiplot, so the format and label are set again before the second panel.
    s += "set format x ''\nunset xlabel\nset ylabel 'living animals'\nset yrange [0:*]\n";
    s += "set key at screen 0.99,0.90 right top\n";
    s += panel("1:2:3", true);
    s += "set tmargin at screen 0.37\nset bmargin at screen 0.10\n";
    s += "set format x '%g'\nset xlabel 'rounds run'\nset ylabel 'share of the living'\n";
    s += "set yrange [0:1]\nset ytics 0.25\nunset key\n";
    s += panel("1:4:5", false);
    return s + "unset multiplot\n";
}

std::string FormatLineagesData(const std::vector<std::pair<int64_t, int64_t>>& steps, int64_t endRound)
{
    std::string data = "# run_round lineages\n";
    for (const auto& [round, count] : steps)
        data += std::to_string(round) + " " + std::to_string(count) + "\n";
    // Repeats the last count at the end of the run; otherwise the curve would stop at the last
    // change. Steps (0, 40) and (5000, 12) with an end at 8000 get the extra line "8000 12".
    if (!steps.empty() && endRound > steps.back().first)
        data += std::to_string(endRound) + " " + std::to_string(steps.back().second) + "\n";
    return data;
}

std::string LineagesScript(int64_t living, const fs::path& dataPath, const fs::path& pngPath,
                           int width, int height)
{
    std::string s = ScriptHead(pngPath, width, height);
    s += "set title " +
         GnuplotString("Lineages through time: the ancestors of the " + std::to_string(living) +
                       " animals alive at the end, each counted once") +
         "\n";
    // A logarithmic axis cannot show 0, so it starts at 1, the fewest lineages a living population
    // can have.
    s += "set ylabel 'distinct ancestral lineages (log scale)'\nset logscale y\nset yrange [1:*]\n";
    s += "set key top left opaque\n";
    // "steps" holds each count level until the round of the next one and then jumps, where plain
    // lines would suggest a gradual change between them.
    return s + "plot " + GnuplotString(dataPath.string()) +
           " using 1:2 with steps lw 2 lc rgb '#1f5fbf' title 'lineages of the final population'\n";
}
