#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Pictures of runs' statistics: the stats.csv tables of one or more runs are
// gathered into groups (the replicates of one grid point), each group's
// columns reduced at every round to the mean, minimum and maximum over its
// runs, and gnuplot draws them: the mean as a line in a band from the minimum
// to the maximum.

// One run's stats.csv: its header names and its rows of numbers.
struct StatsTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
};
// "" or why the file cannot be read as a stats.csv.
std::string ReadStatsTable(const std::filesystem::path& path, StatsTable& table);

// Runs that are drawn together, under a name ("" for a single group).
struct PlotGroup {
    std::string name;
    std::vector<std::filesystem::path> tables;
};
// What the inputs stand for: stats.csv files and run folders make one group
// together; a sweep folder gives a group per grid point (its task folders'
// names without their task number, replicate and island). "" or why not.
std::string GatherGroups(const std::vector<std::filesystem::path>& inputs,
                         std::vector<PlotGroup>& groups);

struct Series {
    const char* column; // the stats.csv column
    const char* label;
    const char* colour; // "#rrggbb"
    bool rightAxis;
};
struct Picture {
    const char* file; // "populations.png", ...
    const char* title;
    const char* leftLabel;
    const char* rightLabel; // nullptr: one axis
    std::vector<Series> series;
};
// Populations by diet, plants and plant coverage, births and deaths, net
// nodes and connections.
const std::vector<Picture>& Pictures();

// Mean, minimum and maximum of each column over the runs, at every thousand
// rounds of run_round.
struct Band {
    double mean, min, max;
};
struct Reduced {
    std::vector<std::string> columns;
    std::map<int64_t, std::vector<Band>> byRound;
    size_t runs = 0;
};
// "" or why the tables cannot be put together (missing columns).
std::string ReduceTables(const std::vector<StatsTable>& tables, Reduced& reduced);

// The data file gnuplot reads: round, then mean, min and max of each column.
std::string FormatPlotData(const Reduced& reduced);
// A gnuplot script drawing one picture of `reduced` (whose data lie in
// `dataPath`) into `pngPath`.
std::string GnuplotScript(const Picture& picture, const Reduced& reduced, const std::string& group,
                          const std::filesystem::path& dataPath,
                          const std::filesystem::path& pngPath, int width, int height);
