#pragma once
#include "evolution_record.h"
#include "geometry.h"
#include "list.h"

#include <cstdint>

class StateReader;
class StateWriter;

struct WorldParams;

// The evolving creatures. Each animal is a small rectangle of the world
// geometry that faces one of four directions and is steered by its net: every
// round its senses fill the net's 22 inputs and the two outputs push it and
// turn it. What it bumps into is what it eats, mates with or is eaten by.
// Dead animals may leave corpses, which stay until they are eaten.

constexpr int32_t kMaxAnimals = 4000;
constexpr int32_t kMaxCorpses = 40000;
constexpr int32_t kMaxBirthsPerRound = 400;
constexpr int32_t kMaxDeathsPerRound = 400;
constexpr int32_t kMaxAnimalSize = 6;
constexpr int32_t kMaxVisionRange = 100;

// Diet classes; also the owner category of the animal's graphics element.
enum Diet : int32_t {
    kHerbivore = 2,
    kOmnivore = 3,
    kCarnivore = 4,
};

inline OwnerCategory OwnerCategoryOf(Diet diet)
{
    return static_cast<OwnerCategory>(diet);
}

// Thirty 32-bit fields, in their stored order.
struct Animal {
    int32_t animalId;     // serial number of the record in this program run
    int32_t parentId;     // animalId of the parent that gave birth, or -1
    int32_t mateParentId; // animalId of the mate crossed in, or -1
    int32_t netId;        // -1 while it has no net
    int32_t GEid;
    int32_t kind;         // ElementKind 3, 4 or 5, from the diet class
    int32_t x, y;         // low corner
    int32_t vx, vy;       // hundredths of a unit per round
    int32_t fx, fy;       // position fraction in hundredths, -99 .. 99
    int32_t touched;      // its last move this round was blocked
    int32_t ate;          // it ate this round
    int32_t storeFactor;  // gene: energy stored per squared size unit
    int32_t birthEnergy;  // gene: energy given to each child
    int32_t size;         // 1 .. maxSize
    int32_t maxSize;      // gene: 1 .. 6
    int32_t visionRange;  // gene: steps each eye looks, 0 .. 100
    int32_t speciesBits;  // gene: compared for speciation
    int32_t dietGenes;    // gene: 3 bits, their count decides the diet
    int32_t dietClass;    // Diet
    int32_t energy;
    int32_t lastCost;     // metabolism paid in the last round
    int32_t age;          // rounds lived
    int32_t generation;   // 0 for a random animal, parent's + 1 for a child
    int32_t mateId;       // AnimalList id of the animal that last mated with it, or -1
    int32_t direction;    // 0 -y, 1 +y, 2 -x, 3 +x
    int32_t energySpent;  // total spent on acceleration
    int32_t energyGained; // total gained by eating
};
static_assert(sizeof(Animal) == 120);

// Five 32-bit fields, in their stored order.
struct Corpse {
    int32_t GEid;
    int32_t x, y;
    int32_t energy;
    int32_t size;
};
static_assert(sizeof(Corpse) == 20);

// The animal population's copy of the world parameters that concern it.
struct AnimalParams {
    int32_t PlantFoodMult;
    float StructMutationRate;
    float NodeMutationRate;
    float ConnMutationRate;
    float BodyMutationRate;
    int32_t HerbivoresOnly;
    int32_t AllowSpeciation;
    int32_t LeaveCorpses;
    int32_t AllPlantsEdible;
};
static_assert(sizeof(AnimalParams) == 36);

AnimalParams AnimalParamsFrom(const WorldParams& params);

// Creates the module for a world of the geometry's size (fatal without
// parameters). The first call in a run also starts the net table.
void AnimalsInit(const AnimalParams* params);
// Lists and places a copy of `animal` at (x, y), or scattered within 20 units
// of it: 1 when placed, 0 when not (the caller then frees its net).
int32_t AddAnimal(const Animal& animal, int32_t x, int32_t y, int32_t scatter);
// AddAnimal with the AnimalList id as its result, or -1 when not placed.
int32_t ListAnimal(const Animal& animal, int32_t x, int32_t y, int32_t scatter);
// The record of a listed animal, or nullptr.
Animal* GetAnimal(int32_t id);
int32_t AnimalSizeClass(const Animal& animal);
void FreeBrain(Animal& animal);
void RemoveAnimal(int32_t id, int32_t leaveCorpse);
// One random animal with a random net at a random place, or none when the
// place is taken.
void NewRandomAnimal();
// One corpse of a random size at a random place (only with LeaveCorpses): 1
// when placed. Gives up after a bounded search, and once the world has had no
// room for one, later calls give up at once.
int32_t ScatterRandomCorpse();
// A corpse holding the energy of an animal of `size`: 1 when placed, 0 when
// the list is full, the place is taken or the size is above the largest.
int32_t AddCorpse(int32_t x, int32_t y, int32_t size);
void RemoveCorpse(int32_t id);
Corpse* GetCorpse(int32_t id);
void AnimalsDestroy();

// The animal population's parameters, as the world file stores them.
const AnimalParams& GetAnimalParams();
void SetAnimalParams(const AnimalParams& params);
List& AnimalList();
List& CorpseList();
// Lists a stored animal whose net has been read into `netId`, at (x, y)
// without scattering: 1, or 0 when the record does not describe a sound
// animal or the place is taken (the caller then frees the net). Counts as one
// animal record made in this run; the stored animalId is kept. The evolution
// record hears that it came from `origin`.
int32_t AddStoredAnimal(const Animal& stored, int32_t netId, int32_t x, int32_t y,
                        AnimalOrigin origin);
// The serial number the next animal record will get.
int32_t NextAnimalSerial();
// Live animals by diet class (kept as the population changes).
struct DietCounts {
    int32_t herbivores, carnivores, omnivores;
};
DietCounts GetDietCounts();

// True when a stored animal record describes an animal this population can
// hold (diet and kind agree, body values in range): what a world or pond file
// must pass before it is loaded.
bool IsSoundStoredAnimal(const Animal& stored);

// The lists, the records, the statistics sums since the last statistics line,
// the diet counts and the serial counter for a checkpoint; restoring fills a
// module just made by AnimalsInit, after the geometry and the nets: false
// when the bytes describe no animals of it.
void SaveAnimalsState(StateWriter& out);
bool RestoreAnimalsState(StateReader& in);
