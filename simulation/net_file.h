#pragma once
#include "byte_codec.h"
#include "net.h"
#include "record_fields.h"

#include <cstddef>
#include <cstdint>

// The stored form of a net: the record whole, 7268 bytes little-endian, its
// neurons 268 bytes each, the bytes the record never uses written as zeros.

constexpr size_t kNeuronBytes = 268;
constexpr size_t kNetRecordBytes = 7268;

template <>
struct StoredFields<Connection> {
    static constexpr void Walk(auto& walk, auto& c) { walk(c.sourceId, c.weight); }
};

template <>
struct StoredFields<Neuron> {
    static constexpr void Walk(auto& walk, auto& n)
    {
        walk(n.connectionCount, n.bias, n.connections, n.output, n.initialOutput);
        walk.Gap(2);
        walk(n.scale, n.period, n.counter, n.phase);
    }
};

template <>
struct StoredFields<NetRecord> {
    static constexpr void Walk(auto& walk, auto& net)
    {
        walk(net.inUse, net.inputs);
        walk.Gap(2);
        walk(net.outputNeurons, net.hiddenCount, net.hiddenNeurons);
    }
};

void EncodeNetRecord(const NetRecord& net, ByteWriter& out);
void DecodeNetRecord(ByteReader& in, NetRecord& net);

// Takes the first free net id and fills it with a stored record (its stored
// in-use flag lands on the one just set): the id, or -1 when no id is free.
// The caller has checked the record with NET_IsSoundRecord.
int32_t NET_ReadFromFile(const NetRecord& stored);
