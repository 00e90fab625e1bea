#pragma once
#include <cstdint>

class StateReader;
class StateWriter;

// The animals' brains: small recurrent nets of integer-weighted neurons with
// signed 8-bit outputs, kept in one module-wide table. The animal module owns
// the net ids; this module owns the storage.
//
// Every value a neuron reads has an id: 0..21 the net's inputs, 22 and 23 the
// outputs of output neurons 0 and 1, 24 + i the output of hidden neuron i. A
// net's highest valid id is hiddenCount + 23, so moving a hidden neuron to
// another position changes its id.

constexpr int32_t kMaxNets = 4001;
constexpr int32_t kNetInputs = 22;
constexpr int32_t kNetOutputs = 2;
constexpr uint32_t kMaxHiddenNeurons = 25;
constexpr uint32_t kMaxConnections = 30;
constexpr uint32_t kFirstOutputId = 22;
constexpr uint32_t kFirstHiddenId = 24;
constexpr uint32_t kMaxPeriod = 5000;
constexpr int32_t kMaxWeight = 10000;

struct Connection {
    uint32_t sourceId;
    int32_t weight; // -kMaxWeight .. kMaxWeight
    bool operator==(const Connection&) const = default;
};

struct Neuron {
    uint32_t connectionCount; // 0 .. kMaxConnections; the first ones are live
    float bias;
    Connection connections[kMaxConnections];
    int8_t output;
    int8_t initialOutput; // the output after a reset
    uint32_t scale;       // divisor of the weighted sum; 0 is used as 1
    uint32_t period;      // recomputes every (period + 1)-th evaluation
    uint32_t counter;     // evaluations skipped since the last recomputation
    uint32_t phase;       // the counter after a reset; 0 .. period
    bool operator==(const Neuron&) const = default;
};

// One net. Hidden positions from hiddenCount on keep whatever they last held:
// they are stored in files with the rest and crossing may read them.
struct NetRecord {
    uint32_t inUse; // 1 while the id is allocated
    int8_t inputs[kNetInputs];
    Neuron outputNeurons[kNetOutputs];
    uint32_t hiddenCount; // 0 .. kMaxHiddenNeurons
    Neuron hiddenNeurons[kMaxHiddenNeurons];
    bool operator==(const NetRecord&) const = default;
};

// Seeds the random generator once and marks every record free.
void NET_Init();
// A new random net, or -1 when all records are in use.
int32_t NET_NewRnd();
// A reset copy of `id`, or -1 when `id` is free or no record is free.
int32_t NET_Copy(int32_t id);
// A new net mixed from `a` and `b`, or -1 when no record is free.
int32_t NET_Cross(int32_t a, int32_t b);
void NET_Mutate(int32_t id, float structuralRate, float neuronRate, float weightRate);
void NET_Free(int32_t id);
void NET_SetInputs(int32_t id, const int8_t inputs[kNetInputs]);
// Where the next NET_Think of `id` reads its kNetInputs inputs, for writing
// them in place (the same as NET_SetInputs), or nullptr for a free id. Valid
// until the net module is next called for anything but NET_Think.
int8_t* NET_Inputs(int32_t id);
void NET_Think(int32_t id);
void NET_GetOutputs(int32_t id, int8_t outputs[kNetOutputs]);
// A hint that `id` will soon think: its working form is brought into the
// cache. Changes nothing.
void NET_Prefetch(int32_t id);
// hiddenCount + 2, or -1 for a free id.
int32_t NET_NumNodes(int32_t id);
// Live connections of the hidden and output neurons, or -1 for a free id.
int32_t NET_NumCons(int32_t id);
// True while `id` is allocated (for the world's consistency checks).
bool NET_IsInUse(int32_t id);

// Ids outside 0 .. kMaxNets - 1 count as free everywhere.

// The record of an allocated net (for writing it to a file), or nullptr.
const NetRecord* NET_Record(int32_t id);
// True when the net code can run `record` as it stands: every count within its
// capacity (stale hidden positions included, as crossing reads them), no
// neuron reading one id twice, and every live neuron reading only ids of its
// net. Every net this module makes is sound; a record read from a file must
// pass this before it is inserted.
bool NET_IsSoundRecord(const NetRecord& record);
// Takes the first free id, copies `record` over it as it stands (no reset) and
// returns the id, or -1 when no id is free. An unsound record is fatal.
int32_t NET_Insert(const NetRecord& record);

// Every record ever allocated since the table was blanked, free ones too (new
// nets keep what their record held before), for a checkpoint; restoring
// fills a table just blanked by NET_Init: false when the bytes describe no
// such table.
void SaveNetsState(StateWriter& out);
bool RestoreNetsState(StateReader& in);
