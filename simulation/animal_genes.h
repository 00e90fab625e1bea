#pragma once
#include "animals.h"

// The genetics of the animals: random genes for a new animal, genes copied
// or crossed from the parents at a birth, mutation, diet and speciation.

// A new record with random genes, the next serial number, no net and no
// parents. Draws storeFactor, maxSize, birthEnergy, energy, visionRange,
// speciesBits, dietGenes and direction, in this order.
void InitAnimal(Animal& animal);
// Diet class and kind from the number of diet genes set: 3 carnivore,
// 2 omnivore, fewer herbivore.
void ClassifyDiet(Animal& animal);
// The six genes from the parent.
void CopyBody(Animal& child, const Animal& parent);
// Each of the six genes, in turn, from `a` or `b` by a coin.
void CrossBody(Animal& child, const Animal& a, const Animal& b);
// With chance `rate` one gene drifts; independently, one species bit in 101
// flips.
void MutateBody(Animal& animal, float rate);
// True when speciation is off or the species bits differ in at most 3 places.
bool SpeciesCompatible(const Animal& a, const Animal& b);
