#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Trees of a run's record: who descends from whom (lineage.csv) and which
// species split from which (species.csv), as Newick text. Every walk is a
// loop over arrays, so a lineage of millions of animals needs no deep stack.

inline constexpr const char* kLineageFile = "lineage.csv";
inline constexpr const char* kSpeciesFile = "species.csv";
inline constexpr const char* kAncestryTreeFile = "tree.nwk";
inline constexpr const char* kSpeciesTreeFile = "species-tree.nwk";

// The animals of a lineage.csv, in the file's order. parent[i] is the row
// index of row i's parent (-1 for a founder); a read lineage has every
// parent in the file, born no later than its child, and no cycles.
struct Lineage {
    std::vector<int64_t> id;
    std::vector<int32_t> parent;
    std::vector<int64_t> birth; // birth_run_round
    std::vector<bool> alive;    // death = alive
    size_t Size() const { return id.size(); }
};
// "" or "FILE:LINE: why" (the first fault found).
std::string ParseLineage(const std::string& text, const std::string& fileName, Lineage& lineage);
std::string ReadLineage(const std::filesystem::path& path, Lineage& lineage);

// The rows of the animals with these ids; "" or which id has no row.
std::string RowsOfIds(const Lineage& lineage, const std::vector<int64_t>& ids,
                      std::vector<int32_t>& rows);
// The rows of the animals alive at the end of the run.
std::vector<int32_t> AliveRows(const Lineage& lineage);

// The species of a species.csv: each one's id, the species it split from
// (-1: none) and the first and last census it was counted at (run_round).
struct SpeciesSpan {
    int64_t species;
    int64_t parent;
    int64_t first;
    int64_t last;
};
// One species at one census: a row of species.csv.
struct SpeciesCount {
    int64_t runRound;
    int64_t species;
    int64_t size;
    double meanGeneration; // NaN when the cell is empty
};
// "" or "FILE:LINE: why"; the spans ordered by species id, every parent
// among them and counted no later than its daughter. `counts`, when given,
// receives the rows.
std::string ParseSpecies(const std::string& text, const std::string& fileName,
                         std::vector<SpeciesSpan>& species,
                         std::vector<SpeciesCount>* counts = nullptr);
std::string ReadSpecies(const std::filesystem::path& path, std::vector<SpeciesSpan>& species,
                        std::vector<SpeciesCount>* counts = nullptr);

// A rooted tree with a time on every node; a branch's length is its lower
// end's time minus its upper end's.
struct TimedTree {
    struct Node {
        std::string label; // "" for none
        int64_t time;
        std::vector<int32_t> children;
    };
    std::vector<Node> nodes;
    int32_t root = -1;
};

// The ancestry of the chosen animals through the parent that gave birth,
// pruned to branching points: a node stands at its animal's birth and is
// labelled by its id; a chosen animal that is also an ancestor of chosen
// animals is a leaf of length 0 under its own node. Several founder lines
// hang from an unlabelled root at run round 0. `chosen` must not be empty.
TimedTree AncestryTree(const Lineage& lineage, const std::vector<int32_t>& chosen);

// The species as a tree of splits: a split is an unlabelled node at the
// daughter's first census, with the daughter's subtree and the parent's
// continuation below; a leaf, labelled by the species id, stands at its last
// census. Several first species hang from an unlabelled root at run round 0.
// `species` must not be empty.
TimedTree SpeciesTree(const std::vector<SpeciesSpan>& species);

// "(a:3,b:4)c:0;" style text, branch lengths in rounds, LF ended.
std::string FormatNewick(const TimedTree& tree);

// Lineages through time: how many distinct ancestors (or selves) of the
// chosen animals live at each time, an ancestor counting from its birth until
// the last birth of a child on the way to the chosen (a chosen animal until
// the end). Steps as (run round, count from there on), in time order.
std::vector<std::pair<int64_t, int64_t>> LineagesThroughTime(const Lineage& lineage,
                                                              const std::vector<int32_t>& chosen);
