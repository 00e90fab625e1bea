#pragma once
#include "net.h"
#include "net_activation.h"

// The net module's building blocks, for its tests. Each works on a record in
// place and draws from RandomUpTo in a fixed order: the reproducibility of a
// whole run depends on that order.
namespace net_internal {

// The first free id, marked in use (nothing else in the record is touched),
// or -1 when none is free.
int32_t FindFreeNet();
// The transfer function: a logistic curve of sum / scale - bias mapped onto
// -127 .. 127, every step in 32-bit floats.
int8_t Activation(uint32_t scale, int32_t sum, float bias);
// (Its second half, ActivationAt of bias - sum / scale, is in net_activation.h.)
// One evaluation: the live hidden neurons in position order, then output 0,
// then output 1; each reads the new outputs of those updated before it.
void ThinkRecord(NetRecord& net);
// Outputs back to their initial values and counters back to their phases.
void ResetNet(NetRecord& net);
// Appends a connection from `sourceId` with a random weight, unless the neuron
// is full or already reads that id (then nothing is drawn).
void AddConnection(Neuron& neuron, uint32_t sourceId);
// Moves the last connection into slot k.
void RemoveConnection(Neuron& neuron, uint32_t k);
// Fresh random wiring and parameters reading the ids of `net` as it stands.
void RandomNeuron(const NetRecord& net, Neuron& neuron);
// A random hidden neuron at the next position; with `wire`, 1 or more random
// neurons (never output 1) start reading it.
void AddNeuron(NetRecord& net, bool wire);
// Removes a random hidden neuron; the last one takes its position and keeps
// its readers.
void RemoveNeuron(NetRecord& net);
// Exchanges two random neurons (hidden or output) whole.
void SwapNeurons(NetRecord& net);
// One random change of a parameter or of the wiring.
void MutateNeuron(const NetRecord& net, Neuron& neuron);
// A random step of about 15 % of the weight (at least 100), kept in range.
void MutateWeight(Connection& connection);

} // namespace net_internal
