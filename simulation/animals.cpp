#include "animals.h"

#include "animal_genes.h"
#include "animal_state.h"
#include "errorlog.h"
#include "geometry.h"
#include "net.h"
#include "random.h"
#include "world_params.h"

AnimalsModule gAnimals;

namespace {

AnimalsModule& m = gAnimals;

constexpr int32_t kPlacementAttempts = 10; // the tenth attempt gives up
// Random places tried for one corpse before the world counts as full of them.
constexpr int32_t kCorpseScatterAttempts = 1000;

int32_t animalSerial = 0;
bool netsStarted = false;

void ScatterPosition(Animal& animal, int32_t x, int32_t y)
{
    animal.x = x + RandomUpTo(40) - 20;
    if (animal.x < 0)
        animal.x = 0;
    if (animal.x > m.worldWidth)
        animal.x = m.worldWidth - 1;
    animal.y = y + RandomUpTo(40) - 20;
    if (animal.y < 0)
        animal.y = 0;
    if (animal.y > m.worldHeight)
        animal.y = m.worldHeight - 1;
}

int32_t* DietCount(int32_t dietClass)
{
    switch (dietClass) {
    case kHerbivore: return &m.herbivoreCount;
    case kOmnivore: return &m.omnivoreCount;
    case kCarnivore: return &m.carnivoreCount;
    default: return nullptr;
    }
}

// AddAnimal with the list id as its result, or -1.
int32_t ListAnimal(const Animal& animal, int32_t x, int32_t y, int32_t scatter)
{
    if (ListCount(m.animalList) >= static_cast<uint32_t>(kMaxAnimals)) {
        ErrorLogged("WARNING: Max number of animals reached");
        return -1;
    }
    const int32_t id = ListAdd(m.animalList, m.animalList.insertCursor);
    if (id == -1)
        return -1;
    Animal& a = m.animals[id];
    a = animal;
    for (int32_t attempt = 1;; ++attempt) {
        if (scatter == 1) {
            ScatterPosition(a, x, y);
        } else {
            a.x = x;
            a.y = y;
        }
        if (attempt == kPlacementAttempts) {
            ListDelete(m.animalList, id);
            return -1;
        }
        if (NewGraphics(a.kind, AnimalSizeClass(a), a.x, a.y, a.direction, a.GEid, a.dietClass,
                        id) == 1)
            break;
    }
    int32_t* count = DietCount(a.dietClass);
    if (count == nullptr)
        ErrorFatal("Animals: why are we here?");
    *count += 1;
    return id;
}

// The record fields that decide what the animal is and how it moves, each
// within the range the population keeps it in.
bool IsSoundAnimal(const Animal& a)
{
    const bool dietMatchesKind = (a.dietClass == kHerbivore && a.kind == kKindHerbivore) ||
                                 (a.dietClass == kOmnivore && a.kind == kKindOmnivore) ||
                                 (a.dietClass == kCarnivore && a.kind == kKindCarnivore);
    // The size is checked before the speed limit is derived from it.
    if (!dietMatchesKind || a.maxSize < 1 || a.maxSize > kMaxAnimalSize || a.size < 1 ||
        a.size > a.maxSize)
        return false;
    const int32_t speedLimit = 16 * a.size;
    const auto within = [](int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; };
    // Energy falls below 0 only in an animal removed before its round ends,
    // age counts up from 0, and birth energy is raised to 0 when it drifts below.
    return within(a.direction, 0, 3) && within(a.vx, -speedLimit, speedLimit) &&
           within(a.vy, -speedLimit, speedLimit) && within(a.fx, -99, 99) &&
           within(a.fy, -99, 99) && within(a.visionRange, 0, kMaxVisionRange) &&
           within(a.dietGenes, 0, 7) && a.energy >= 0 && a.age >= 0 && a.birthEnergy >= 0;
}

} // namespace

int32_t TakeAnimalSerial()
{
    return animalSerial++;
}

int32_t NextAnimalSerial()
{
    return animalSerial;
}

AnimalParams AnimalParamsFrom(const WorldParams& p)
{
    return AnimalParams{p.PlantFoodMult,    p.StructMutationRate, p.NodeMutationRate,
                        p.ConnMutationRate, p.BodyMutationRate,   p.HerbivoresOnly,
                        p.AllowSpeciation,  p.LeaveCorpses,       p.AllPlantsEdible};
}

void AnimalsInit(const AnimalParams* params)
{
    if (params == nullptr)
        ErrorFatal("Animals: No Paramaters Provided");
    if (!m.animals) {
        m.animals.reset(new Animal[kMaxAnimals]);
        m.corpses.reset(new Corpse[kMaxCorpses]);
    }
    ListInit(m.animalList, kMaxAnimals);
    ListInit(m.corpseList, kMaxCorpses);
    GetWorldSize(m.worldWidth, m.worldHeight);
    if (!netsStarted) {
        NET_Init();
        netsStarted = true;
    }
    m.params = *params;
    m.deadSpentSum = 0.0f;
    m.deadGainedSum = 0.0f;
    m.deadAgeSum = 0.0f;
    m.deaths = 0;
    m.births = 0;
    m.herbivoreCount = 0;
    m.carnivoreCount = 0;
    m.omnivoreCount = 0;
    m.corpseScatterGaveUp = false;
    m.birthCount = 0;
    m.deathCount = 0;
}

int32_t AddAnimal(const Animal& animal, int32_t x, int32_t y, int32_t scatter)
{
    return ListAnimal(animal, x, y, scatter) != -1 ? 1 : 0;
}

Animal* GetAnimal(int32_t id)
{
    return ListHas(m.animalList, id) ? &m.animals[id] : nullptr;
}

int32_t AnimalSizeClass(const Animal& animal)
{
    return (animal.size + 1) / 2;
}

void FreeBrain(Animal& animal)
{
    if (animal.netId != -1) {
        NET_Free(animal.netId);
        animal.netId = -1;
    }
}

void RemoveAnimal(int32_t id, int32_t leaveCorpse)
{
    Animal* animal = GetAnimal(id);
    if (animal == nullptr)
        ErrorFatal("Animals: attempting to remove an invalid list ID");
    m.deaths += 1;
    m.deadSpentSum += static_cast<float>(animal->energySpent);
    m.deadGainedSum += static_cast<float>(animal->energyGained);
    m.deadAgeSum += static_cast<float>(animal->age);
    int32_t* count = DietCount(animal->dietClass);
    if (count == nullptr)
        ErrorFatal("Animals: why are we here??");
    *count -= 1;
    RemoveGraphics(animal->GEid);
    FreeBrain(*animal);
    ListDelete(m.animalList, id);
    if (leaveCorpse == 1)
        AddCorpse(animal->x, animal->y, animal->size);
}

void NewRandomAnimal()
{
    Animal animal{};
    InitAnimal(animal, TakeAnimalSerial());
    if (m.params.HerbivoresOnly == 1) {
        animal.dietClass = kHerbivore;
        animal.kind = kKindHerbivore;
    }
    const int32_t y = RandomUpTo(m.worldHeight);
    const int32_t x = RandomUpTo(m.worldWidth);
    const int32_t id = ListAnimal(animal, x, y, 0);
    if (id == -1)
        return;
    // Listed first, then given its net.
    Animal& listed = m.animals[id];
    listed.netId = NET_NewRnd();
    if (listed.netId == -1)
        ErrorFatal("Animal: Bad Net Id from NET_NewRnd");
    listed.generation = 0;
}

int32_t ScatterRandomCorpse()
{
    if (m.params.LeaveCorpses == 0 || m.corpseScatterGaveUp)
        return 0;
    for (int32_t attempt = 0; attempt < kCorpseScatterAttempts; ++attempt) {
        // A list that cannot take one more corpse would refuse every attempt.
        if (ListHas(m.corpseList, static_cast<int32_t>(m.corpseList.insertCursor)))
            break;
        const int32_t size = RandomUpTo(6);
        const int32_t y = RandomUpTo(m.worldHeight);
        const int32_t x = RandomUpTo(m.worldWidth);
        if (AddCorpse(x, y, size) == 1)
            return 1;
    }
    m.corpseScatterGaveUp = true;
    return 0;
}

int32_t AddCorpse(int32_t x, int32_t y, int32_t size)
{
    if (size > kMaxAnimalSize)
        return 0;
    int32_t energy = 0;
    for (int32_t s = 1; s < size; ++s)
        energy += 1000 * s * s;
    const int32_t id = ListAdd(m.corpseList, m.corpseList.insertCursor);
    if (id == -1)
        return 0;
    Corpse& corpse = m.corpses[id];
    corpse = Corpse{kNoElement, x, y, energy, size};
    if (NewGraphics(kKindCorpse, 1, x, y, 0, corpse.GEid, kOwnerCorpse, id) == 0) {
        ListDelete(m.corpseList, id);
        return 0;
    }
    return 1;
}

void RemoveCorpse(int32_t id)
{
    Corpse* corpse = GetCorpse(id);
    if (corpse == nullptr)
        ErrorFatal("Animals: attempting to remove an non-existent corpse");
    RemoveGraphics(corpse->GEid);
    ListDelete(m.corpseList, id);
}

Corpse* GetCorpse(int32_t id)
{
    return ListHas(m.corpseList, id) ? &m.corpses[id] : nullptr;
}

void AnimalsDestroy()
{
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(m.animalList);
    while (ListNext(m.animalList, value, id) != 0) {
        RemoveGraphics(m.animals[id].GEid);
        FreeBrain(m.animals[id]);
    }
    ListRelease(m.animalList);
    ListResetIteration(m.corpseList);
    while (ListNext(m.corpseList, value, id) != 0)
        RemoveGraphics(m.corpses[id].GEid);
    ListRelease(m.corpseList);
    m.herbivoreCount = 0;
    m.carnivoreCount = 0;
    m.omnivoreCount = 0;
}

const AnimalParams& GetAnimalParams()
{
    return m.params;
}

void SetAnimalParams(const AnimalParams& params)
{
    m.params = params;
}

List& AnimalList()
{
    return m.animalList;
}

List& CorpseList()
{
    return m.corpseList;
}

int32_t AddStoredAnimal(const Animal& stored, int32_t netId, int32_t x, int32_t y)
{
    TakeAnimalSerial();
    if (!IsSoundAnimal(stored))
        return 0;
    Animal animal = stored;
    animal.netId = netId;
    return AddAnimal(animal, x, y, 0);
}

DietCounts GetDietCounts()
{
    return DietCounts{m.herbivoreCount, m.carnivoreCount, m.omnivoreCount};
}

bool IsSoundStoredAnimal(const Animal& stored)
{
    return IsSoundAnimal(stored);
}
