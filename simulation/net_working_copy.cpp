#include "net_working_copy.h"

#include "net_internal.h"

#include <cstring>
#include <limits>

namespace {

// The head of one neuron in the stream.
struct WorkingNeuron {
    uint32_t counter;
    uint32_t period;
    float divisor; // the scale as the activation divides by it (0 made 1)
    float bias;
    uint32_t count; // live connections
};

size_t StrideOf(uint32_t count)
{
    // Weights (2 bytes) and source ids (1 byte), padded to keep heads aligned.
    return sizeof(WorkingNeuron) + ((3 * size_t{count} + 3) & ~size_t{3});
}

// The value id neuron `n` of the evaluation order writes.
uint32_t OutputIdOf(uint32_t n, uint32_t hidden)
{
    return n < hidden ? kFirstHiddenId + n : kFirstOutputId + (n - hidden);
}

const Neuron& NeuronOf(const NetRecord& record, uint32_t n)
{
    return n < record.hiddenCount ? record.hiddenNeurons[n]
                                  : record.outputNeurons[n - record.hiddenCount];
}

Neuron& NeuronOf(NetRecord& record, uint32_t n)
{
    return n < record.hiddenCount ? record.hiddenNeurons[n]
                                  : record.outputNeurons[n - record.hiddenCount];
}

bool Fits(const NetRecord& record)
{
    if (record.hiddenCount > kMaxHiddenNeurons)
        return false;
    const uint32_t highestId = record.hiddenCount + kFirstHiddenId - 1;
    size_t bytes = 0;
    for (uint32_t n = 0; n < record.hiddenCount + kNetOutputs; ++n) {
        const Neuron& neuron = NeuronOf(record, n);
        if (neuron.connectionCount > kMaxConnections)
            return false;
        for (uint32_t k = 0; k < neuron.connectionCount; ++k) {
            const Connection& c = neuron.connections[k];
            if (c.sourceId > highestId || c.weight < std::numeric_limits<int16_t>::min() ||
                c.weight > std::numeric_limits<int16_t>::max())
                return false;
        }
        bytes += StrideOf(neuron.connectionCount);
    }
    return bytes <= sizeof NetWorkingCopy::stream;
}

} // namespace

bool BuildWorkingCopy(const NetRecord& record, NetWorkingCopy& copy)
{
    if (!Fits(record)) {
        copy.neurons = 0;
        return false;
    }
    const uint32_t hidden = record.hiddenCount;
    std::memset(copy.values, 0, sizeof copy.values);
    std::memcpy(copy.values, record.inputs, kNetInputs);
    copy.hidden = static_cast<uint8_t>(hidden);
    copy.neurons = static_cast<uint8_t>(hidden + kNetOutputs);
    unsigned char* p = copy.stream;
    for (uint32_t n = 0; n < copy.neurons; ++n) {
        const Neuron& neuron = NeuronOf(record, n);
        copy.values[OutputIdOf(n, hidden)] = neuron.output;
        const WorkingNeuron head{neuron.counter, neuron.period,
                                 static_cast<float>(neuron.scale == 0 ? 1 : neuron.scale),
                                 neuron.bias, neuron.connectionCount};
        std::memcpy(p, &head, sizeof head);
        unsigned char* weights = p + sizeof head;
        unsigned char* sources = weights + 2 * size_t{head.count};
        for (uint32_t k = 0; k < head.count; ++k) {
            const int16_t weight = static_cast<int16_t>(neuron.connections[k].weight);
            std::memcpy(weights + 2 * size_t{k}, &weight, sizeof weight);
            sources[k] = static_cast<unsigned char>(neuron.connections[k].sourceId);
        }
        p += StrideOf(head.count);
    }
    return true;
}

void ThinkWorkingCopy(NetWorkingCopy& copy)
{
    int8_t* const values = copy.values;
    const uint32_t hidden = copy.hidden;
    unsigned char* p = copy.stream;
    for (uint32_t n = 0; n < copy.neurons; ++n) {
        WorkingNeuron head;
        std::memcpy(&head, p, sizeof head);
        if (head.counter < head.period) {
            head.counter += 1;
        } else {
            head.counter = 0;
            // 16-bit weights on 8-bit values: at most 30 terms cannot leave
            // the 32-bit range, so the sum is the record's wrapping sum.
            const unsigned char* weights = p + sizeof head;
            const unsigned char* sources = weights + 2 * size_t{head.count};
            int32_t sum = 0;
            for (uint32_t k = 0; k < head.count; ++k) {
                int16_t weight;
                std::memcpy(&weight, weights + 2 * size_t{k}, sizeof weight);
                sum += int32_t{values[sources[k]]} * weight;
            }
            values[OutputIdOf(n, hidden)] =
                net_internal::ActivationAt(head.bias - static_cast<float>(sum) / head.divisor);
        }
        std::memcpy(p, &head.counter, sizeof head.counter);
        p += StrideOf(head.count);
    }
}

void StoreWorkingState(const NetWorkingCopy& copy, NetRecord& record)
{
    std::memcpy(record.inputs, copy.values, kNetInputs);
    const unsigned char* p = copy.stream;
    for (uint32_t n = 0; n < copy.neurons; ++n) {
        WorkingNeuron head;
        std::memcpy(&head, p, sizeof head);
        Neuron& neuron = NeuronOf(record, n);
        neuron.output = copy.values[OutputIdOf(n, copy.hidden)];
        neuron.counter = head.counter;
        p += StrideOf(head.count);
    }
}
