#pragma once
#include "byte_codec.h"
#include "net.h"

#include <cstddef>
#include <cstdint>

// The stored form of a net: the record whole, 7268 bytes little-endian, its
// neurons 268 bytes each, the bytes the record never uses written as zeros.

constexpr size_t kNeuronBytes = 268;
constexpr size_t kNetRecordBytes = 7268;

void EncodeNetRecord(const NetRecord& net, ByteWriter& out);
void DecodeNetRecord(ByteReader& in, NetRecord& net);

// Writes the net `id` and returns 1, or 0 without writing when it is free.
int32_t NET_WriteToFile(int32_t id, ByteWriter& out);
// Takes the first free net id and fills it with a stored record (its stored
// in-use flag lands on the one just set): the id, or -1 when no id is free.
// The caller has checked the record with NET_IsSoundRecord.
int32_t NET_ReadFromFile(const NetRecord& stored);
