#pragma once
#include "animals.h"
#include "world_params.h"

#include <cstdint>

// Builds and steps worlds for tests and benchmarks, without a view: whole
// worlds through the World module, or empty ones to fill by hand.

// Parameters of a small world that runs quickly.
WorldParams SmallWorldParams();

// Starts the geometry and the three populations on an empty world.
void StartEmptyWorld(int32_t width, int32_t height, int32_t energySources,
                     const AnimalParams& animalParams);
// Seeds the generator, blanks the net table (as at the start of a program
// run) and builds a world in the World module's order: blocks, corpses,
// energy sources, plants, the plants' head start, animals.
void BuildWorld(const WorldParams& params, uint32_t seed);
// One round of the World module.
void StepWorld();
// Frees the populations and the geometry.
void FreeWorld();

// A digest of every record of the world (serial numbers taken relative to
// the first animal of the world), the animals' nets and the generator's state.
uint64_t WorldDigest();

// A seed after which the next RandomUpTo(bound) gives `value`, searched from
// `from` on.
uint32_t SeedForNextDraw(int32_t bound, int32_t value, uint32_t from = 1);
