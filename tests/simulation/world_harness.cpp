/*
 * Sets up worlds in two ways, through the World module or as empty populations, and reduces a
 * world's whole state to one number for comparison. Both ways record the first animal serial,
 * which the digest subtracts, and a flag remembers which way was used so that FreeWorld takes the
 * matching path. One world is held at a time: free it before starting the next.
 */
#include "world_harness.h"

#include "blocks.h"
#include "geometry.h"
#include "net.h"
#include "plants.h"
#include "random.h"
#include "animal_life.h"
#include "world.h"

#include <cstring>

namespace {

int32_t firstSerial = 0;
bool builtByWorldModule = false;

struct Digest {
    uint64_t hash = 1469598103934665603ull;
    void Add(int32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            // The low byte goes in first: 0x0102 feeds 02, 01, 00, 00. The shift is done unsigned
            // so that negative values give well-defined bytes.
            hash ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
            hash *= 1099511628211ull;
        }
    }
    void AddFloat(float v)
    {
        // The bit pattern is hashed, not a rounded value, so even 0.0 and -0.0 give different
        // digests.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        Add(static_cast<int32_t>(bits));
    }
    void AddNeuron(const Neuron& n)
    {
        Add(static_cast<int32_t>(n.connectionCount));
        AddFloat(n.bias);
        // Goes on past connectionCount, so leftovers in unused positions count too. Equal digests
        // therefore need a net table that started out equal.
        for (const Connection& c : n.connections) {
            Add(static_cast<int32_t>(c.sourceId));
            Add(c.weight);
        }
        Add(n.output);
        Add(n.initialOutput);
        Add(static_cast<int32_t>(n.scale));
        Add(static_cast<int32_t>(n.period));
        Add(static_cast<int32_t>(n.counter));
        Add(static_cast<int32_t>(n.phase));
    }
    void AddNet(const NetRecord& net)
    {
        for (int8_t input : net.inputs)
            Add(input);
        for (const Neuron& n : net.outputNeurons)
            AddNeuron(n);
        Add(static_cast<int32_t>(net.hiddenCount));
        for (const Neuron& n : net.hiddenNeurons)
            AddNeuron(n);
    }
    // Takes the record as a row of 32-bit words. Its size must be a multiple of 4, or the copy
    // would run past the array, and padding bytes would make the digest vary.
    template <typename Record>
    void AddRecord(const Record& r)
    {
        int32_t fields[sizeof(Record) / 4];
        std::memcpy(fields, &r, sizeof(Record));
        for (int32_t f : fields)
            Add(f);
    }
};

// Keeps -1 as it is and makes other serials independent of earlier worlds: with a first serial of
// 80, serial 83 becomes 3.
int32_t Relative(int32_t serial)
{
    return serial == -1 ? -1 : serial - firstSerial;
}

} // namespace

WorldParams SmallWorldParams()
{
    WorldParams p{};
    SetCompiledInDefaults(p);
    p.WorldSizeX = 500;
    p.WorldSizeY = 500;
    p.NumEnergySources = 3;
    p.StartNumPlants = 600;
    p.PlantHeadStart = 1000;
    p.StartNumAnimals = 80;
    p.PlantFoodMult = 2000; // rich food: the animals live and breed
    p.StartNumCorpses = 50;
    p.StartNumBlocks = 10;
    p.ImportAnimals = 0;
    p.ExportAnimals = 0;
    return p;
}

void StartEmptyWorld(int32_t width, int32_t height, int32_t energySources,
                     const AnimalParams& animalParams)
{
    InitGraphics(2, width, height);
    BlocksInit();
    PlantsInit(energySources);
    AnimalsInit(&animalParams);
    firstSerial = NextAnimalSerial();
}

void BuildWorld(const WorldParams& p, uint32_t seed)
{
    SetRandomSeed(seed);
    // A blank net table, as at the start of a program run: new nets keep what
    // their record last held in unused positions.
    NET_Init();
    // Read before World_New, which already hands out serials to the starting animals.
    firstSerial = NextAnimalSerial();
    World_New(&p);
    builtByWorldModule = true;
}

void StepWorld()
{
    World_Step();
}

void FreeWorld()
{
    if (builtByWorldModule) {
        World_Shutdown();
        // Cleared so that a world started later by StartEmptyWorld is taken down piece by piece
        // again.
        builtByWorldModule = false;
        return;
    }
    BlocksDestroy();
    PlantsDestroy();
    AnimalsDestroy();
    ShutdownGraphics();
}

uint64_t WorldDigest()
{
    Digest d;
    d.Add(static_cast<int32_t>(RandomState()));
    // Walks the slots in id order and skips the empty ones. The id is hashed as well, so the same
    // record in another slot changes the digest.
    for (int32_t id = 0; id < BlockList().capacity; ++id)
        if (const Block* b = GetBlock(id)) {
            d.Add(id);
            d.AddRecord(*b);
        }
    for (int32_t i = 0; i < EnergySourceCount(); ++i)
        d.AddRecord(GetEnergySource(i));
    for (int32_t id = 0; id < PlantList().capacity; ++id)
        if (const Plant* p = GetPlant(id)) {
            d.Add(id);
            d.AddRecord(*p);
        }
    for (int32_t id = 0; id < AnimalList().capacity; ++id)
        if (const Animal* a = GetAnimal(id)) {
            // The serials are rewritten in a copy; the world itself must not change by being
            // measured.
            Animal copy = *a;
            copy.animalId = Relative(copy.animalId);
            copy.parentId = Relative(copy.parentId);
            copy.mateParentId = Relative(copy.mateParentId);
            d.Add(id);
            d.AddRecord(copy);
            if (const NetRecord* net = NET_Record(a->netId))
                d.AddNet(*net);
        }
    for (int32_t id = 0; id < CorpseList().capacity; ++id)
        if (const Corpse* c = GetCorpse(id)) {
            d.Add(id);
            d.AddRecord(*c);
        }
    return d.hash;
}

// Tries one seed after another. The generator is left with the draw already taken, so the caller
// must set the returned seed itself. A value that RandomUpTo(bound) can't give would keep the
// search running without end.
uint32_t SeedForNextDraw(int32_t bound, int32_t value, uint32_t from)
{
    for (uint32_t seed = from;; ++seed) {
        SetRandomSeed(seed);
        if (RandomUpTo(bound) == value)
            return seed;
    }
}
