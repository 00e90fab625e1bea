#pragma once
#include "evolution_record.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Genome files of the running world: every animal's complete stored state as
// JSON (docs/run-record.md gives the schema), written from the world or a
// pond and read back into the world.

// The living animals of the running world, in list order; their lineage ids
// from `record` when one is given, else null. `source` says what they were
// taken from.
std::string LivingGenomesJson(std::string_view source, const EvolutionRecord* record);
// The animals of a pond file: "" and the JSON, or why the pond is refused.
std::string PondGenomesJson(const std::filesystem::path& pond, std::string& json);

struct GenomeImport {
    int32_t placed = 0;
    int32_t noRoom = 0; // their place was taken or outside the world, or the world was full
};
// Adds the animals of a genome file's text to the running world, each at its
// stored place: "" or why the file is refused, and then nothing is added.
std::string ImportGenomes(std::string_view text, GenomeImport& result);
