#pragma once
#include <cstdint>
#include <vector>

// The live graph (G): the animals by diet, the plants, the number of species
// and the mean generation over the whole run so far, one sample every
// kGraphSampleRounds rounds the window has run, with a legend and the time
// in days of 1000 rounds.

inline constexpr int64_t kGraphSampleRounds = 100;

struct GraphSample {
    float day;
    float herbivores, omnivores, carnivores, plants, species, meanGeneration;
};

// Takes a sample of the world as it stands (between rounds), at `round`
// rounds since the window began.
void SampleLiveGraph(int64_t round);
const std::vector<GraphSample>& LiveGraphSamples();

// Draws the graph's window (inside a frame of the overlay).
void DrawLiveGraph(float screenWidth, float screenHeight);
