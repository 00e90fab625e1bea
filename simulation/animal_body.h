#pragma once
#include "animals.h"
#include "net.h"

// An animal's body in action: its move with friction and fractions, its turns
// and pushes, and its senses, which fill the 22 inputs of its net: facing,
// velocity, energy, contact, age, growth, and three eyes (left, right,
// centre) that each report food, obstacle, mate and danger.

// Friction, then the move by the velocity: 0 when it moved or stood still, 1
// when blocked (`hit` names the blocking element or the world's edge).
int32_t MoveAnimal(Animal& animal, int32_t& hit);
// What each eye (left, right, centre) met at an animal's last look, and
// where. Its next look most likely meets the same (it moves a unit a round
// at most), so the turn before its own asks for those cells and looks to be
// brought into the cache: a hint only, which no result depends on.
struct LastSeen {
    int32_t geid[3]; // kNoElement where the eye met nothing or the world's edge
    int32_t x[3], y[3];
};
// Senses, evaluates the net, then accelerates and turns by its outputs;
// keeps what the eyes met in `seen` when given.
void Think(Animal& animal, LastSeen* seen = nullptr);
// Pushes along the facing by a quarter of the net output, within 16 per
// size unit, and pays for it.
void Accelerate(Animal& animal, int32_t output);
// Code 3 turns one way, code 2 the other; any other code does nothing.
void Turn(Animal& animal, int32_t code);
// The 22 net inputs of the animal as it stands now.
void FillNetInputs(const Animal& animal, int8_t inputs[kNetInputs], LastSeen* seen = nullptr);
