/*
 * Keeps the plant population and the energy sources in one module object: a list says which ids
 * live, and a fixed table holds the record behind each id. PlantsInit must run first, after the
 * geometry knows its size, and sources should be placed before plants, because a plant's growth
 * rate is worked out from the energy at its spot when it is placed and is not updated when sources
 * change. From then on PlantStep drives ageing, growth, death and seeding, and every birth goes
 * through AddPlant, which ties the record to its geometry element by GEid and owner id.
 */
#include "plants.h"

#include "errorlog.h"
#include "geometry.h"
#include "large_table.h"
#include "numeric.h"
#include "random.h"
#include "state_records.h"
#include "world_file.h"
#include "world_params.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct PlantTypeInfo {
    ElementKind kind;
    int32_t maxSize;
    float mu;    // favoured energy
    float sigma; // tolerance
    int32_t lifespanUnit;
    int32_t seedSpread;
    int32_t farSeedPercent;
};

// Indexed directly by PlantType, so the rows must stay in the order of the enum.
constexpr PlantTypeInfo kPlantTypes[] = {
    {kKindSunPlant, 10, 20.0f, 10.0f, 12, 300, 1}, // kSunPlant
    {kKindAlgae, 5, 100.0f, 50.0f, 3, 100, 5},     // kAlgae
    {kKindWeed, 8, 25.0f, 10.0f, 4, 200, 0},       // kWeed
};

constexpr int32_t kFarSeedSpread = 2000;
constexpr int32_t kPlantPlacementAttempts = 10; // the tenth attempt gives up
// Random positions tried for one energy source before the world counts as full.
constexpr int32_t kEnergySourceAttempts = 10000;
// The largest visit count PlantStep can compute: 100000 / 100 + 1 = 1001. It sizes the death list,
// so it must follow any change to the formula there.
constexpr int32_t kMaxVisitsPerStep = kMaxPlants / 100 + 1;
// From 32 lifespan units on the death chance k * k / 1001 is certain, so a
// living plant is always younger than that.
constexpr int32_t kLifespanUnitsLived = 32;

// A record means something only while its id is in plantList; removed plants leave their old
// values behind in the table.
struct PlantsModule {
    List plantList;
    // Records indexed by PlantList id, allocated once and kept.
    LargeTable<Plant> records;
    EnergySource energySources[kMaxEnergySources];
    int32_t worldWidth = 0;
    int32_t worldHeight = 0;
    int32_t energySourceCount = 0;
    // The step's seed and death lists, kept so that a step allocates nothing.
    Plant seeds[kMaxSeedsPerStep];
    int32_t dead[kMaxVisitsPerStep];
};

PlantsModule gPlants;

// Gives nullptr for an unknown type, which lets stored records be tested before use. A new type
// needs the upper bound here raised as well as a new table row.
const PlantTypeInfo* TypeInfo(int32_t type)
{
    return (type >= 0 && type <= 2) ? &kPlantTypes[type] : nullptr;
}

// Scatters within a square centred on the parent: a spread of 300 gives offsets from -150 to 150
// on each axis. A sun plant's seed takes the far spread, offsets up to 1000, in 1 case of 100; a
// weed's never does. The world's edges are not considered here.
void PlaceSeed(Plant& plant, int32_t parentX, int32_t parentY)
{
    int32_t spread = plant.seedSpread;
    if (RandomUpTo(99) < plant.farSeedPercent)
        spread = kFarSeedSpread;
    const int32_t half = spread / 2;
    plant.x = RandomUpTo(spread) + parentX - half;
    plant.y = RandomUpTo(spread) + parentY - half;
}

// 1 when the plant is fully grown and ready to seed.
int32_t GrowPlant(Plant& plant)
{
    // The growth rate gates seeding as well as growing, so a plant with rate 0 does neither, and a
    // full-grown one seeds only on visits that pass this draw.
    if (RandomUpTo(1000) >= plant.growthRate)
        return 0;
    if (plant.size >= plant.maxSize)
        return 1;
    // Raised before the resize because PlantSizeClass reads the new size; taken back below when
    // the geometry refuses, so record and element agree.
    plant.size += 1;
    // Asked at every stage, also when the size class stays; that changes no cell.
    int32_t hit = kNoElement;
    if (ResizeElement(plant.GEid, PlantSizeClass(plant), plant.size, hit, plant.x, plant.y) == 0)
        plant.size -= 1;
    return 0;
}

bool PlaceEnergySource(EnergySource& source)
{
    return PlaceElement(kKindEnergySource, 1, source.x, source.y, 0, source.GEid, kOwnerObstacle,
                        0) == 1;
}

} // namespace

// Sets what the type decides and starts the plant at stage 1, age 0. Position, GEid and growthRate
// are left alone, since AddPlant fills them in.
void InitPlant(Plant& plant, PlantType type)
{
    const PlantTypeInfo* info = TypeInfo(type);
    if (info == nullptr)
        ErrorFatal("Plants: bad switch");
    plant.plantType = type;
    plant.size = 1;
    plant.reserved1 = 0;
    plant.age = 0;
    plant.kind = info->kind;
    plant.maxSize = info->maxSize;
    plant.lifespanUnit = info->lifespanUnit;
    plant.seedSpread = info->seedSpread;
    plant.farSeedPercent = info->farSeedPercent;
}

// Maps the stages onto classes 1 to 3 by integer division. For a maximum of 10, size 4 gives 9 /
// 10 + 1 = 1, size 5 gives 12 / 10 + 1 = 2 and size 8 gives 21 / 10 + 1 = 3.
int32_t PlantSizeClass(const Plant& plant)
{
    return (3 * plant.size - 3) / plant.maxSize + 1;
}

// A bell curve round the type's favoured energy, scaled to per mille. A sun plant gets 1000 at
// energy 20 and, one tolerance away at 30, 1000 * exp(-0.5) = 606 after truncation.
int32_t PlantGrowthRate(const Plant& plant, int32_t energy)
{
    const PlantTypeInfo* info = TypeInfo(plant.plantType);
    if (info == nullptr)
        ErrorFatal("Plant: bad swith");
    const float offset = static_cast<float>(energy) - info->mu;
    const double sigma = info->sigma;
    const double squared = static_cast<double>(offset) * static_cast<double>(offset);
    return TruncToInt32(1000.0 * std::exp(-squared / (2.0 * sigma * sigma)));
}

bool PlantDiesOfAge(const Plant& plant)
{
    if (plant.age < plant.lifespanUnit)
        return false;
    // Whole lifespan units lived. A sun plant aged 120 has k = 10 and dies on this visit with
    // chance 100 in 1001; below one unit the test above spares it without a draw.
    const int32_t k = plant.age / plant.lifespanUnit;
    return RandomUpTo(1000) < k * k;
}

void PlantsInit(int32_t energySourceCount)
{
    // The table survives a second PlantsInit; only the list is reset, which is enough to make the
    // old records unreachable.
    if (!gPlants.records) {
        gPlants.records = NewLargeTable<Plant>(kMaxPlants);
        if (!gPlants.records)
            ErrorFatal("Plants: Could not allocate memory for plant records");
    }
    ListInit(gPlants.plantList, kMaxPlants);
    GetWorldSize(gPlants.worldWidth, gPlants.worldHeight);
    // The table holds 50 sources; the parameters keep the count within it.
    gPlants.energySourceCount =
        energySourceCount < 0 ? 0
                              : (energySourceCount > kMaxEnergySources ? kMaxEnergySources
                                                                       : energySourceCount);
    for (EnergySource& source : gPlants.energySources)
        source = EnergySource{0, 0, 0, kNoElement};
}

void CreateEnergySources()
{
    for (int32_t i = 0; i < gPlants.energySourceCount; ++i) {
        EnergySource& source = gPlants.energySources[i];
        source.strength = RandomUpTo(kMaxEnergyStrength);
        bool placed = false;
        for (int32_t attempt = 0; attempt < kEnergySourceAttempts && !placed; ++attempt) {
            source.x = RandomUpTo(gPlants.worldWidth);
            source.y = RandomUpTo(gPlants.worldHeight);
            placed = PlaceEnergySource(source);
        }
        if (!placed) {
            // No room left: the world keeps the sources placed so far.
            source = EnergySource{0, 0, 0, kNoElement};
            // Sources are placed in index order, so cutting the count to i leaves exactly the
            // placed ones in use.
            gPlants.energySourceCount = i;
            ErrorLogged("WARNING: No room for an energy source");
            return;
        }
    }
}

void SowRandomPlant()
{
    Plant plant{};
    InitPlant(plant, static_cast<PlantType>(RandomUpTo(2)));
    // The order of these draws is part of the random sequence: swapping them would put plants
    // elsewhere for the same seed.
    const int32_t y = RandomUpTo(gPlants.worldHeight);
    const int32_t x = RandomUpTo(gPlants.worldWidth);
    AddPlant(plant, x, y, 0);
}

// Reserves a list id first, since the element must carry it as owner, then looks for room. Without
// scattering, the same spot is tried each time. Size and age come from the given record, while
// position, GEid and growth rate are set here.
int32_t AddPlant(const Plant& plant, int32_t x, int32_t y, int32_t scatter)
{
    if (ListCount(gPlants.plantList) >= static_cast<uint32_t>(kMaxPlants)) {
        ErrorLogged("WARNING: Max number of plants reached");
        return 0;
    }
    const int32_t id = ListAdd(gPlants.plantList, gPlants.plantList.insertCursor);
    if (id == -1)
        return 0;
    Plant& p = gPlants.records[id];
    p = plant;
    for (int32_t attempt = 1;; ++attempt) {
        if (scatter == 1) {
            PlaceSeed(p, x, y);
        } else {
            p.x = x;
            p.y = y;
        }
        // Tested before placing, so at most nine placements are tried. The id is handed back, or
        // the list would keep a plant without an element.
        if (attempt == kPlantPlacementAttempts) {
            ListDelete(gPlants.plantList, id);
            return 0;
        }
        if (PlaceElement(static_cast<ElementKind>(p.kind), PlantSizeClass(p), p.x, p.y, 0, p.GEid,
                         kOwnerPlant, id, p.size) == 1)
            break;
    }
    // Must follow the loop, because a scattered seed's final position is known only then.
    p.growthRate = PlantGrowthRate(p, EnergyAt(p.x, p.y));
    return 1;
}

void RemovePlant(int32_t id)
{
    if (!ListHas(gPlants.plantList, id))
        ErrorFatal("Plants: attempting to remove an invalid list ID");
    RemoveElement(gPlants.records[id].GEid);
    ListDelete(gPlants.plantList, id);
}

void PlantStep()
{
    // An empty world has nothing to visit.
    if (ListCount(gPlants.plantList) == 0)
        return;
    // 250 plants give 3 visits. The result never exceeds the number of plants, so one round does
    // not need to meet a plant twice; a repeated id in the death list would be fatal in
    // RemovePlant.
    const int32_t visits = static_cast<int32_t>(ListCount(gPlants.plantList)) / 100 + 1;
    int32_t deadCount = 0;
    int32_t seedCount = 0;
    for (int32_t visit = 0; visit < visits; ++visit) {
        uint32_t value = 0;
        int32_t id = -1;
        ListNextCyclic(gPlants.plantList, value, id);
        if (id == -1)
            ErrorFatal("Plants: NULL pointer returned from list");
        Plant& plant = gPlants.records[id];
        plant.age += 1;
        if (PlantDiesOfAge(plant)) {
            // Only noted here, so the list does not change while it is being walked.
            gPlants.dead[deadCount++] = id;
            continue;
        }
        // A full seed list drops the seed, and the parent may try again at a later visit.
        if (GrowPlant(plant) == 1 && seedCount < kMaxSeedsPerStep) {
            Plant& seed = gPlants.seeds[seedCount++];
            InitPlant(seed, static_cast<PlantType>(plant.plantType));
            seed.x = plant.x;
            seed.y = plant.y;
        }
    }
    // The dead go first, so seeds can land where they stood.
    for (int32_t i = 0; i < deadCount; ++i)
        RemovePlant(gPlants.dead[i]);
    for (int32_t i = 0; i < seedCount; ++i)
        AddPlant(gPlants.seeds[i], gPlants.seeds[i].x, gPlants.seeds[i].y, 1);
}

int32_t GetPlantSize(int32_t id)
{
    if (!ListHas(gPlants.plantList, id))
        ErrorFatal("Plants: Requesting size of a plant that isn't there");
    return gPlants.records[id].size;
}

int32_t PlantCount()
{
    return static_cast<int32_t>(ListCount(gPlants.plantList));
}

int32_t PlantBiomass()
{
    // Cannot overflow for plants of the known types: 100000 plants of size 10 sum to 10 million.
    int32_t biomass = 0;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(gPlants.plantList);
    while (ListNext(gPlants.plantList, value, id) != 0) {
        biomass += TruncToInt32(std::pow(static_cast<double>(gPlants.records[id].size), 2.0));
    }
    return biomass;
}

int32_t EnergyAt(int32_t x, int32_t y)
{
    int32_t energy = 0;
    for (int32_t i = 0; i < gPlants.energySourceCount; ++i) {
        const EnergySource& source = gPlants.energySources[i];
        // Doubles keep the subtraction and the squares from overflowing 32-bit integers.
        const double dx = static_cast<double>(x) - source.x;
        const double dy = static_cast<double>(y) - source.y;
        // 64 bits: squared distances in a large world exceed 32.
        const int64_t squared = static_cast<int64_t>(dx * dx + dy * dy);
        // The 1 avoids dividing by zero on the source itself, where its full strength counts. Each
        // source is truncated separately: strength 5000000 at offsets 300 and 400 adds 5000000 /
        // 250001 = 19.
        energy += static_cast<int32_t>(source.strength / (squared + 1));
    }
    return energy;
}

// Needs the geometry still in place, and walks the list before releasing it. The record table
// stays allocated for the next PlantsInit.
void PlantsDestroy()
{
    for (int32_t i = 0; i < gPlants.energySourceCount; ++i)
        if (gPlants.energySources[i].GEid != kNoElement)
            RemoveElement(gPlants.energySources[i].GEid);
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(gPlants.plantList);
    while (ListNext(gPlants.plantList, value, id) != 0)
        RemoveElement(gPlants.records[id].GEid);
    ListRelease(gPlants.plantList);
    gPlants.energySourceCount = 0;
}

List& PlantList()
{
    return gPlants.plantList;
}

Plant* GetPlant(int32_t id)
{
    return ListHas(gPlants.plantList, id) ? &gPlants.records[id] : nullptr;
}

int32_t EnergySourceCount()
{
    return gPlants.energySourceCount;
}

// The caller keeps the index below EnergySourceCount; it is not checked here.
const EnergySource& GetEnergySource(int32_t index)
{
    return gPlants.energySources[index];
}

int32_t LoadEnergySources(const EnergySource* sources, int32_t count)
{
    if (count < 0 || count > kMaxEnergySources)
        return 0;
    for (int32_t i = 0; i < gPlants.energySourceCount; ++i)
        if (gPlants.energySources[i].GEid != kNoElement)
            RemoveElement(gPlants.energySources[i].GEid);
    // The count then rises with each placed source, so after a failure it covers only sources that
    // have an element. The former sources are gone by then.
    gPlants.energySourceCount = 0;
    for (int32_t i = 0; i < count; ++i) {
        gPlants.energySources[i] = sources[i];
        if (!PlaceEnergySource(gPlants.energySources[i]))
            return 0;
        gPlants.energySourceCount = i + 1;
    }
    return 1;
}

// The stored growth rate is not used: AddPlant computes it afresh, so the sources must be loaded
// first.
int32_t AddStoredPlant(const Plant& stored)
{
    if (!IsSoundStoredPlant(stored))
        return 0;
    return AddPlant(stored, stored.x, stored.y, 0);
}

bool IsSoundStoredPlant(const Plant& stored)
{
    // What the type decides at creation must match the type; the stage must
    // lie within its range.
    const PlantTypeInfo* info = TypeInfo(stored.plantType);
    return info != nullptr && stored.kind == info->kind && stored.maxSize == info->maxSize &&
           stored.lifespanUnit == info->lifespanUnit && stored.seedSpread == info->seedSpread &&
           stored.farSeedPercent == info->farSeedPercent && stored.size >= 1 &&
           stored.size <= stored.maxSize && stored.age >= 0 &&
           stored.age < kLifespanUnitsLived * info->lifespanUnit;
}

// Writes records for listed ids only, in ascending order, which the restore must meet again
// through its list of taken ids. All source slots are written, used or not, so that part has a
// fixed length.
void SavePlantsState(StateWriter& out)
{
    SaveList(gPlants.plantList, out);
    for (int32_t id = 0; id < kMaxPlants; ++id)
        if (ListHas(gPlants.plantList, id))
            PutFields(out, gPlants.records[id]);
    out.I32(gPlants.energySourceCount);
    for (const EnergySource& source : gPlants.energySources)
        PutFields(out, source);
}

// Unlike AddStoredPlant, keeps the stored ids, GEids and growth rates and places nothing anew. A
// false result can leave the module partly filled.
bool RestorePlantsState(StateReader& in)
{
    std::vector<int32_t> taken;
    if (!RestoreList(gPlants.plantList, in, taken))
        return false;
    for (const int32_t id : taken) {
        Plant& plant = gPlants.records[id];
        if (!GetFields(in, plant) || !IsSoundStoredPlant(plant) ||
            !RestoreElementLook(plant.GEid, plant.size, 0))
            return false;
    }
    gPlants.energySourceCount = in.I32();
    for (EnergySource& source : gPlants.energySources)
        GetFields(in, source);
    return in.Ok() && gPlants.energySourceCount >= 0 &&
           gPlants.energySourceCount <= kMaxEnergySources;
}
