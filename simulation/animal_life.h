#pragma once
#include "animals.h"

// The animals' life, one round at a time: every animal moves, eats, mates or
// is eaten, pays its metabolism, grows or gives birth, and thinks. Deaths and
// births are collected during the walk and applied after it, so the animal
// list never changes while it is walked.

void AnimalStep();

// The parts of a round, exposed for tests.
// Ages the animal and charges its metabolism: true when it is now dead.
bool Metabolise(Animal& animal);
// Grows with surplus energy, or at full size pays for a child: 1 when the
// animal gives birth.
int32_t GrowOrBreed(Animal& animal);
// What happens when the animal (AnimalList id `id`) was blocked by `hit`:
// it stops, and eats, mates or is eaten by what blocked it.
void Interact(Animal& animal, int32_t id, int32_t hit);
