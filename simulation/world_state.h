#pragma once
#include "state_codec.h"

// The modules' parts of a world's checkpoint state, in the one order they
// are written and read: the geometry first (the others' records name its
// elements), the nets before the animals that own them, the random generator
// last.
void SaveModuleStates(StateWriter& out);
// Into modules just made for the checkpoint's world: false when the bytes
// describe no state they can hold.
bool RestoreModuleStates(StateReader& in);
