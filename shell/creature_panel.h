#pragma once
#include "evolution_record.h"

#include <cstdint>
#include <string>

// The creature panel (I): the selected animal's kind and diet, generation,
// age, energy and size, its species in its colour on the species map, its
// descent from the evolution record (its lineage id, its parents' or how it
// entered the run, and the number of its children alive), its body genes,
// and its net drawn as a graph: the 22 inputs on the left, the hidden
// neurons in the middle and the 2 outputs on the right, each with its live
// value, and every connection as a line green for a positive weight and red
// for a negative one, the stronger the brighter and thicker.
void DrawCreaturePanel(float screenWidth, float screenHeight);

// The panel's line of the descent of the animal in an AnimalList slot, such
// as "Lineage #812, parent #640, mate #701, children alive 2".
std::string DescentText(const EvolutionRecord* record, int32_t animalId);
