#pragma once
#include <string>

// A check of the whole world: every grid cell names the one element whose
// rectangle covers it (or none); every element's owner record names the
// element back, at its place and size, and the element looks to the eyes as
// its owner is; the diet counts agree with the animal list; every live net
// belongs to exactly one animal. Returns the first problem found, or an
// empty string. Costs nothing unless called.
std::string WorldConsistencyProblem();
