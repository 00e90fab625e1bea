#pragma once
#include "list.h"

#include <cstdint>

class StateReader;
class StateWriter;

// The plants and the energy sources that make them grow. Energy reaching a
// point falls off with the square of the distance to each source; each plant
// type grows best at its own favoured energy level, so it thrives in a ring
// round the sources. Plants grow through size stages, seed when fully grown,
// age and die of old age or by being eaten.

constexpr int32_t kMaxPlants = 100000;
constexpr int32_t kMaxSeedsPerStep = 1000;
constexpr int32_t kMaxEnergyStrength = 5000000;

// The plant types; each has its element kind and its growth and seeding.
enum PlantType : int32_t {
    kSunPlant = 0,
    kAlgae = 1,
    kWeed = 2,
};

// Fourteen 32-bit fields, in their stored order. The codes are kept as the
// file stores them: a record read from a file may hold any value until it is
// checked.
struct Plant {
    int32_t kind; // ElementKind of its type
    int32_t GEid;
    int32_t x, y;
    int32_t size;
    int32_t maxSize;
    int32_t reserved1;
    int32_t reserved2;
    int32_t growthRate; // per mille chance that a visit lets it grow
    int32_t age;        // plant-step visits so far
    int32_t lifespanUnit;
    int32_t seedSpread;
    int32_t farSeedPercent;
    int32_t plantType; // PlantType
};
static_assert(sizeof(Plant) == 56);

struct EnergySource {
    int32_t x, y;
    int32_t strength;
    int32_t GEid;
};
static_assert(sizeof(EnergySource) == 16);

// Creates the module for a world of the geometry's size with `energySourceCount`
// sources (placed later by CreateEnergySources).
void PlantsInit(int32_t energySourceCount);
// Places the sources. A world without room for one after a bounded search
// keeps the sources placed so far and logs a warning.
void CreateEnergySources();
// One plant of a random type at a random place, or none when it cannot go there.
void SowRandomPlant();
// Lists and places a copy of `plant` at (x, y), or scattered about it as a
// seed: 1 when placed, 0 when not.
int32_t AddPlant(const Plant& plant, int32_t x, int32_t y, int32_t scatter);
void RemovePlant(int32_t id);
// One plant step: visits 1 % of the plants (plus one) round-robin; each
// visited plant ages and either dies, grows or seeds.
void PlantStep();
int32_t GetPlantSize(int32_t id);
int32_t PlantCount();
// Sum over all plants of size squared. Walks PlantList from its start, so the
// plant step's round-robin starts again from the lowest id.
int32_t PlantBiomass();
// Energy reaching (x, y).
int32_t EnergyAt(int32_t x, int32_t y);
void PlantsDestroy();

// The operations that decide a plant's life, exposed for tests.
void InitPlant(Plant& plant, PlantType type);
int32_t PlantSizeClass(const Plant& plant);
int32_t PlantGrowthRate(const Plant& plant, int32_t energy);
bool PlantDiesOfAge(const Plant& plant);

// Access for the world file and the consistency check.
List& PlantList();
// The record of a listed plant, or nullptr.
Plant* GetPlant(int32_t id);
int32_t EnergySourceCount();
const EnergySource& GetEnergySource(int32_t index);
// Replaces the sources by `count` stored ones and places their elements:
// 1, or 0 when the count is outside 0..50 or a source finds no room.
int32_t LoadEnergySources(const EnergySource* sources, int32_t count);
// Places a stored plant at its own position without scattering: 1, or 0 when
// the record does not describe a plant of its type or it finds no room.
int32_t AddStoredPlant(const Plant& stored);

// True when a stored plant record describes a plant of its type at a stage of
// its range and younger than any plant of its type lives: what a world file
// must pass before it is loaded.
bool IsSoundStoredPlant(const Plant& stored);

// The list (with the plant step's walk position), the records and the
// sources for a checkpoint; restoring fills a module just made by
// PlantsInit, after the geometry: false when the bytes describe no plants of
// it.
void SavePlantsState(StateWriter& out);
bool RestorePlantsState(StateReader& in);
