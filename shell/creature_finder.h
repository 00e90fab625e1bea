#pragma once
#include "watch_keys.h"

#include <cstdint>

// Finding creatures: the animal Tab (the next by AnimalList id after the one
// selected, round the list), Shift+Tab (the one before), O (the oldest) or H
// (the highest generation; of equals, the lowest id) chooses. Its AnimalList
// id, or -1 when no animal lives.
int32_t ChooseAnimal(WatchCommand command, int32_t selected);

// Selects the chosen animal in the view (the camera follows it, and its
// facts go to the information panel); nothing without one.
void SelectChosenAnimal(WatchCommand command);
