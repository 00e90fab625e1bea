#include "world_harness.h"

#include "blocks.h"
#include "geometry.h"
#include "net.h"
#include "plants.h"
#include "random.h"
#include "animal_life.h"

#include <cstring>

namespace {

WorldParams params{};
int32_t plantGrowCounter = 0;
int32_t firstSerial = 0;

struct Digest {
    uint64_t hash = 1469598103934665603ull;
    void Add(int32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            hash ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
            hash *= 1099511628211ull;
        }
    }
    template <typename Record>
    void AddRecord(const Record& r)
    {
        int32_t fields[sizeof(Record) / 4];
        std::memcpy(fields, &r, sizeof(Record));
        for (int32_t f : fields)
            Add(f);
    }
};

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
    p.StartNumPlants = 300;
    p.PlantHeadStart = 200;
    p.StartNumAnimals = 60;
    p.StartNumCorpses = 50;
    p.StartNumBlocks = 10;
    p.ImportAnimals = 0;
    p.ExportAnimals = 0;
    return p;
}

void StartEmptyWorld(int32_t width, int32_t height, int32_t energySources,
                     const AnimalParams& animalParams)
{
    InitGraphics(nullptr, 2, width, height);
    BlocksInit();
    PlantsInit(energySources);
    AnimalsInit(&animalParams);
    plantGrowCounter = 0;
    firstSerial = NextAnimalSerial();
}

void BuildWorld(const WorldParams& p, uint32_t seed)
{
    params = p;
    SetRandomSeed(seed);
    const AnimalParams animalParams = AnimalParamsFrom(params);
    StartEmptyWorld(params.WorldSizeX, params.WorldSizeY, params.NumEnergySources, animalParams);
    for (int32_t i = 0; i < params.StartNumBlocks; ++i)
        AddBlock();
    for (int32_t i = 0; i < params.StartNumCorpses; ++i)
        ScatterRandomCorpse();
    CreateEnergySources();
    for (int32_t i = 0; i < params.StartNumPlants; ++i)
        SowRandomPlant();
    for (int32_t i = 0; i < params.PlantHeadStart; ++i)
        PlantStep();
    for (int32_t i = 0; i < params.StartNumAnimals; ++i) {
        // Without a pond file an import is a random animal all the same.
        if (params.ImportAnimals == 1)
            RandomUpTo(9);
        NewRandomAnimal();
    }
}

void StepWorld()
{
    if (plantGrowCounter == params.PlantGrowPeriod) {
        if (PlantCount() > 0)
            PlantStep();
        plantGrowCounter = 0;
    } else {
        plantGrowCounter += 1;
    }
    AnimalStep();
}

void FreeWorld()
{
    BlocksDestroy();
    PlantsDestroy();
    AnimalsDestroy();
    ShutdownGraphics();
}

uint64_t WorldDigest()
{
    Digest d;
    d.Add(static_cast<int32_t>(RandomState()));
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
            Animal copy = *a;
            copy.animalId = Relative(copy.animalId);
            copy.parentId = Relative(copy.parentId);
            copy.mateParentId = Relative(copy.mateParentId);
            d.Add(id);
            d.AddRecord(copy);
            d.Add(NET_NumNodes(a->netId));
            d.Add(NET_NumCons(a->netId));
            int8_t outputs[kNetOutputs] = {0, 0};
            NET_GetOutputs(a->netId, outputs);
            d.Add(outputs[0]);
            d.Add(outputs[1]);
        }
    for (int32_t id = 0; id < CorpseList().capacity; ++id)
        if (const Corpse* c = GetCorpse(id)) {
            d.Add(id);
            d.AddRecord(*c);
        }
    return d.hash;
}

uint32_t SeedForNextDraw(int32_t bound, int32_t value, uint32_t from)
{
    for (uint32_t seed = from;; ++seed) {
        SetRandomSeed(seed);
        if (RandomUpTo(bound) == value)
            return seed;
    }
}
