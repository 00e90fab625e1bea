#pragma once
#include "world_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The genome file: animals' complete stored state (the animal record and its
// net record, every stored slot) as JSON, so that it reads back to the same
// bytes. The schema is documented in docs/run-record.md.

inline constexpr const char* kGenomeFormat = "zoetropica-genomes";
inline constexpr int64_t kGenomeVersion = 1;

struct GenomeAnimal {
    int64_t id = -1; // lineage id, -1 for none (written as null)
    StoredAnimal stored{};
};

struct GenomeFile {
    std::string source;
    int32_t session = 0;
    int32_t round = 0;
    std::vector<GenomeAnimal> animals;
};

std::string FormatGenomeJson(const GenomeFile& file);
// Reads and checks a whole genome file: "" or the reason it is refused (the
// first fault, with the animal it concerns). Every animal must pass the
// checks a world file's animals pass; keys it does not know are passed over.
std::string ParseGenomeJson(std::string_view text, GenomeFile& file);

// The animals of a pond file's bytes: "" or why they cannot be read.
std::string DecodePondAnimals(const std::vector<uint8_t>& bytes, std::vector<StoredAnimal>& animals);
