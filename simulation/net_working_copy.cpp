/*
 * Packs a net record into one compact byte stream, evaluates it there and writes the changed state
 * back. BuildWorkingCopy first checks that the record fits, then lays out the live neurons in
 * evaluation order, each head followed by its packed connections. ThinkWorkingCopy walks that
 * stream, changing only the counters in it and the outputs in the shared values array.
 * StoreWorkingState walks it once more to return inputs, outputs and counters to the record, whose
 * structure must not have changed since the build.
 */
#include "net_working_copy.h"

#include "net_internal.h"

#include <cstddef>
#include <cstring>

namespace {

// The head of one neuron in the stream, followed by its connections, each
// one 32-bit word: the weight in the upper 24 bits, the source id in the low
// byte.
struct WorkingNeuron {
    uint32_t counter;
    uint32_t period;
    float divisor; // the scale as the activation divides by it (0 made 1)
    float bias;
    uint8_t count;    // live connections
    uint8_t outputId; // the value id the neuron writes
    uint16_t unused;
};

// The range is symmetric, so -2^23 is refused although 24 bits could hold it.
constexpr int32_t kLargestWeight = (1 << 23) - 1;

// The stream starts at byte 51 of the copy, so its heads are not aligned for 32-bit access; memcpy
// reads them without needing alignment.
template <class Field>
Field HeadField(const unsigned char* head, size_t offset)
{
    Field value;
    std::memcpy(&value, head + offset, sizeof value);
    return value;
}

void SetCounter(unsigned char* head, uint32_t counter)
{
    std::memcpy(head + offsetof(WorkingNeuron, counter), &counter, sizeof counter);
}

// A head takes 20 bytes, so a neuron with 3 connections takes 32. The build, the evaluation and
// the write-back must all step by this same amount.
size_t StrideOf(uint32_t count)
{
    return sizeof(WorkingNeuron) + 4 * size_t{count};
}

// The value id neuron `n` of the evaluation order writes.
uint32_t OutputIdOf(uint32_t n, uint32_t hidden)
{
    // With 3 hidden neurons, n = 0..2 gives ids 24..26 and n = 3, 4 gives the output ids 22 and
    // 23.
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

// Decides whether the packed form can hold the net without loss. Each count is checked before it
// is used as an index, so even a record with wild counts is not read past its arrays.
bool Fits(const NetRecord& record)
{
    if (record.hiddenCount > kMaxHiddenNeurons)
        return false;
    // Without hidden neurons this is 23, which leaves just the inputs and the two outputs
    // readable.
    const uint32_t highestId = record.hiddenCount + kFirstHiddenId - 1;
    size_t bytes = 0;
    for (uint32_t n = 0; n < record.hiddenCount + kNetOutputs; ++n) {
        const Neuron& neuron = NeuronOf(record, n);
        if (neuron.connectionCount > kMaxConnections)
            return false;
        for (uint32_t k = 0; k < neuron.connectionCount; ++k) {
            const Connection& c = neuron.connections[k];
            if (c.sourceId > highestId || c.weight < -kLargestWeight || c.weight > kLargestWeight)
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
    // Ids beyond the net's highest one stay 0.
    std::memset(copy.values, 0, sizeof copy.values);
    std::memcpy(copy.values, record.inputs, kNetInputs);
    copy.neurons = static_cast<uint8_t>(hidden + kNetOutputs);
    unsigned char* p = copy.stream;
    for (uint32_t n = 0; n < copy.neurons; ++n) {
        const Neuron& neuron = NeuronOf(record, n);
        // The last outputs come along because a neuron may read itself or one later in the order,
        // and then needs the value from the evaluation before.
        copy.values[OutputIdOf(n, hidden)] = neuron.output;
        const WorkingNeuron head{neuron.counter,
                                 neuron.period,
                                 static_cast<float>(neuron.scale == 0 ? 1 : neuron.scale),
                                 neuron.bias,
                                 static_cast<uint8_t>(neuron.connectionCount),
                                 static_cast<uint8_t>(OutputIdOf(n, hidden)),
                                 0};
        std::memcpy(p, &head, sizeof head);
        for (uint32_t k = 0; k < head.count; ++k) {
            // Weight -3 from source 25 becomes 0xfffffd19. The evaluation takes 25 from the low
            // byte and gets -3 back by a sign-extending shift, which is why it reads the word as
            // signed.
            const uint32_t packed = static_cast<uint32_t>(neuron.connections[k].weight) << 8 |
                                    neuron.connections[k].sourceId;
            std::memcpy(p + sizeof head + 4 * size_t{k}, &packed, sizeof packed);
        }
        p += StrideOf(head.count);
    }
    return true;
}

void ThinkWorkingCopy(NetWorkingCopy& copy)
{
    int8_t* const values = copy.values;
    unsigned char* p = copy.stream;
    for (uint32_t n = 0; n < copy.neurons; ++n) {
        // Field by field from the stream: a copy of the whole head would go
        // through the stack.
        const uint32_t count = HeadField<uint8_t>(p, offsetof(WorkingNeuron, count));
        const uint32_t counter = HeadField<uint32_t>(p, offsetof(WorkingNeuron, counter));
        // With period 2 the counter goes 0, 1, 2 and the neuron recomputes on the third
        // evaluation; with period 0 it recomputes on each one. A skipped neuron keeps its old
        // output in values.
        if (counter < HeadField<uint32_t>(p, offsetof(WorkingNeuron, period))) {
            SetCounter(p, counter + 1);
        } else {
            SetCounter(p, 0);
            // The record's 32-bit sum with wrap-around (each product of a
            // byte and a 24-bit weight is exact).
            const unsigned char* connections = p + sizeof(WorkingNeuron);
            uint32_t sum = 0;
            for (uint32_t k = 0; k < count; ++k) {
                int32_t packed;
                std::memcpy(&packed, connections + 4 * size_t{k}, sizeof packed);
                sum += static_cast<uint32_t>(values[packed & 0xff] * (packed >> 8));
            }
            const float bias = HeadField<float>(p, offsetof(WorkingNeuron, bias));
            const float divisor = HeadField<float>(p, offsetof(WorkingNeuron, divisor));
            // The output is stored at once, so neurons later in the stream read the new value and
            // earlier ones see it in the next evaluation. With sum 300, divisor 100 and bias 1 the
            // argument is -2 and the output 97.
            values[HeadField<uint8_t>(p, offsetof(WorkingNeuron, outputId))] =
                net_internal::ActivationAt(bias - static_cast<float>(static_cast<int32_t>(sum)) / divisor);
        }
        p += StrideOf(count);
    }
}

// Call this only for a copy that was built: the inputs are copied even when neurons is 0. The
// hidden count must still match, as it decides which record neuron position n stands for.
void StoreWorkingState(const NetWorkingCopy& copy, NetRecord& record)
{
    std::memcpy(record.inputs, copy.values, kNetInputs);
    const unsigned char* p = copy.stream;
    for (uint32_t n = 0; n < copy.neurons; ++n) {
        WorkingNeuron head;
        std::memcpy(&head, p, sizeof head);
        Neuron& neuron = NeuronOf(record, n);
        neuron.output = copy.values[head.outputId];
        neuron.counter = head.counter;
        p += StrideOf(head.count);
    }
}
