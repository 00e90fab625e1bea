#pragma once
#include "net.h"

#include <cstddef>
#include <cstdint>

// The form a net is evaluated in, beside its stored record: only the live
// neurons, in evaluation order, each followed by its live connections (24-bit
// weights, 8-bit source ids), and the values every neuron reads, by id. A
// usual net takes two to five cache lines here against a hundred and more in
// its record, which keeps every hidden position and full-width fields for the
// files.
//
// The working copy holds the net's changing state (inputs, outputs and
// counters) while the record keeps the structure of record: the net module
// writes that state back into the record before anything reads or changes
// the record, and builds the copy anew after every change of structure. A net
// that does not fit (very large nets, weights beyond 24 bits, ids outside the
// net) has no working copy and is evaluated from its record, with the same
// results.

constexpr size_t kWorkingCopyBytes = 512;
// Ids 0 .. 48 at most (25 hidden neurons); one spare.
constexpr uint32_t kValueIds = 50;

struct alignas(64) NetWorkingCopy {
    // Every value a neuron can read, by id: inputs, outputs, hidden outputs.
    int8_t values[kValueIds];
    // Live neurons (hidden ones, then the two outputs); 0 when the net has no
    // working copy.
    uint8_t neurons;
    // The neurons one after another, each a WorkingNeuron and its
    // connections.
    unsigned char stream[kWorkingCopyBytes - kValueIds - 1];
};
static_assert(sizeof(NetWorkingCopy) == kWorkingCopyBytes);

// Builds the working copy of `record` (its state included): false, and a copy
// marked absent, when the net does not fit.
bool BuildWorkingCopy(const NetRecord& record, NetWorkingCopy& copy);
// One evaluation, as ThinkRecord does it on the record.
void ThinkWorkingCopy(NetWorkingCopy& copy);
// Writes the copy's inputs, outputs and counters back into `record`, whose
// structure it was built from.
void StoreWorkingState(const NetWorkingCopy& copy, NetRecord& record);
