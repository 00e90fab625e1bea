/*
 * Runs a fixed, repeatable load of simple animals on a grid. The constructor fills cells, nets and
 * bodies from one seeded generator; Run then steps every body in turn: Step writes what the body
 * sees into its net, Think evaluates the net, and the outputs move and turn the body. The cells do
 * not change after construction and bodies do not block each other. Bodies that share a net also
 * share its stored values, so the order of steps affects the result.
 */
#include "floor_kernel.h"

#include <cmath>

namespace {

// The kernel's own generator, so that building it leaves the simulation's
// untouched.
struct Lcg {
    uint32_t state;
    uint32_t Next(uint32_t below)
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest 8 are
        // dropped. `below` must not be 0.
        return (state >> 8) % below;
    }
};

constexpr int32_t kEmpty = -1;
constexpr int32_t kEdge = -2;
// One cell in sixteen taken: an eye sees something on about half its rays.
constexpr uint32_t kTakenOneIn = 16;

constexpr int32_t kAlongX[4] = {0, 0, -1, 1};
constexpr int32_t kAlongY[4] = {-1, 1, 0, 0};

} // namespace

FloorKernel::FloorKernel()
{
    Lcg random{12345};
    for (int32_t& cell : cells_)
        cell = random.Next(kTakenOneIn) == 0 ? static_cast<int32_t>(random.Next(1 << 20)) : kEmpty;
    for (Net& net : nets_) {
        for (int32_t n = 0; n < kNeurons; ++n) {
            Neuron& neuron = net.neuron[n];
            neuron.bias = static_cast<float>(random.Next(2001)) / 1000.0f - 1.0f;
            // Starts at 1, because Think divides by it.
            neuron.scale = static_cast<float>(1 + random.Next(2000));
            neuron.links = 3;
            for (int32_t k = 0; k < neuron.links; ++k)
                neuron.link[k] = Link{static_cast<int32_t>(random.Next(kInputs + kNeurons)),
                                      static_cast<int32_t>(random.Next(20001)) - 10000};
        }
        for (int8_t& value : net.values)
            value = 0;
    }
    // Braces evaluate their values from left to right, which fixes the order of the random draws.
    for (int32_t a = 0; a < kAnimals; ++a)
        bodies_[a] = Body{static_cast<int32_t>(random.Next(2 * kColumns)),
                          static_cast<int32_t>(random.Next(2 * kRows)),
                          static_cast<int32_t>(random.Next(4)), a % kNets};
}

int32_t FloorKernel::CellAt(int32_t x, int32_t y) const
{
    // Positions count half cells, so (5, 2) lies in column 2, row 1. The check comes before the
    // halving, as -1 / 2 would round to 0 and pass for a cell.
    if (x < 0 || y < 0 || x >= 2 * kColumns || y >= 2 * kRows)
        return kEdge;
    return cells_[(y / 2) * kColumns + x / 2];
}

// The steps walked before the first taken cell or the edge, or -1.
int32_t FloorKernel::Look(int32_t x, int32_t y, int32_t dx, int32_t dy) const
{
    for (int32_t step = 0; step < kVision; ++step) {
        x += dx;
        y += dy;
        const int32_t cell = CellAt(x, y);
        if (cell != kEmpty)
            return step;
    }
    return -1;
}

void FloorKernel::Think(Net& net)
{
    for (int32_t n = 0; n < kNeurons; ++n) {
        const Neuron& neuron = net.neuron[n];
        int32_t sum = 0;
        for (int32_t k = 0; k < neuron.links; ++k)
            sum += net.values[neuron.link[k].source] * neuron.link[k].weight;
        const float x = neuron.bias - static_cast<float>(sum) / neuron.scale;
        // Falls from 255 to 0 as x grows: x = 0 gives 127.5 and a stored 0, x = -1 about 186.4 and
        // 59. The cap at 254 keeps the result within -127 to 127, which fits int8_t.
        const float v = x >= 25.0f ? 0.0f : 255.0f / (1.0f + std::exp(x));
        net.values[kInputs + n] = static_cast<int8_t>(static_cast<int32_t>(std::fmin(v, 254.0f) - 127.0f));
    }
}

void FloorKernel::Step(Body& body)
{
    Net& net = nets_[body.net];
    for (int32_t d = 0; d < 4; ++d)
        net.values[d] = body.direction == d ? 127 : 0;
    // Left, right and centre eyes: the facing turned a diagonal either way.
    const int32_t ax = kAlongX[body.direction], ay = kAlongY[body.direction];
    const int32_t eyes[3][2] = {{ax - ay, ay + ax}, {ax + ay, ay - ax}, {ax, ay}};
    for (int32_t e = 0; e < 3; ++e) {
        const int32_t seen = Look(body.x, body.y, eyes[e][0], eyes[e][1]);
        for (int32_t channel = 0; channel < 4; ++channel)
            net.values[10 + 4 * e + channel] = 0;
        if (seen >= 0) {
            const int32_t cell = CellAt(body.x + (seen + 1) * eyes[e][0], body.y + (seen + 1) * eyes[e][1]);
            // Nearer things give larger values. The low two bits of the cell choose the channel;
            // the edge, -2, falls on channel 2.
            net.values[10 + 4 * e + (cell & 3)] = static_cast<int8_t>((kVision - seen) * (127 / kVision));
        }
    }
    Think(net);
    const int8_t push = net.values[kInputs + kHidden];
    const int8_t turn = net.values[kInputs + kHidden + 1];
    // The edge does not count as empty either, so a body never leaves the grid.
    if (push > 15 && CellAt(body.x + ax, body.y + ay) == kEmpty) {
        body.x += ax;
        body.y += ay;
    }
    // The rows are opposite quarter turns: the first takes 0 to 3, the second 3 back to 0.
    static constexpr int32_t kTurned[2][4] = {{3, 2, 0, 1}, {2, 3, 1, 0}};
    if (turn > 15 || turn < -15)
        body.direction = kTurned[turn > 15 ? 0 : 1][body.direction];
    checksum_ = checksum_ * 31u + static_cast<uint32_t>(body.x * 7 + body.y + push);
}

// Carries on from where the last call left the bodies, and answers the number of body steps made.
int64_t FloorKernel::Run(int32_t rounds)
{
    for (int32_t round = 0; round < rounds; ++round)
        for (Body& body : bodies_)
            Step(body);
    return static_cast<int64_t>(rounds) * kAnimals;
}
