/*
 * Copies a short description of each listed animal into the caller's span in rising slot order,
 * stopping when the span is full. The list slot is also the index of the animal's record.
 */
#include "living_animals.h"

#include "animal_state.h"
#include "geometry.h"

static_assert(kLivingAnimalCapacity == kMaxAnimals);

namespace {

AnimalDiet DietOf(int32_t dietClass)
{
    switch (dietClass) {
    case kCarnivore:
        return AnimalDiet::Carnivore;
    case kOmnivore:
        return AnimalDiet::Omnivore;
    default:
        return AnimalDiet::Herbivore;
    }
}

} // namespace

size_t World_LivingAnimals(std::span<LivingAnimal> out)
{
    const List& list = AnimalList();
    size_t count = 0;
    // Walks by index because ListNext would move the list's shared cursor.
    for (int32_t slot = 0; slot < list.capacity && count < out.size(); ++slot) {
        if (!ListHas(list, slot))
            continue;
        const Animal& a = gAnimals.animals[slot];
        const GridElement* element = GridElementOf(a.GEid);
        // An animal without a grid element is still reported, with view object -1.
        out[count++] = LivingAnimal{slot, element != nullptr ? element->viewObjectId : -1,
                                    static_cast<uint32_t>(a.speciesBits), a.generation, DietOf(a.dietClass)};
    }
    return count;
}
