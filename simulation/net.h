#pragma once
#include <cstdint>

// The animals' brains: small recurrent nets of integer-weighted neurons with
// signed 8-bit outputs, kept in one module-wide table. The animal module owns
// the net ids; this module owns the storage.

constexpr int32_t kMaxNets = 4001;
constexpr int32_t kNetInputs = 22;
constexpr int32_t kNetOutputs = 2;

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
void NET_Think(int32_t id);
void NET_GetOutputs(int32_t id, int8_t outputs[kNetOutputs]);
// hiddenCount + 2, or -1 for a free id.
int32_t NET_NumNodes(int32_t id);
// Live connections of the hidden and output neurons, or -1 for a free id.
int32_t NET_NumCons(int32_t id);
// True while `id` is allocated (for the world's consistency checks).
bool NET_IsInUse(int32_t id);
