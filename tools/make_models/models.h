#pragma once
#include "mesh.h"

// The model builders. stage is the growth stage 1..3 (size class), level the
// level of detail 0..2 (files L1..L3, 0 the finest). Sizes are scene units
// (ten per world unit). Animals stand round their origin looking along -z
// with their right-hand side at +x; plants, blocks and the corpse stand over
// their footprint, which reaches from the origin to +x and +z, because the
// view places an element at the low corner of its world rectangle.

// Height by which the view raises every leg part above its body.
constexpr double kLegRaise = 6.0;

// Scale of a growth stage: an animal of size class s covers s + 1 world units.
double AnimalScale(int stage);

Mesh AntBody(int stage, int level);
Mesh LadyBugBody(int stage, int level);
// A leg shared by ants and ladybugs: index 1 (front) .. 3 (back), right or left.
Mesh InsectLeg(int stage, int index, bool right);
Mesh SpiderBody(int stage, int level);
// index 1 (front) .. 4 (back).
Mesh SpiderLeg(int stage, int index, bool right);
// A whole ant in one piece, in the greens of a grazer.
Mesh HerbivorModel();
// A dead beetle on its back.
Mesh CorpseModel();

Mesh AlgaeModel(int stage, int level);
Mesh WeedModel(int stage, int level);
Mesh SunPlantCentre(int stage, int level);
Mesh SunPlantPetals(int stage, int level);

Mesh TreeModel();
// which 1..3: the rocks of block size classes 2, 3 and 4.
Mesh RockModel(int which, int level);
