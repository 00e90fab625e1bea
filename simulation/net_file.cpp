/*
 * Turns a net record into its stored bytes and back, and inserts a stored record as a live net.
 */
#include "net_file.h"

static_assert(StoredBytes<Neuron>() == kNeuronBytes);
static_assert(StoredBytes<NetRecord>() == kNetRecordBytes);

void EncodeNetRecord(const NetRecord& net, ByteWriter& out)
{
    EncodeFields(net, out);
}

void DecodeNetRecord(ByteReader& in, NetRecord& net)
{
    DecodeFields(in, net);
}

int32_t NET_ReadFromFile(const NetRecord& stored)
{
    NetRecord net = stored;
    // Set before the insert, which copies the record unchanged.
    net.inUse = 1;
    return NET_Insert(net);
}
