#pragma once
#include <cstdint>
#include <functional>

// Read-only facts about the living animals and their nets, for the window's
// watcher panels (the creature panel, the live graph, finding creatures).
// Reading them changes nothing in the world, allocates nothing and may
// happen between any two rounds.

struct AnimalFacts {
    int32_t id;       // AnimalList id
    int32_t kind;     // ElementKind: 3 carnivore, 4 omnivore, 5 herbivore
    int32_t diet;     // Diet class
    int32_t generation;
    int32_t age;      // rounds lived
    int32_t energy;
    int32_t size;
    int32_t viewSlot; // its object in the view, or -1
    // The body genes.
    int32_t maxSize, storeFactor, birthEnergy, visionRange, dietGenes;
    uint32_t speciesBits;
    int32_t netId;
};

// Every living animal in AnimalList id order (the round's own walk is left
// where it stands).
void ForEachAnimal(const std::function<void(const AnimalFacts&)>& take);
// One animal by its AnimalList id: false when the id is not a living animal.
bool AnimalFactsOf(int32_t id, AnimalFacts& facts);
// The animal whose view object is `slot`: its AnimalList id, or -1.
int32_t AnimalOfViewSlot(int32_t slot);

constexpr int32_t kNetFactsInputs = 22;
constexpr int32_t kNetFactsOutputs = 2;
constexpr int32_t kNetFactsMaxNeurons = 27; // 25 hidden and the 2 outputs
constexpr int32_t kNetFactsMaxConnections = 30;

// A net as its panel draws it. Values are read by id: 0..21 the inputs, 22
// and 23 the outputs, 24 + i hidden neuron i.
struct NetFacts {
    int8_t inputs[kNetFactsInputs];
    int32_t hiddenCount;
    struct Neuron {
        int8_t output;
        int32_t connectionCount;
        uint32_t sources[kNetFactsMaxConnections];
        int32_t weights[kNetFactsMaxConnections]; // -10000 .. 10000
    };
    // The hidden neurons first, then output 0 and output 1.
    Neuron neurons[kNetFactsMaxNeurons];
};
// The net of a living animal: false without one.
bool NetFactsOf(int32_t animalId, NetFacts& facts);
