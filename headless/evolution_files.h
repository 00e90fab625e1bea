#pragma once
#include "evolution_record.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The evolution record's files in a run folder: "lineage.csv" and
// "species.csv" grow under temporary names while the run goes on and are
// renamed when it ends, after "animals.json" (the living at the end) is
// written; with a genome period, "genomes/round-<run round>.json" every that
// many rounds.

inline constexpr const char* kLineageFile = "lineage.csv";
inline constexpr const char* kSpeciesFile = "species.csv";
inline constexpr const char* kAnimalsFile = "animals.json";
inline constexpr const char* kGenomesFolder = "genomes";

class EvolutionFiles {
public:
    EvolutionFiles();
    ~EvolutionFiles();

    // Opens the growing files in `dir` (and the genome folder when
    // `genomesEvery` > 0) and starts the record: "" or why not.
    std::string Start(const std::filesystem::path& dir, int64_t genomesEvery);
    // For a checkpoint: the record's state, its rows on the disk first.
    std::vector<uint8_t> SaveState();
    // Goes on with the record of a checkpoint (the world restored already):
    // the growing files are cut back to the lengths the state names and
    // written on. "" or why not.
    std::string Continue(const std::filesystem::path& dir, int64_t genomesEvery,
                         const std::vector<uint8_t>& state);
    // A species census of now, for a statistics row: the number of species.
    int32_t Census();
    // After each round of the run: the genome file when one is due.
    void AfterRound(int64_t runRound);
    // Writes animals.json and the rows of the living and puts the files in
    // place: false when any of them failed to reach the disk.
    bool Finish();

    EvolutionRecord& Record() { return *record_; }
    const std::filesystem::path& Dir() const { return dir_; }

private:
    struct Growing {
        std::FILE* file = nullptr;
        bool failed = false;
        void Add(std::string_view rows);
    };

    bool WriteGenomes(const std::filesystem::path& path);
    std::string Open(const std::filesystem::path& dir, int64_t genomesEvery, const char* mode);

    std::filesystem::path dir_;
    int64_t genomesEvery_ = 0;
    bool genomesFailed_ = false;
    Growing lineage_, species_;
    std::unique_ptr<EvolutionRecord> record_;
};
