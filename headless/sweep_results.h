#pragma once
#include "sweep.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

// What a sweep's task folders hold, and the sweep's table of results.

// A task's folder as a finished, a failed or an unfinished run.
struct TaskRecord {
    bool complete = false;                     // summary.json, status 0, not interrupted
    std::map<std::string, std::string> summary; // summary.json's fields, when readable
};
TaskRecord ReadTaskRecord(const std::filesystem::path& taskDir);

// A varied value as a cell: a name is the one free text a cell can hold,
// quoted when it must be.
std::string CsvCell(const std::string& value);

// The last row of a stats.csv, split at commas (empty when it has none).
std::vector<std::string> LastStatsRow(const std::filesystem::path& statsCsv);

// sweep.csv: one row per task with its varied values, replicate (and island),
// seed, exit status, how it ended, the summary's figures and its final
// statistics row. `exitStatus` holds the statuses of tasks run just now that
// left no complete record.
std::string SweepCsv(const SweepPlan& plan, const std::filesystem::path& sweepDir,
                     const std::map<int64_t, int>& exitStatus);
