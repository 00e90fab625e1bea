#pragma once
#include "animals.h"

// The genetics of the animals: random genes for a new animal, genes copied
// or crossed from the parents at a birth, mutation, diet and speciation.
// Pure functions of the records and the random generator: what they need of
// the population (the serial number, the speciation switch) is passed in.

// A new record with random genes, the serial number `animalId`, no net and
// no parents. Draws storeFactor, maxSize, birthEnergy, energy, visionRange,
// speciesBits, dietGenes and direction, in this order.
void InitAnimal(Animal& animal, int32_t animalId);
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
// True when speciation is off (`speciation` false) or the species bits differ
// in at most 3 places (SpeciesBitsLinked, the species census's link).
bool SpeciesCompatible(const Animal& a, const Animal& b, bool speciation);
