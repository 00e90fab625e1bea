#include "net.h"

#include "errorlog.h"
#include "large_table.h"
#include "net_internal.h"
#include "net_working_copy.h"
#include "net_file.h"
#include "random.h"
#include "state_records.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <utility>

// The activation is defined in 32-bit float steps; wider intermediate
// evaluation would change the outputs and with them every run.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

namespace {

static_assert(kFirstHiddenId + kMaxHiddenNeurons <= kValueIds);

// Allocated once for the whole run and never resized.
std::array<NetRecord, kMaxNets> nets;
// Each net's working copy (net_working_copy.h), by id; aligned for large
// memory pages.
alignas(2 << 20) std::array<NetWorkingCopy, kMaxNets> workingCopies;
// One bit per id, set while the id is in use (its record's inUse is 1): the
// lowest free id is found a word at a time, and the round's evaluations never
// touch the records.
std::array<uint64_t, (kMaxNets + 63) / 64> usedIds;
// Ids from here on have never been allocated since the table was blanked, so
// their records are still blank. A new table starts blank.
int32_t touchedIds = 0;

bool IsValidId(int32_t id)
{
    return id >= 0 && id < kMaxNets;
}

bool IsUsed(int32_t id)
{
    return IsValidId(id) && ((usedIds[static_cast<uint32_t>(id) / 64] >> (id % 64)) & 1) != 0;
}

// The record of an id in use, its changing state brought up to date from the
// working copy: what every operation but the round's evaluation works on.
NetRecord* Allocated(int32_t id)
{
    if (!IsUsed(id))
        return nullptr;
    if (workingCopies[id].neurons != 0)
        StoreWorkingState(workingCopies[id], nets[id]);
    return &nets[id];
}

// After a change of the record: the working copy follows it.
void RebuildWorkingCopy(int32_t id)
{
    BuildWorkingCopy(nets[id], workingCopies[id]);
}

// A count beyond its capacity cannot come out of this module and a record
// from a file is checked before it is inserted, so meeting one is an internal
// failure; stopping here keeps every loop inside its array.
[[noreturn]] void DamagedRecord()
{
    ErrorFatal("NET: Damaged net record");
}

uint32_t LiveHidden(const NetRecord& net)
{
    if (net.hiddenCount > kMaxHiddenNeurons)
        DamagedRecord();
    return net.hiddenCount;
}

uint32_t LiveConnections(const Neuron& neuron)
{
    if (neuron.connectionCount > kMaxConnections)
        DamagedRecord();
    return neuron.connectionCount;
}

uint32_t HighestId(const NetRecord& net)
{
    return LiveHidden(net) + kFirstHiddenId - 1;
}

// RandomUpTo for the module's unsigned counts and ids (all far below 2^31).
uint32_t DrawUpTo(uint32_t n)
{
    return static_cast<uint32_t>(RandomUpTo(static_cast<int32_t>(n)));
}

int32_t RandomWeight()
{
    return RandomUpTo(2 * kMaxWeight) - kMaxWeight;
}

// The live hidden neurons in position order, then output 0, then output 1:
// the order of evaluation, mutation and reset.
template <class Record, class Visit>
void ForEachLiveNeuron(Record& net, Visit visit)
{
    const uint32_t hidden = LiveHidden(net);
    for (uint32_t i = 0; i < hidden; ++i)
        visit(net.hiddenNeurons[i]);
    visit(net.outputNeurons[0]);
    visit(net.outputNeurons[1]);
}

// Slot of the first connection reading `sourceId`, or -1.
int32_t FindConnection(const Neuron& neuron, uint32_t sourceId)
{
    const uint32_t count = LiveConnections(neuron);
    for (uint32_t k = 0; k < count; ++k)
        if (neuron.connections[k].sourceId == sourceId)
            return static_cast<int32_t>(k);
    return -1;
}

// Positions 0 .. hiddenCount - 1 are the hidden neurons, then output 0 and 1.
Neuron& NeuronAtPosition(NetRecord& net, uint32_t position)
{
    const uint32_t hidden = LiveHidden(net);
    if (position < hidden)
        return net.hiddenNeurons[position];
    return net.outputNeurons[position == hidden ? 0 : 1];
}

// `values` holds every readable value of the net by id.
void UpdateNeuron(Neuron& neuron, const int8_t values[kValueIds], uint32_t highestId)
{
    if (neuron.counter < neuron.period) {
        neuron.counter += 1;
        return;
    }
    neuron.counter = 0;
    // 32-bit sum with wrap-around: sound weights never come near it, and a
    // wild weight cannot make it undefined.
    uint32_t sum = 0;
    const uint32_t count = LiveConnections(neuron);
    for (uint32_t k = 0; k < count; ++k) {
        const Connection& c = neuron.connections[k];
        if (c.sourceId > highestId)
            ErrorFatal("NET: Out of range input id\n");
        sum += static_cast<uint32_t>(values[c.sourceId]) * static_cast<uint32_t>(c.weight);
    }
    neuron.output = net_internal::Activation(neuron.scale, static_cast<int32_t>(sum), neuron.bias);
}

// A draw passes `rate` (a probability) about rate * 1000000 times in a million.
bool DrawPasses(float rate)
{
    return static_cast<float>(RandomUpTo(999999)) < rate * 1000000;
}

// With an even draw, `child` takes the bias of `other` and the ids of its
// connections that are valid in the child, keeping its own weights slot by slot.
void CrossNeuron(Neuron& child, const Neuron& other, uint32_t highestId)
{
    if (RandomUpTo(1) != 0)
        return;
    child.bias = other.bias;
    uint32_t kept = 0;
    const uint32_t count = LiveConnections(other);
    for (uint32_t k = 0; k < count; ++k)
        if (other.connections[k].sourceId <= highestId)
            child.connections[kept++].sourceId = other.connections[k].sourceId;
    child.connectionCount = kept;
}

// Every id a neuron reads at most once; the live neurons also only ids of the net.
bool IsSoundNeuron(const Neuron& neuron, bool live, uint32_t highestId)
{
    if (neuron.connectionCount > kMaxConnections)
        return false;
    std::array<bool, kValueIds> seen{};
    for (uint32_t k = 0; k < neuron.connectionCount; ++k) {
        const uint32_t id = neuron.connections[k].sourceId;
        if (live && id > highestId)
            return false;
        if (id < kValueIds) {
            if (seen[id])
                return false;
            seen[id] = true;
        } else {
            // Beyond every net's ids (stale positions only): compare directly.
            for (uint32_t j = 0; j < k; ++j)
                if (neuron.connections[j].sourceId == id)
                    return false;
        }
    }
    return true;
}

} // namespace

namespace net_internal {

int32_t FindFreeNet()
{
    for (uint32_t word = 0; word < usedIds.size(); ++word) {
        const uint64_t free = ~usedIds[word];
        if (free == 0)
            continue;
        const int32_t id = static_cast<int32_t>(word * 64 + std::countr_zero(free));
        // Past the last id every id is in use.
        if (id >= kMaxNets)
            return -1;
        usedIds[word] |= uint64_t{1} << (id % 64);
        nets[id].inUse = 1;
        touchedIds = std::max(touchedIds, id + 1);
        return id;
    }
    return -1;
}

int8_t Activation(uint32_t scale, int32_t sum, float bias)
{
    const uint32_t d = scale == 0 ? 1 : scale;
    const float q = static_cast<float>(sum) / static_cast<float>(d);
    return ActivationAt(bias - q);
}

void ThinkRecord(NetRecord& net)
{
    const uint32_t hidden = LiveHidden(net);
    const uint32_t highestId = hidden + kFirstHiddenId - 1;
    int8_t values[kValueIds];
    std::memcpy(values, net.inputs, kNetInputs);
    values[kFirstOutputId] = net.outputNeurons[0].output;
    values[kFirstOutputId + 1] = net.outputNeurons[1].output;
    for (uint32_t i = 0; i < hidden; ++i)
        values[kFirstHiddenId + i] = net.hiddenNeurons[i].output;

    // Each new output is visible at once to the neurons updated after it.
    for (uint32_t i = 0; i < hidden; ++i) {
        UpdateNeuron(net.hiddenNeurons[i], values, highestId);
        values[kFirstHiddenId + i] = net.hiddenNeurons[i].output;
    }
    UpdateNeuron(net.outputNeurons[0], values, highestId);
    values[kFirstOutputId] = net.outputNeurons[0].output;
    UpdateNeuron(net.outputNeurons[1], values, highestId);
}

void ResetNet(NetRecord& net)
{
    ForEachLiveNeuron(net, [](Neuron& n) {
        n.output = n.initialOutput;
        n.counter = n.phase;
    });
}

void AddConnection(Neuron& neuron, uint32_t sourceId)
{
    const uint32_t count = LiveConnections(neuron);
    if (count == kMaxConnections || FindConnection(neuron, sourceId) >= 0)
        return;
    neuron.connections[count] = Connection{sourceId, RandomWeight()};
    neuron.connectionCount = count + 1;
}

void RemoveConnection(Neuron& neuron, uint32_t k)
{
    const uint32_t count = LiveConnections(neuron);
    if (k >= count)
        return;
    neuron.connections[k] = neuron.connections[count - 1];
    neuron.connectionCount = count - 1;
}

void RandomNeuron(const NetRecord& net, Neuron& neuron)
{
    const uint32_t highestId = HighestId(net);
    std::array<bool, kValueIds> taken{};
    neuron.connectionCount = 0;
    const uint32_t tries = DrawUpTo(highestId / 4);
    for (uint32_t t = 0; t < tries; ++t) {
        const uint32_t id = DrawUpTo(highestId);
        // An id drawn twice is skipped, so fewer connections than tries is usual.
        if (taken[id])
            continue;
        taken[id] = true;
        neuron.connections[neuron.connectionCount++] = Connection{id, RandomWeight()};
    }
    neuron.bias = static_cast<float>(2 * (RandomUpTo(1000) / 1000.0) - 1.0);
    neuron.scale = DrawUpTo((neuron.connectionCount + 1) * 100000);
    neuron.initialOutput = static_cast<int8_t>(RandomUpTo(254) - 127);
    neuron.output = neuron.initialOutput;
    neuron.period = DrawUpTo(4);
    neuron.phase = DrawUpTo(neuron.period);
    neuron.counter = neuron.phase;
}

void AddNeuron(NetRecord& net, bool wire)
{
    const uint32_t h = LiveHidden(net);
    if (h == kMaxHiddenNeurons)
        return;
    // Filled before the count grows, so it may read every id but its own.
    RandomNeuron(net, net.hiddenNeurons[h]);
    net.hiddenCount = h + 1;
    if (!wire)
        return;
    const uint32_t newId = kFirstHiddenId + h;
    const uint32_t readers = DrawUpTo((h + 1) / 4) + 1;
    for (uint32_t r = 0; r < readers; ++r) {
        // 0 .. h picks a hidden neuron (the new one included), h + 1 output 0.
        const uint32_t i = DrawUpTo(h + 1);
        Neuron& target = i <= h ? net.hiddenNeurons[i] : net.outputNeurons[0];
        AddConnection(target, newId);
    }
}

void RemoveNeuron(NetRecord& net)
{
    const uint32_t hidden = LiveHidden(net);
    if (hidden == 0)
        return;
    const uint32_t last = hidden - 1;
    const uint32_t i = DrawUpTo(last);
    if (i != last)
        net.hiddenNeurons[i] = net.hiddenNeurons[last];
    const uint32_t removedId = kFirstHiddenId + i;
    const uint32_t movedId = kFirstHiddenId + last;
    ForEachLiveNeuron(net, [&](Neuron& n) {
        const int32_t k = FindConnection(n, removedId);
        if (k >= 0)
            RemoveConnection(n, static_cast<uint32_t>(k));
    });
    // The neuron that moved into position i keeps its readers.
    ForEachLiveNeuron(net, [&](Neuron& n) {
        const int32_t k = FindConnection(n, movedId);
        if (k >= 0)
            n.connections[k].sourceId = removedId;
    });
    net.hiddenCount = last;
}

void SwapNeurons(NetRecord& net)
{
    const uint32_t n = LiveHidden(net) + 1;
    const uint32_t a = DrawUpTo(n);
    uint32_t b = 0;
    do {
        b = DrawUpTo(n);
    } while (b == a && n > 1);
    // Readers keep their ids, so the two positions exchange their behaviour.
    std::swap(NeuronAtPosition(net, a), NeuronAtPosition(net, b));
}

void MutateNeuron(const NetRecord& net, Neuron& neuron)
{
    if (RandomUpTo(1) == 0) {
        switch (RandomUpTo(4)) {
        case 0:
            // At most 7.5 % of the bias either way.
            neuron.bias = static_cast<float>(
                neuron.bias + 0.15 * neuron.bias * (RandomUpTo(1000) / 1000.0 - 0.5));
            break;
        case 1: {
            // About 15 % either way, wrapping around in 8 bits.
            const int32_t k = std::abs(static_cast<int32_t>(neuron.initialOutput * 0.15));
            const int32_t step = RandomUpTo(2 * k - 1) - k;
            neuron.initialOutput = static_cast<int8_t>(neuron.initialOutput + step);
            break;
        }
        case 2: {
            const int32_t k = std::abs(static_cast<int32_t>(neuron.scale * 0.15));
            const int64_t scale = int64_t{neuron.scale} + RandomUpTo(2 * k - 1) - k;
            neuron.scale = static_cast<uint32_t>(std::clamp<int64_t>(scale, 1, UINT32_MAX));
            break;
        }
        case 3:
            if (RandomUpTo(1) == 1) {
                if (neuron.period < kMaxPeriod)
                    neuron.period += 1;
            } else {
                if (neuron.period > 0)
                    neuron.period -= 1;
                neuron.phase = std::min(neuron.phase, neuron.period);
            }
            break;
        case 4:
            if (RandomUpTo(1) == 1) {
                if (neuron.phase < neuron.period)
                    neuron.phase += 1;
            } else if (neuron.phase > 0) {
                neuron.phase -= 1;
            }
            break;
        default:
            ErrorFatal("Net: Bad Switch");
        }
        return;
    }
    if (RandomUpTo(1) == 0) {
        // A neuron keeps at least 2 connections through this mutation.
        const uint32_t count = LiveConnections(neuron);
        if (count > 2)
            RemoveConnection(neuron, DrawUpTo(count - 1));
    } else {
        AddConnection(neuron, DrawUpTo(HighestId(net)));
    }
}

void MutateWeight(Connection& connection)
{
    // 100 for a weight of 0, 1600 for 10000, 1400 for -10000.
    const int32_t k = std::abs(100 - static_cast<int32_t>(connection.weight * -0.15));
    const int64_t weight = int64_t{connection.weight} + RandomUpTo(2 * k - 1) - k;
    connection.weight = static_cast<int32_t>(std::clamp<int64_t>(weight, -kMaxWeight, kMaxWeight));
}

} // namespace net_internal

using namespace net_internal;

void NET_Init()
{
    SeedRandomOnce();
    AdviseLargeTable(workingCopies.data(), sizeof workingCopies);
    // Free and blank: new nets keep what their record held before in their
    // unused hidden positions, and crossing can read those, so a run started
    // here must not depend on what earlier runs left in the table. Records
    // never allocated are blank still (and need not be brought into memory).
    std::fill(nets.begin(), nets.begin() + touchedIds, NetRecord{});
    for (int32_t id = 0; id < touchedIds; ++id)
        workingCopies[id].neurons = 0;
    touchedIds = 0;
    usedIds.fill(0);
}

int32_t NET_NewRnd()
{
    const int32_t id = FindFreeNet();
    if (id < 0)
        return -1;
    NetRecord& net = nets[id];
    net.hiddenCount = 0;
    std::memset(net.inputs, 0, sizeof net.inputs);
    const int32_t hidden = RandomUpTo(4);
    RandomNeuron(net, net.outputNeurons[0]);
    RandomNeuron(net, net.outputNeurons[1]);
    for (int32_t i = 0; i < hidden; ++i)
        AddNeuron(net, true);
    // Every output already stands at its initial value: no reset.
    RebuildWorkingCopy(id);
    return id;
}

int32_t NET_Copy(int32_t id)
{
    const NetRecord* source = Allocated(id);
    if (source == nullptr)
        return -1;
    const int32_t copy = FindFreeNet();
    if (copy < 0)
        return -1;
    // The whole record, stale hidden positions included.
    nets[copy] = *source;
    ResetNet(nets[copy]);
    RebuildWorkingCopy(copy);
    return copy;
}

int32_t NET_Cross(int32_t a, int32_t b)
{
    const int32_t c = NET_Copy(a);
    if (c < 0)
        return -1;
    // A free mate holds no net to mix in: the child is the copy.
    const NetRecord* other = Allocated(b);
    if (other == nullptr)
        return c;
    NetRecord& child = nets[c];
    const uint32_t hidden = LiveHidden(child);
    const uint32_t highestId = HighestId(child);
    // Positions beyond the mate's own hidden count are read as they stand.
    for (uint32_t i = 0; i < hidden; ++i)
        CrossNeuron(child.hiddenNeurons[i], other->hiddenNeurons[i], highestId);
    CrossNeuron(child.outputNeurons[0], other->outputNeurons[0], highestId);
    CrossNeuron(child.outputNeurons[1], other->outputNeurons[1], highestId);
    ResetNet(child);
    RebuildWorkingCopy(c);
    return c;
}

void NET_Mutate(int32_t id, float structuralRate, float neuronRate, float weightRate)
{
    NetRecord* net = Allocated(id);
    if (net == nullptr)
        return;
    if (DrawPasses(structuralRate)) {
        switch (RandomUpTo(2)) {
        case 0: AddNeuron(*net, true); break;
        case 1: RemoveNeuron(*net); break;
        default: SwapNeurons(*net); break;
        }
    }
    ForEachLiveNeuron(*net, [&](Neuron& neuron) {
        if (DrawPasses(neuronRate))
            MutateNeuron(*net, neuron);
        const uint32_t count = LiveConnections(neuron);
        for (uint32_t k = 0; k < count; ++k)
            if (DrawPasses(weightRate))
                MutateWeight(neuron.connections[k]);
    });
    ResetNet(*net);
    RebuildWorkingCopy(id);
}

void NET_Free(int32_t id)
{
    if (!IsValidId(id))
        return;
    // The record keeps its last state: a later net in this record keeps its
    // unused hidden positions, outputs and counters included.
    Allocated(id);
    nets[id].inUse = 0;
    usedIds[static_cast<uint32_t>(id) / 64] &= ~(uint64_t{1} << (id % 64));
    workingCopies[id].neurons = 0;
}

// The round's three calls use the working copy alone when there is one.

void NET_SetInputs(int32_t id, const int8_t inputs[kNetInputs])
{
    int8_t* in = NET_Inputs(id);
    if (in != nullptr)
        std::memcpy(in, inputs, kNetInputs);
}

int8_t* NET_Inputs(int32_t id)
{
    if (!IsUsed(id))
        return nullptr;
    return workingCopies[id].neurons != 0 ? workingCopies[id].values : nets[id].inputs;
}

void NET_Think(int32_t id)
{
    if (!IsUsed(id))
        return;
    if (workingCopies[id].neurons != 0)
        ThinkWorkingCopy(workingCopies[id]);
    else
        ThinkRecord(nets[id]);
}

void NET_GetOutputs(int32_t id, int8_t outputs[kNetOutputs])
{
    if (!IsUsed(id))
        return;
    const int8_t* values = workingCopies[id].neurons != 0 ? workingCopies[id].values : nullptr;
    outputs[0] = values != nullptr ? values[kFirstOutputId] : nets[id].outputNeurons[0].output;
    outputs[1] = values != nullptr ? values[kFirstOutputId + 1] : nets[id].outputNeurons[1].output;
}

void NET_Prefetch(int32_t id)
{
    if (!IsValidId(id))
        return;
    // A usual net's working copy fills its first few cache lines.
    const char* copy = reinterpret_cast<const char*>(&workingCopies[id]);
    for (int32_t line = 0; line < 4; ++line)
        __builtin_prefetch(copy + 64 * line);
}

int32_t NET_NumNodes(int32_t id)
{
    const NetRecord* net = Allocated(id);
    return net == nullptr ? -1 : static_cast<int32_t>(LiveHidden(*net)) + kNetOutputs;
}

int32_t NET_NumCons(int32_t id)
{
    const NetRecord* net = Allocated(id);
    if (net == nullptr)
        return -1;
    int32_t total = 0;
    ForEachLiveNeuron(*net,
                      [&](const Neuron& n) { total += static_cast<int32_t>(LiveConnections(n)); });
    return total;
}

bool NET_IsInUse(int32_t id)
{
    return IsUsed(id);
}

const NetRecord* NET_Record(int32_t id)
{
    return Allocated(id);
}

bool NET_IsSoundRecord(const NetRecord& record)
{
    if (record.hiddenCount > kMaxHiddenNeurons)
        return false;
    const uint32_t highestId = record.hiddenCount + kFirstHiddenId - 1;
    for (const Neuron& n : record.outputNeurons)
        if (!IsSoundNeuron(n, true, highestId))
            return false;
    for (uint32_t i = 0; i < kMaxHiddenNeurons; ++i)
        if (!IsSoundNeuron(record.hiddenNeurons[i], i < record.hiddenCount, highestId))
            return false;
    return true;
}

int32_t NET_Insert(const NetRecord& record)
{
    if (!NET_IsSoundRecord(record))
        DamagedRecord();
    const int32_t id = FindFreeNet();
    if (id < 0)
        return -1;
    nets[id] = record;
    nets[id].inUse = 1;
    RebuildWorkingCopy(id);
    return id;
}

void SaveNetsState(StateWriter& out)
{
    out.I32(touchedIds);
    for (int32_t id = 0; id < touchedIds; ++id) {
        const NetRecord* used = Allocated(id);
        PutFields(out, used != nullptr ? *used : nets[id]);
    }
}

bool RestoreNetsState(StateReader& in)
{
    const int32_t touched = in.I32();
    if (!in.Ok() || touched < 0 || touched > kMaxNets)
        return false;
    for (int32_t id = 0; id < touched; ++id) {
        NetRecord& net = nets[id];
        if (!GetFields(in, net) || net.inUse > 1 || !NET_IsSoundRecord(net))
            return false;
        touchedIds = id + 1;
        workingCopies[id].neurons = 0;
        if (net.inUse == 1) {
            usedIds[static_cast<uint32_t>(id) / 64] |= uint64_t{1} << (id % 64);
            RebuildWorkingCopy(id);
        }
    }
    return true;
}
