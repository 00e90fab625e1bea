#pragma once
#include "animal_body.h"
#include "animals.h"

#include <memory>

// The animal population's module-wide state, shared by the files of the
// animal module (population, senses and actions, life, statistics). Other
// modules use animals.h and the headers of the operations.

struct AnimalsModule {
    AnimalParams params{};
    List animalList;
    List corpseList;
    // Records indexed by their list ids, allocated once and kept.
    std::unique_ptr<Animal[]> animals;
    std::unique_ptr<Corpse[]> corpses;
    int32_t worldWidth = 0;
    int32_t worldHeight = 0;

    // Sums over the animals that died since the last statistics.
    float deadSpentSum = 0.0f;
    float deadGainedSum = 0.0f;
    float deadAgeSum = 0.0f;
    int32_t deaths = 0;
    int32_t births = 0;

    int32_t herbivoreCount = 0;
    int32_t carnivoreCount = 0;
    int32_t omnivoreCount = 0;

    // Set when a random corpse found no room: the world is full of them.
    bool corpseScatterGaveUp = false;

    // The round's birth and death lists, kept so that a round allocates nothing.
    Animal birthList[kMaxBirthsPerRound];
    int32_t birthCount = 0;
    int32_t deathList[kMaxDeathsPerRound];
    int32_t deathCount = 0;

    // What each listed animal's eyes met at its last look, by list id (a
    // hint for the cache; a slot's next animal starts with its predecessor's).
    LastSeen lastSeen[kMaxAnimals];
};

extern AnimalsModule gAnimals;

// Whether the species bits decide who may mate (AllowSpeciation).
inline bool SpeciationOn()
{
    return gAnimals.params.AllowSpeciation != 0;
}

// Takes the next serial number: every animal record made in the program run
// counts, in every world.
int32_t TakeAnimalSerial();
