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
// Senses, evaluates the net, then accelerates and turns by its outputs.
void Think(Animal& animal);
// Pushes along the facing by a quarter of the net output, within 16 per
// size unit, and pays for it.
void Accelerate(Animal& animal, int32_t output);
// Code 3 turns one way, code 2 the other; any other code does nothing.
void Turn(Animal& animal, int32_t code);
// The 22 net inputs of the animal as it stands now.
void FillNetInputs(const Animal& animal, int8_t inputs[kNetInputs]);
