#pragma once
#include "animals.h"
#include "blocks.h"
#include "byte_codec.h"
#include "net.h"
#include "net_file.h"
#include "plants.h"
#include "record_fields.h"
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
constexpr size_t kAnimalEntryBytes = kAnimalBytes + kNetRecordBytes;

struct StoredAnimal {
    Animal animal;
    NetRecord net;
};

template <>
struct StoredFields<Block> {
    static constexpr void Walk(auto& walk, auto& b) { walk(b.GEid, b.x, b.y, b.sizeClass); }
};

template <>
struct StoredFields<EnergySource> {
    static constexpr void Walk(auto& walk, auto& s) { walk(s.x, s.y, s.strength, s.GEid); }
};

template <>
struct StoredFields<Plant> {
    static constexpr void Walk(auto& walk, auto& p)
    {
        walk(p.kind, p.GEid, p.x, p.y, p.size, p.maxSize, p.reserved1, p.reserved2, p.growthRate,
             p.age, p.lifespanUnit, p.seedSpread, p.farSeedPercent, p.plantType);
    }
};

template <>
struct StoredFields<AnimalParams> {
    static constexpr void Walk(auto& walk, auto& a)
    {
        walk(a.PlantFoodMult, a.StructMutationRate, a.NodeMutationRate, a.ConnMutationRate,
             a.BodyMutationRate, a.HerbivoresOnly, a.AllowSpeciation, a.LeaveCorpses,
             a.AllPlantsEdible);
    }
};

template <>
struct StoredFields<Animal> {
    static constexpr void Walk(auto& walk, auto& a)
    {
        walk(a.animalId, a.parentId, a.mateParentId, a.netId, a.GEid, a.kind, a.x, a.y, a.vx, a.vy,
             a.fx, a.fy, a.touched, a.ate, a.storeFactor, a.birthEnergy, a.size, a.maxSize,
             a.visionRange, a.speciesBits, a.dietGenes, a.dietClass, a.energy, a.lastCost, a.age,
             a.generation, a.mateId, a.direction, a.energySpent, a.energyGained);
    }
};

template <>
struct StoredFields<Corpse> {
    static constexpr void Walk(auto& walk, auto& c) { walk(c.GEid, c.x, c.y, c.energy, c.size); }
};

// An animal entry of the world file and of the pond: the animal, then its net.
template <>
struct StoredFields<StoredAnimal> {
    static constexpr void Walk(auto& walk, auto& entry) { walk(entry.animal, entry.net); }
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

// The longest a valid world file can be (every count at its largest).
size_t LargestWorldFileBytes();

// The stored form of a decoded (or hand-made) world, as it was read.
std::vector<uint8_t> EncodeWorldImage(const WorldImage& image);

// Decodes and checks a whole file; "" when it can be loaded, else the reason.
std::string DecodeWorld(const std::vector<uint8_t>& bytes, WorldImage& image);

// Fills populations just created for the image's world (geometry, blocks,
// plants and animals initialised) with its records, in file order. The image
// has passed DecodeWorld, so every element finds its place.
void RestoreWorld(const WorldImage& image);

// Single animal entries (the pond's slots have this form).
void EncodeAnimalEntry(const StoredAnimal& entry, ByteWriter& out);
void DecodeAnimalEntry(ByteReader& in, StoredAnimal& entry);
// "" when a stored animal and its net can join a world, else the reason.
std::string StoredAnimalProblem(const StoredAnimal& entry);
