#pragma once
#include "sweep.h"

#include <filesystem>
#include <string>

// A sweep's statistics in two tables, made from its task folders:
//
// sweep-long.csv: one row per task and statistics row,
//   task,<each varied parameter>,replicate,island,seed,<stats.csv's columns>
// for every task that has written its stats.csv (island 0 without islands).
// Tasks written by runners of other versions may lack columns: the header
// is the union of theirs, in order of first appearance, and a cell a task
// lacks is empty.
//
// sweep-summary.csv: one row per grid point, and per island when the sweep
// has islands (an island is one world of an archipelago, not a replicate,
// so islands are kept apart: its column `island` follows the varied
// parameters),
//   <each varied parameter>[,island],replicates,F_mean,F_sd,F_ci95,...
// over the complete tasks of the point (`replicates` counts them), for each
// final figure F: every statistics column of a task's last row (after
// session, round and run_round). A figure's mean, sample standard deviation
// and the half-width of the 95 % confidence interval of the mean (Student's
// t with n - 1 degrees of freedom) are taken over the replicates where it
// has a value; sd and ci95 are empty below two such values, all three
// without any.

std::string SweepLongCsv(const SweepPlan& plan, const std::filesystem::path& sweepDir);
std::string SweepSummaryCsv(const SweepPlan& plan, const std::filesystem::path& sweepDir);
