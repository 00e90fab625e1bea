#pragma once
#include <cstdint>

// What each graphics element of the world shows: the geometry sizes an
// element by its kind, and the view chooses its model by it. The numbers are
// those the world file stores and the view's model catalogue uses.
enum ElementKind : int32_t {
    kKindSunPlant = 0,
    kKindWeed = 1,
    kKindAlgae = 2,
    kKindCarnivore = 3,
    kKindOmnivore = 4,
    kKindHerbivore = 5,
    kKindBlock = 6,
    kKindCorpse = 7,
    kKindEnergySource = 8,
};
