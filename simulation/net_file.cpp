#include "net_file.h"

static_assert(4 + 4 + kMaxConnections * 8 + 4 + 4 * 4 == kNeuronBytes);
static_assert(4 + kNetInputs + 2 + kNetOutputs * kNeuronBytes + 4 +
                  kMaxHiddenNeurons * kNeuronBytes ==
              kNetRecordBytes);

namespace {

void EncodeNeuron(const Neuron& n, ByteWriter& out)
{
    out.U32(n.connectionCount);
    out.F32(n.bias);
    for (const Connection& c : n.connections) {
        out.U32(c.sourceId);
        out.I32(c.weight);
    }
    out.Bytes(&n.output, 1);
    out.Bytes(&n.initialOutput, 1);
    out.Zeros(2);
    out.U32(n.scale);
    out.U32(n.period);
    out.U32(n.counter);
    out.U32(n.phase);
}

void DecodeNeuron(ByteReader& in, Neuron& n)
{
    n.connectionCount = in.U32();
    n.bias = in.F32();
    for (Connection& c : n.connections) {
        c.sourceId = in.U32();
        c.weight = in.I32();
    }
    in.Bytes(&n.output, 1);
    in.Bytes(&n.initialOutput, 1);
    in.Skip(2);
    n.scale = in.U32();
    n.period = in.U32();
    n.counter = in.U32();
    n.phase = in.U32();
}

} // namespace

void EncodeNetRecord(const NetRecord& net, ByteWriter& out)
{
    out.U32(net.inUse);
    out.Bytes(net.inputs, kNetInputs);
    out.Zeros(2);
    for (const Neuron& n : net.outputNeurons)
        EncodeNeuron(n, out);
    out.U32(net.hiddenCount);
    for (const Neuron& n : net.hiddenNeurons)
        EncodeNeuron(n, out);
}

void DecodeNetRecord(ByteReader& in, NetRecord& net)
{
    net.inUse = in.U32();
    in.Bytes(net.inputs, kNetInputs);
    in.Skip(2);
    for (Neuron& n : net.outputNeurons)
        DecodeNeuron(in, n);
    net.hiddenCount = in.U32();
    for (Neuron& n : net.hiddenNeurons)
        DecodeNeuron(in, n);
}

int32_t NET_WriteToFile(int32_t id, ByteWriter& out)
{
    const NetRecord* net = NET_Record(id);
    if (net == nullptr)
        return 0;
    EncodeNetRecord(*net, out);
    return 1;
}

int32_t NET_ReadFromFile(const NetRecord& stored)
{
    NetRecord net = stored;
    net.inUse = 1;
    return NET_Insert(net);
}
