#pragma once

// The creature panel (I): the selected animal's kind and diet, species
// bits, generation, age, energy, size, parent and mate and the number of
// its children alive, its body genes, and its net drawn as a graph: the 22
// inputs on the left, the hidden neurons in the middle and the 2 outputs on
// the right, each with its live value, and every connection as a line green
// for a positive weight and red for a negative one, the stronger the
// brighter and thicker.
void DrawCreaturePanel(float screenWidth, float screenHeight);
