/*
 * Copies the state of listed animals and their nets into separate records, so callers receive
 * values rather than pointers into the simulation's tables. The search by view slot runs over the
 * same walk as the full listing, and the net lookup first resolves the animal to learn its net id.
 */
#include "creature_facts.h"

#include "animals.h"
#include "geometry.h"
#include "net.h"

namespace {

AnimalFacts FactsOf(int32_t id, const Animal& a)
{
    const GridElement* element = GridElementOf(a.GEid);
    return AnimalFacts{id,          a.kind,     a.dietClass, a.generation, a.age, a.energy, a.size,
                       element != nullptr ? element->viewObjectId : -1,
                       a.maxSize,   a.storeFactor, a.birthEnergy, a.visionRange, a.dietGenes,
                       static_cast<uint32_t>(a.speciesBits), a.netId};
}

// Writes just the first connectionCount sources and weights; later entries keep what they held.
void CopyNeuron(const Neuron& from, NetFacts::Neuron& to)
{
    to.output = from.output;
    to.connectionCount = static_cast<int32_t>(from.connectionCount);
    for (uint32_t c = 0; c < from.connectionCount; ++c) {
        to.sources[c] = from.connections[c].sourceId;
        to.weights[c] = from.connections[c].weight;
    }
}

} // namespace

void ForEachAnimal(const std::function<void(const AnimalFacts&)>& take)
{
    const List& list = AnimalList();
    for (int32_t id = 0; id < list.capacity; ++id)
        if (ListHas(list, id))
            take(FactsOf(id, *GetAnimal(id)));
}

bool AnimalFactsOf(int32_t id, AnimalFacts& facts)
{
    if (!ListHas(AnimalList(), id))
        return false;
    facts = FactsOf(id, *GetAnimal(id));
    return true;
}

int32_t AnimalOfViewSlot(int32_t slot)
{
    int32_t found = -1;
    // An animal without a grid element reports view slot -1, so a negative slot must be turned
    // away here or it would match one of those.
    if (slot >= 0)
        ForEachAnimal([&](const AnimalFacts& animal) {
            if (animal.viewSlot == slot)
                found = animal.id;
        });
    return found;
}

bool NetFactsOf(int32_t animalId, NetFacts& facts)
{
    AnimalFacts animal{};
    if (!AnimalFactsOf(animalId, animal))
        return false;
    const NetRecord* net = NET_Record(animal.netId);
    if (net == nullptr)
        return false;
    for (int32_t i = 0; i < kNetFactsInputs; ++i)
        facts.inputs[i] = net->inputs[i];
    facts.hiddenCount = static_cast<int32_t>(net->hiddenCount);
    for (uint32_t h = 0; h < net->hiddenCount; ++h)
        CopyNeuron(net->hiddenNeurons[h], facts.neurons[h]);
    // Outputs follow the hidden neurons directly: with 3 hidden ones, output 0 lands in
    // neurons[3], so readers need hiddenCount to find it.
    for (uint32_t o = 0; o < kNetOutputs; ++o)
        CopyNeuron(net->outputNeurons[o], facts.neurons[net->hiddenCount + o]);
    return true;
}
