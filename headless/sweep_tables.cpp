/*
 * Reads the stats.csv of every task in a sweep and turns them into two CSV texts. Both start from
 * ReadSweepStats, which gathers the rows by task number and the union of their columns, and both
 * fetch cells by column name, since tasks may differ in columns. The long table copies the rows of
 * each task it could read; the summary takes only the last row of complete tasks and reduces the
 * replicates of a grid point to mean, deviation and interval through SpreadOf.
 */
#include "sweep_tables.h"

#include "replicate_stats.h"
#include "run_folder.h"
#include "run_record.h"
#include "sweep_results.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// A task's stats.csv: its columns and rows of cells.
struct StatsRows {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// Gives nothing when the read reports a problem or there is not even a header line. A file with a
// header alone still counts, with no rows.
std::optional<StatsRows> ReadStatsRows(const std::filesystem::path& path)
{
    std::string text;
    if (!ReadFileWhole(path, kRecordFileLimit, text).empty())
        return std::nullopt;
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line))
        return std::nullopt;
    StatsRows stats;
    stats.columns = SplitCsvLine(line);
    while (std::getline(lines, line))
        if (!line.empty())
            stats.rows.push_back(SplitCsvLine(line));
    return stats;
}

// The cell of `column` in a row, "" when the task has no such column.
std::string CellOf(const StatsRows& stats, const std::vector<std::string>& row, const std::string& column)
{
    // A row cut short also gives "": with columns a,b,c and the row 1,2 the cell of c is empty.
    const auto found = std::find(stats.columns.begin(), stats.columns.end(), column);
    const auto at = static_cast<size_t>(found - stats.columns.begin());
    return found == stats.columns.end() || at >= row.size() ? std::string() : row[at];
}

std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// Each name brings its own trailing comma, so the result can be put before further columns even
// when nothing is varied.
std::string VariedHeader(const SweepPlan& plan)
{
    std::string header;
    for (const SweepAxis& axis : plan.axes)
        header += std::string(axis.field->name) + ",";
    return header;
}

// The cells follow the same pattern as VariedHeader, a comma after each, and rely on the task's
// values being in the order of the plan's axes.
std::string VariedCells(const SweepTask& task)
{
    std::string cells;
    for (const std::string& value : task.values)
        cells += CsvCell(value) + ",";
    return cells;
}

// The tasks' statistics in task order, with every column any of them has.
struct SweepStats {
    std::vector<std::string> columns;
    // Ordered by task number, which gives the long table its row order.
    std::map<int64_t, StatsRows> byTask;
};

SweepStats ReadSweepStats(const SweepPlan& plan, const std::filesystem::path& sweepDir)
{
    SweepStats all;
    for (int64_t number = 0; number < TaskCount(plan); ++number) {
        std::optional<StatsRows> stats = ReadStatsRows(sweepDir / TaskOf(plan, number).folder / kStatsFile);
        // A task without readable statistics leaves no entry, and the tables must cope with gaps
        // in the numbers.
        if (!stats)
            continue;
        // Columns a,b from one task and b,c from the next give a,b,c. This has to come before the
        // move below, which empties the task's own list.
        for (const std::string& column : stats->columns)
            if (std::find(all.columns.begin(), all.columns.end(), column) == all.columns.end())
                all.columns.push_back(column);
        all.byTask.emplace(number, std::move(*stats));
    }
    return all;
}

} // namespace

std::string SweepLongCsv(const SweepPlan& plan, const std::filesystem::path& sweepDir)
{
    const SweepStats all = ReadSweepStats(plan, sweepDir);
    std::string csv = "task," + VariedHeader(plan) + "replicate,island,seed";
    for (const std::string& column : all.columns)
        csv += "," + column;
    csv += "\n";
    for (const auto& [number, stats] : all.byTask) {
        const SweepTask task = TaskOf(plan, number);
        // The leading cells are the same for each row of a task, so they are built once.
        const std::string key = std::to_string(number) + "," + VariedCells(task) +
                                std::to_string(task.replicate) + "," + std::to_string(task.island) +
                                "," + std::to_string(task.seed);
        for (const std::vector<std::string>& row : stats.rows) {
            csv += key;
            for (const std::string& column : all.columns)
                csv += "," + CellOf(stats, row, column);
            csv += "\n";
        }
    }
    return csv;
}

std::string SweepSummaryCsv(const SweepPlan& plan, const std::filesystem::path& sweepDir)
{
    const SweepStats all = ReadSweepStats(plan, sweepDir);
    std::vector<std::string> figures;
    for (const std::string& column : all.columns)
        if (column != "session" && column != "round" && column != "run_round")
            figures.push_back(column);
    const bool islands = plan.islands > 1;
    std::string csv = VariedHeader(plan) + (islands ? "island," : "") + "replicates";
    for (const std::string& figure : figures)
        csv += "," + figure + "_mean," + figure + "_sd," + figure + "_ci95";
    csv += "\n";

    // Tasks come grid point by grid point; within a point, replicate by
    // replicate, the islands fastest.
    const int64_t perPoint = plan.replicates * plan.islands;
    for (int64_t first = 0; first < TaskCount(plan); first += perPoint) {
        for (int64_t island = 0; island < plan.islands; ++island) {
            std::vector<std::vector<double>> values(figures.size());
            int64_t replicates = 0;
            for (int64_t replicate = 0; replicate < plan.replicates; ++replicate) {
                // With 3 replicates and 2 islands a point spans 6 tasks: the second point starts
                // at task 6, and its replicate 2 on island 1 is 6 + 2 * 2 + 1 = 11.
                const int64_t number = first + replicate * plan.islands + island;
                const auto stats = all.byTask.find(number);
                // The summary file is read last, only for tasks that have a statistics row to
                // offer.
                if (stats == all.byTask.end() || stats->second.rows.empty() ||
                    !ReadTaskRecord(sweepDir / TaskOf(plan, number).folder).complete)
                    continue;
                // Counted per task, not per figure: a task whose cell for some figure is empty
                // still counts here, so that figure may rest on fewer values than the column says.
                ++replicates;
                const std::vector<std::string>& last = stats->second.rows.back();
                for (size_t f = 0; f < figures.size(); ++f) {
                    const std::string cell = CellOf(stats->second, last, figures[f]);
                    double value = 0;
                    const auto read = std::from_chars(cell.data(), cell.data() + cell.size(), value);
                    // The whole cell must be a number; "12x" stops the parse early and is left out
                    // rather than taken as 12.
                    if (!cell.empty() && read.ec == std::errc() && read.ptr == cell.data() + cell.size())
                        values[f].push_back(value);
                }
            }
            // The point's first task stands for all of them, as the varied values are the same
            // across its replicates and islands. A point without complete tasks still gets its
            // row, with 0 replicates and empty figures.
            csv += VariedCells(TaskOf(plan, first)) + (islands ? std::to_string(island) + "," : "") +
                   std::to_string(replicates);
            for (const std::vector<double>& figure : values) {
                const Spread spread = SpreadOf(figure);
                csv += "," + (spread.count > 0 ? Number(spread.mean) : std::string()) + "," +
                       (spread.sd ? Number(*spread.sd) : std::string()) + "," +
                       (spread.ci95 ? Number(*spread.ci95) : std::string());
            }
            csv += "\n";
        }
    }
    return csv;
}
