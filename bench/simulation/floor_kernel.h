#pragma once
#include <cstdint>

// The yardstick the round is measured against: the work an animal-round
// cannot do without, written the plain way, on data that stays in the
// processor's cache. Each animal of a fixed population of 1024:
// - looks with three eyes (two diagonal, one straight ahead) that each walk
//   45 points one at a time over a grid of 32-bit cells, with a bounds test
//   and a cell read per point, and stop at the first taken cell;
// - evaluates a net of two hidden neurons and two outputs with 12
//   connections, each neuron a weighted sum through the logistic formula;
// - moves one unit along its facing when the cell there is free, and turns
//   as its net says.
// 45 points, two hidden neurons and 12 connections are the sample worlds'
// means (vision range 41-47, 2.0-2.1 hidden neurons, 11.9-12.6 connections).
// Timing the round and this kernel in turn in the same process gives a
// ratio that holds however busy the machine is.
class FloorKernel {
public:
    FloorKernel();
    // Runs `rounds` rounds of every animal: the animal-rounds done.
    int64_t Run(int32_t rounds);
    // A figure that depends on every result, so that nothing is left out.
    uint32_t Checksum() const { return checksum_; }

private:
    static constexpr int32_t kColumns = 256; // cells of two units: a 512-unit world
    static constexpr int32_t kRows = 256;
    static constexpr int32_t kAnimals = 1024;
    static constexpr int32_t kNets = 64;
    static constexpr int32_t kVision = 45;
    static constexpr int32_t kHidden = 2;
    static constexpr int32_t kNeurons = kHidden + 2;
    static constexpr int32_t kInputs = 22;

    struct Link {
        int32_t source; // 0 .. 21 inputs, 22 .. 25 the neurons
        int32_t weight;
    };
    struct Neuron {
        float bias;
        float scale;
        int32_t links;
        Link link[6];
    };
    struct Net {
        Neuron neuron[kNeurons];
        int8_t values[kInputs + kNeurons];
    };
    struct Body {
        int32_t x, y;
        int32_t direction; // 0 -y, 1 +y, 2 -x, 3 +x
        int32_t net;
    };

    int32_t CellAt(int32_t x, int32_t y) const;
    int32_t Look(int32_t x, int32_t y, int32_t dx, int32_t dy) const;
    void Think(Net& net);
    void Step(Body& body);

    int32_t cells_[kColumns * kRows];
    Body bodies_[kAnimals];
    Net nets_[kNets];
    uint32_t checksum_ = 0;
};
