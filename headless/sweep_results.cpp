/*
 * Builds the text of sweep.csv by walking the plan's task numbers from 0 upwards and joining what
 * the plan says of each task with what its folder holds. ReadTaskRecord supplies the summary
 * fields, LastStatsRow the final statistics, and the caller's exit statuses fill in for tasks
 * without a complete record. Header and rows are assembled separately, so a column added to one
 * must be added to the other in the same place and under the same condition.
 */
#include "sweep_results.h"

#include "run_folder.h"
#include "run_record.h"

#include <sstream>

namespace {

// The outcome of the read is dropped here; callers judge by the text alone.
std::string ReadText(const std::filesystem::path& path)
{
    std::string text;
    ReadFileWhole(path, kRecordFileLimit, text);
    return text;
}

// The summary's figures that sweep.csv carries, in order.
const char* const kSummaryColumns[] = {"rounds", "seconds", "mean_animals", "extinction_restarts",
                                       "pond_exports", "pond_imports"};

} // namespace

// A cell holding `a"b` comes out as `"a""b"`, while text without commas, quotes or line ends
// passes through unchanged.
std::string CsvCell(const std::string& value)
{
    if (value.find_first_of(",\"\r\n") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

TaskRecord ReadTaskRecord(const std::filesystem::path& taskDir)
{
    TaskRecord record;
    if (!ReadFlatJson(ReadText(taskDir / kSummaryFile), record.summary)) {
        // Whatever a failed parse stored is dropped, so SweepCsv sees no half-read fields.
        record.summary.clear();
        return record;
    }
    // Looking up a missing key yields an empty string, so a summary without a status is not
    // complete.
    record.complete = record.summary["exit_status"] == "0" &&
                      record.summary["ended"] != RunEndName(RunEnd::Interrupted);
    return record;
}

std::vector<std::string> LastStatsRow(const std::filesystem::path& statsCsv)
{
    // The first line is skipped as the header and blank lines are passed over, so a file with a
    // header alone gives an empty result.
    std::istringstream in(ReadText(statsCsv));
    std::string line, last;
    bool header = true;
    while (std::getline(in, line)) {
        if (!header && !line.empty())
            last = line;
        header = false;
    }
    return last.empty() ? std::vector<std::string>{} : SplitCsvLine(last);
}

std::string SweepCsv(const SweepPlan& plan, const std::filesystem::path& sweepDir,
                     const std::map<int64_t, int>& exitStatus)
{
    std::string header = StatsCsvHeader();
    header.pop_back(); // its line end
    const std::vector<std::string> statsColumns = SplitCsvLine(header);
    std::string csv = "task,folder";
    for (const SweepAxis& axis : plan.axes)
        csv += std::string(",") + axis.field->name;
    csv += ",replicate";
    if (plan.islands > 1)
        csv += ",island";
    csv += ",seed,exit_status,ended";
    for (const char* column : kSummaryColumns)
        csv += std::string(",") + column;
    for (const std::string& column : statsColumns)
        csv += "," + column;
    csv += "\n";

    const int64_t count = TaskCount(plan);
    for (int64_t number = 0; number < count; ++number) {
        const SweepTask task = TaskOf(plan, number);
        const std::filesystem::path dir = sweepDir / task.folder;
        TaskRecord record = ReadTaskRecord(dir);
        csv += std::to_string(number) + "," + task.folder;
        for (const std::string& value : task.values)
            csv += "," + CsvCell(value);
        csv += "," + std::to_string(task.replicate);
        if (plan.islands > 1)
            csv += "," + std::to_string(task.island);
        csv += "," + std::to_string(task.seed);
        const auto ran = exitStatus.find(number);
        // A complete record keeps its own status; otherwise the status of a run just made replaces
        // it. A task without a summary that just exited with 3 reads "3,failed", one that exited
        // with 0 reads "0,unfinished".
        std::string status = record.summary.count("exit_status") ? record.summary["exit_status"] : "";
        if (!record.complete && ran != exitStatus.end())
            status = std::to_string(ran->second);
        std::string ended = record.summary.count("ended") ? record.summary["ended"] : "unfinished";
        if (!record.complete && ran != exitStatus.end() && ran->second != 0)
            ended = "failed";
        csv += "," + status + "," + ended;
        for (const char* column : kSummaryColumns)
            csv += "," + (record.summary.count(column) ? record.summary[column] : "");
        std::vector<std::string> last = LastStatsRow(dir / kStatsFile);
        // Pads a missing or short row with empty cells, and cuts a longer one, to the header's
        // width.
        last.resize(statsColumns.size());
        for (const std::string& cell : last)
            csv += "," + cell;
        csv += "\n";
    }
    return csv;
}
