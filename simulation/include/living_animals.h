#pragma once
#include <cstdint>
#include <span>

// The living animals as the program's views read them between rounds: where
// each is listed, which view object shows it, and what the graph and the
// species census want of it. Reading changes nothing in the world.

// The most animals a world holds at a time.
inline constexpr int32_t kLivingAnimalCapacity = 4000;

enum class AnimalDiet : int32_t { Herbivore, Omnivore, Carnivore };

struct LivingAnimal {
    int32_t listSlot; // its AnimalList slot, below kLivingAnimalCapacity
    int32_t viewSlot; // its view object's scene slot, or -1
    uint32_t speciesBits;
    int32_t generation;
    AnimalDiet diet;
};

// Fills `out` with the living animals in rising list slot order, as many as
// it holds: the number written. No world: none.
size_t World_LivingAnimals(std::span<LivingAnimal> out);
