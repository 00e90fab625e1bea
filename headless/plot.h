#pragma once
#include "lineage_tree.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Pictures of runs' statistics: the stats.csv tables of one or more runs are
// gathered into groups (the replicates of one grid point), each group's
// columns reduced at every round to the mean over its runs and a band (from
// the minimum to the maximum, or a confidence interval), and gnuplot draws
// them: the mean as a line in its band. A single recorded run also gets its
// species abundance and its lineages through time.

// One run's stats.csv: its header names and its rows of numbers (NaN where
// a cell is empty: no value).
struct StatsTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
};
// "" or why the file cannot be read as a stats.csv.
std::string ReadStatsTable(const std::filesystem::path& path, StatsTable& table);
// Adds the column "MeanGeneration": at each row, the mean generation of the
// animals counted in species.csv at that run_round (NaN where none were).
void AddMeanGeneration(const std::vector<SpeciesCount>& counts, StatsTable& table);

// Runs that are drawn together, under a name ("" for a single group).
struct PlotGroup {
    std::string name;
    std::vector<std::filesystem::path> tables;
};
// What the inputs stand for: stats.csv files and run folders make one group
// together; a sweep folder gives a group per grid point and island (its task
// folders' names without their task number and replicate), in task order.
// "" or why not.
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
    bool fromRecord; // drawn only where the runs' record holds its columns
};
// Populations by diet, plants and plant coverage, births and deaths, net
// nodes and connections; species and mean generation.
const std::vector<Picture>& Pictures();

// What the band around the mean over runs shows.
enum class BandKind { Range, Confidence95 };

// The mean over the runs of a column at one round and the band around it:
// minimum and maximum, or the 95 % confidence interval of the mean
// (Student's t).
struct Band {
    double mean, low, high;
};
struct Reduced {
    std::vector<std::string> columns;
    std::map<int64_t, std::vector<Band>> byRound;
    size_t runs = 0;
    BandKind kind = BandKind::Range;
};
// Reduces the tables at every thousand rounds of run_round, each column over
// the runs that have a value there. "" or why the tables cannot be put
// together (missing columns; a picture of the record whose columns a table
// lacks is left out instead).
std::string ReduceTables(const std::vector<StatsTable>& tables, BandKind kind, Reduced& reduced);
// Whether `reduced` holds every column of the picture.
bool Draws(const Picture& picture, const Reduced& reduced);

// The data file gnuplot reads: round, then mean, low and high of each column.
std::string FormatPlotData(const Reduced& reduced);
// A gnuplot script drawing one picture of `reduced` (whose data lie in
// `dataPath`) into `pngPath`.
std::string GnuplotScript(const Picture& picture, const Reduced& reduced, const std::string& group,
                          const std::filesystem::path& dataPath,
                          const std::filesystem::path& pngPath, int width, int height);
// One picture for several groups side by side, a panel each on the same
// scales; groups[i]'s data lie in dataPaths[i].
std::string SideBySideScript(const Picture& picture, const std::vector<PlotGroup>& groups,
                             const std::vector<Reduced>& reduced,
                             const std::vector<std::filesystem::path>& dataPaths,
                             const std::filesystem::path& pngPath, int width, int height);

// A species' band in the species abundance picture: at each census from
// the one before it was first counted to the one after its last, the band's
// low and high edge. A daughter's band lies inside its parent's, between
// the two halves of the parent's own animals.
struct SpeciesBand {
    int64_t species;
    std::string colour;           // "#rrggbb"
    bool named;                   // one of the largest: named in the key
    std::vector<std::array<double, 3>> points; // run_round, low, high
};
// The bands in drawing order: each parent before its daughters, which are
// drawn over its middle.
std::vector<SpeciesBand> SpeciesBands(const std::vector<SpeciesSpan>& species,
                                      const std::vector<SpeciesCount>& counts);
// The data file (a block per band, in order: the edges in animals and as
// shares of the living) and the script: the animals above, their shares
// below, the largest species named, the others grey.
std::string FormatSpeciesData(const std::vector<SpeciesBand>& bands);
std::string SpeciesAbundanceScript(const std::vector<SpeciesBand>& bands,
                                   const std::filesystem::path& dataPath,
                                   const std::filesystem::path& pngPath, int width, int height);

// Lineages through time of the final population, on a log scale, the last
// step held until `endRound`.
std::string FormatLineagesData(const std::vector<std::pair<int64_t, int64_t>>& steps,
                               int64_t endRound);
std::string LineagesScript(int64_t living, const std::filesystem::path& dataPath,
                           const std::filesystem::path& pngPath, int width, int height);
