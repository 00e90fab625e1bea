#pragma once
#include "animals.h"
#include "blocks.h"
#include "byte_codec.h"
#include "net.h"
#include "plants.h"
#include "world_params.h"

#include <cstdint>
#include <string>
#include <vector>

// The world file: the header, then the block, plant (with the energy
// sources) and animal (with nets and corpses) sections, each run of records
// preceded by its count, little-endian, no gaps.
//
// Loading reads and checks the whole file before anything of the running
// world is touched: a file that is short, long, out of range or whose
// elements cannot all be placed is refused as a whole.

constexpr size_t kBlockBytes = 16;
constexpr size_t kEnergySourceBytes = 16;
constexpr size_t kPlantBytes = 56;
constexpr size_t kAnimalParamsBytes = 36;
constexpr size_t kAnimalBytes = 120;
constexpr size_t kCorpseBytes = 20;
constexpr size_t kAnimalEntryBytes = kAnimalBytes + 7268;

struct StoredAnimal {
    Animal animal;
    NetRecord net;
};

// A world file, decoded.
struct WorldImage {
    WorldHeader header{};
    std::vector<Block> blocks;
    std::vector<EnergySource> sources;
    std::vector<Plant> plants;
    AnimalParams animalParams{};
    std::vector<StoredAnimal> animals;
    std::vector<Corpse> corpses;
};

// The stored form of the running world under `header`.
std::vector<uint8_t> EncodeWorld(const WorldHeader& header);

// The length of a world file with these numbers of records.
size_t WorldFileBytes(size_t blocks, size_t sources, size_t plants, size_t animals, size_t corpses);

// The stored form of a decoded (or hand-made) world, as it was read.
std::vector<uint8_t> EncodeWorldImage(const WorldImage& image);

// Decodes and checks a whole file; "" when it can be loaded, else the reason.
std::string DecodeWorld(const std::vector<uint8_t>& bytes, WorldImage& image);

// Fills populations just created for the image's world (geometry, blocks,
// plants and animals initialised) with its records, in file order. The image
// has passed DecodeWorld, so every element finds its place.
void RestoreWorld(const WorldImage& image);

// Single animal entries (the pond's slots have this form).
void EncodeAnimal(const Animal& animal, ByteWriter& out);
void DecodeAnimal(ByteReader& in, Animal& animal);
// "" when a stored animal and its net can join a world, else the reason.
std::string StoredAnimalProblem(const StoredAnimal& entry);
