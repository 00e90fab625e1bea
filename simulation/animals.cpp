/*
 * Keeps the population of animals and corpses: it lists them, places them in the world geometry,
 * removes them, and saves and restores them. A listed animal ties together a list slot, a record
 * at the same index, a geometry element, a net and one of three diet counters. ListAnimal and
 * RemoveAnimal change these together, and code that goes around them breaks the agreement that the
 * statistics and RestoreAnimalsState check. The geometry must have its size before AnimalsInit,
 * which comes before the other calls of a world.
 */
#include "animals.h"

#include "animal_genes.h"
#include "animal_state.h"
#include "errorlog.h"
#include "evolution_hooks.h"
#include "geometry.h"
#include "net.h"
#include "random.h"
#include "state_records.h"
#include "world_file.h"
#include "world_params.h"

#include <vector>

AnimalsModule gAnimals;

namespace {

constexpr int32_t kAnimalPlacementAttempts = 10; // the tenth attempt gives up
// Random places tried for one corpse before the world counts as full of them.
constexpr int32_t kCorpseScatterAttempts = 1000;

// Not reset by AnimalsInit, so serial numbers stay distinct across the worlds of one run;
// RestoreAnimalsState replaces it with the saved value.
int32_t animalSerial = 0;
bool netsStarted = false;

// Shifts each coordinate by -20 to 20, as the draw includes its upper bound. A result below 0 is
// moved to the edge: x = 5 with a shift of -20 becomes 0.
void ScatterPosition(Animal& animal, int32_t x, int32_t y)
{
    animal.x = x + RandomUpTo(40) - 20;
    if (animal.x < 0)
        animal.x = 0;
    if (animal.x > gAnimals.worldWidth)
        animal.x = gAnimals.worldWidth - 1;
    animal.y = y + RandomUpTo(40) - 20;
    if (animal.y < 0)
        animal.y = 0;
    if (animal.y > gAnimals.worldHeight)
        animal.y = gAnimals.worldHeight - 1;
}

// Hands out the counter itself, so that listing and removing pick it by the same rule. A class
// outside the three gives nullptr, which both callers treat as fatal.
int32_t* DietCount(int32_t dietClass)
{
    switch (dietClass) {
    case kHerbivore: return &gAnimals.herbivoreCount;
    case kOmnivore: return &gAnimals.omnivoreCount;
    case kCarnivore: return &gAnimals.carnivoreCount;
    default: return nullptr;
    }
}

} // namespace

// Takes a slot, copies the record into it and looks for a place. On failure the slot is given back
// and nothing is counted, but the net named in the record is left alone and stays the caller's to
// free.
int32_t ListAnimal(const Animal& animal, int32_t x, int32_t y, int32_t scatter)
{
    if (ListCount(gAnimals.animalList) >= static_cast<uint32_t>(kMaxAnimals)) {
        ErrorLogged("WARNING: Max number of animals reached");
        return -1;
    }
    const int32_t id = ListAdd(gAnimals.animalList, gAnimals.animalList.insertCursor);
    if (id == -1)
        return -1;
    // The copy also brings the caller's GEid along; it means nothing until PlaceElement has filled
    // in the new element's id.
    Animal& a = gAnimals.animals[id];
    a = animal;
    for (int32_t attempt = 1;; ++attempt) {
        if (scatter == 1) {
            ScatterPosition(a, x, y);
        } else {
            a.x = x;
            a.y = y;
        }
        // Tested before placing, so the tenth round only draws a position and there are nine real
        // tries. The slot must be deleted here, or the list would hold an animal with no element
        // and no diet count.
        if (attempt == kAnimalPlacementAttempts) {
            ListDelete(gAnimals.animalList, id);
            return -1;
        }
        if (PlaceElement(static_cast<ElementKind>(a.kind), AnimalSizeClass(a), a.x, a.y,
                         a.direction, a.GEid, OwnerCategoryOf(static_cast<Diet>(a.dietClass)), id,
                         a.size, static_cast<uint32_t>(a.speciesBits)) == 1)
            break;
    }
    // Counted after the place is certain, so that a refused animal needs no correction.
    int32_t* count = DietCount(a.dietClass);
    if (count == nullptr)
        ErrorFatal("Animals: why are we here?");
    *count += 1;
    return id;
}

namespace {

// The record fields that decide what the animal is and how it moves, each
// within the range the population keeps it in.
bool IsSoundAnimal(const Animal& a)
{
    // Class and kind are stored separately but used for different things: the class picks the
    // counter and owner category, the kind the geometry element. A record where they disagree
    // would be counted as one thing and placed as another.
    const bool dietMatchesKind = (a.dietClass == kHerbivore && a.kind == kKindHerbivore) ||
                                 (a.dietClass == kOmnivore && a.kind == kKindOmnivore) ||
                                 (a.dietClass == kCarnivore && a.kind == kKindCarnivore);
    // The size is checked before the speed limit is derived from it.
    if (!dietMatchesKind || a.maxSize < 1 || a.maxSize > kMaxAnimalSize || a.size < 1 ||
        a.size > a.maxSize)
        return false;
    // In hundredths of a unit: 16 for size 1 and 96 for size 6, so the speed along either axis
    // stays below one unit a round.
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

// Empties the lists, counters and sums for a new world. It does not remove elements or nets of an
// earlier world, which is the work of AnimalsDestroy and must come first.
void AnimalsInit(const AnimalParams* params)
{
    if (params == nullptr)
        ErrorFatal("Animals: No Paramaters Provided");
    // The record arrays outlive a world, so a second call reuses them. Old contents remain in the
    // slots, and a record counts only while its id is listed.
    if (!gAnimals.animals) {
        gAnimals.animals.reset(new Animal[kMaxAnimals]);
        gAnimals.corpses.reset(new Corpse[kMaxCorpses]);
    }
    ListInit(gAnimals.animalList, kMaxAnimals);
    ListInit(gAnimals.corpseList, kMaxCorpses);
    GetWorldSize(gAnimals.worldWidth, gAnimals.worldHeight);
    if (!netsStarted) {
        NET_Init();
        netsStarted = true;
    }
    gAnimals.params = *params;
    gAnimals.deadSpentSum = 0.0f;
    gAnimals.deadGainedSum = 0.0f;
    gAnimals.deadAgeSum = 0.0f;
    gAnimals.deaths = 0;
    gAnimals.births = 0;
    gAnimals.herbivoreCount = 0;
    gAnimals.carnivoreCount = 0;
    gAnimals.omnivoreCount = 0;
    gAnimals.corpseScatterGaveUp = false;
    gAnimals.birthCount = 0;
    gAnimals.deathCount = 0;
}

int32_t AddAnimal(const Animal& animal, int32_t x, int32_t y, int32_t scatter)
{
    return ListAnimal(animal, x, y, scatter) != -1 ? 1 : 0;
}

// The pointer is good while the animal stays listed; after removal the same record can be given to
// another animal.
Animal* GetAnimal(int32_t id)
{
    return ListHas(gAnimals.animalList, id) ? &gAnimals.animals[id] : nullptr;
}

// Two sizes share a class: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3.
int32_t AnimalSizeClass(const Animal& animal)
{
    return (animal.size + 1) / 2;
}

// Resetting netId to -1 makes a second call harmless, where the same net would otherwise be freed
// twice.
void FreeBrain(Animal& animal)
{
    if (animal.netId != -1) {
        NET_Free(animal.netId);
        animal.netId = -1;
    }
}

// Undoes what ListAnimal set up and adds the animal's totals to the period sums, which must happen
// while its record is still its own. An id that is not listed is fatal, so an animal can't be
// removed twice.
void RemoveAnimal(int32_t id, int32_t leaveCorpse)
{
    Animal* animal = GetAnimal(id);
    if (animal == nullptr)
        ErrorFatal("Animals: attempting to remove an invalid list ID");
    gAnimals.deaths += 1;
    gAnimals.deadSpentSum += static_cast<float>(animal->energySpent);
    gAnimals.deadGainedSum += static_cast<float>(animal->energyGained);
    gAnimals.deadAgeSum += static_cast<float>(animal->age);
    int32_t* count = DietCount(animal->dietClass);
    if (count == nullptr)
        ErrorFatal("Animals: why are we here??");
    *count -= 1;
    // The element goes before the corpse is added, since the corpse is placed at the same spot and
    // the animal would still occupy it.
    RemoveElement(animal->GEid);
    FreeBrain(*animal);
    ListDelete(gAnimals.animalList, id);
    // The record can still be read after ListDelete: the array is kept, and AddCorpse takes its
    // slot from the other list. Whether the corpse found a place is not reported.
    if (leaveCorpse == 1)
        AddCorpse(animal->x, animal->y, animal->size);
}

void NewRandomAnimal()
{
    Animal animal{};
    // The serial is used up even if the animal then finds no place, so the numbers of listed
    // animals can have gaps.
    InitAnimal(animal, TakeAnimalSerial());
    // Class and kind are changed together to keep them in agreement; dietGenes stays as InitAnimal
    // left it.
    if (gAnimals.params.HerbivoresOnly == 1) {
        animal.dietClass = kHerbivore;
        animal.kind = kKindHerbivore;
    }
    const int32_t y = RandomUpTo(gAnimals.worldHeight);
    const int32_t x = RandomUpTo(gAnimals.worldWidth);
    const int32_t id = ListAnimal(animal, x, y, 0);
    if (id == -1)
        return;
    // Listed first, then given its net.
    Animal& listed = gAnimals.animals[id];
    // Making the net after the listing means that a refused animal has no net to free. The
    // evolution record is told last, when net and generation are set.
    listed.netId = NET_NewRnd();
    if (listed.netId == -1)
        ErrorFatal("Animal: Bad Net Id from NET_NewRnd");
    listed.generation = 0;
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->Appeared(id, AnimalOrigin::Random);
}

int32_t ScatterRandomCorpse()
{
    if (gAnimals.params.LeaveCorpses == 0 || gAnimals.corpseScatterGaveUp)
        return 0;
    for (int32_t attempt = 0; attempt < kCorpseScatterAttempts; ++attempt) {
        // A list that cannot take one more corpse would refuse every attempt.
        if (ListHas(gAnimals.corpseList, static_cast<int32_t>(gAnimals.corpseList.insertCursor)))
            break;
        const int32_t size = RandomUpTo(6);
        const int32_t y = RandomUpTo(gAnimals.worldHeight);
        const int32_t x = RandomUpTo(gAnimals.worldWidth);
        if (AddCorpse(x, y, size) == 1)
            return 1;
    }
    // Nothing here clears this when corpses are later eaten or removed; it holds until AnimalsInit
    // or a restore sets it anew.
    gAnimals.corpseScatterGaveUp = true;
    return 0;
}

int32_t AddCorpse(int32_t x, int32_t y, int32_t size)
{
    if (size > kMaxAnimalSize)
        return 0;
    // Adds 1000 times the square of each size below this one: size 3 holds 1000 + 4000 = 5000 and
    // size 6 holds 55000, while sizes 0 and 1 hold nothing.
    int32_t energy = 0;
    for (int32_t s = 1; s < size; ++s)
        energy += 1000 * s * s;
    const int32_t id = ListAdd(gAnimals.corpseList, gAnimals.corpseList.insertCursor);
    if (id == -1)
        return 0;
    Corpse& corpse = gAnimals.corpses[id];
    corpse = Corpse{kNoElement, x, y, energy, size};
    // Every corpse is placed with size class 1; its size affects the energy, not the room it
    // takes.
    if (PlaceElement(kKindCorpse, 1, x, y, 0, corpse.GEid, kOwnerCorpse, id) == 0) {
        ListDelete(gAnimals.corpseList, id);
        return 0;
    }
    return 1;
}

void RemoveCorpse(int32_t id)
{
    Corpse* corpse = GetCorpse(id);
    if (corpse == nullptr)
        ErrorFatal("Animals: attempting to remove an non-existent corpse");
    RemoveElement(corpse->GEid);
    ListDelete(gAnimals.corpseList, id);
}

Corpse* GetCorpse(int32_t id)
{
    return ListHas(gAnimals.corpseList, id) ? &gAnimals.corpses[id] : nullptr;
}

// Elements and nets are released while the lists can still name them, and the lists go afterwards.
// These removals are not deaths: no sums grow and no corpses are left. The record arrays stay for
// the next AnimalsInit.
void AnimalsDestroy()
{
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(gAnimals.animalList);
    while (ListNext(gAnimals.animalList, value, id) != 0) {
        RemoveElement(gAnimals.animals[id].GEid);
        FreeBrain(gAnimals.animals[id]);
    }
    ListRelease(gAnimals.animalList);
    ListResetIteration(gAnimals.corpseList);
    while (ListNext(gAnimals.corpseList, value, id) != 0)
        RemoveElement(gAnimals.corpses[id].GEid);
    ListRelease(gAnimals.corpseList);
    gAnimals.herbivoreCount = 0;
    gAnimals.carnivoreCount = 0;
    gAnimals.omnivoreCount = 0;
}

const AnimalParams& GetAnimalParams()
{
    return gAnimals.params;
}

void SetAnimalParams(const AnimalParams& params)
{
    gAnimals.params = params;
}

// For walking and looking up. Deleting an entry directly would leave its element, net and diet
// count behind, so removal goes through RemoveAnimal.
List& AnimalList()
{
    return gAnimals.animalList;
}

List& CorpseList()
{
    return gAnimals.corpseList;
}

int32_t AddStoredAnimal(const Animal& stored, int32_t netId, int32_t x, int32_t y,
                        AnimalOrigin origin)
{
    // Taken before the check, so a refused record counts too. The number itself is dropped because
    // the animal keeps its stored animalId.
    TakeAnimalSerial();
    if (!IsSoundAnimal(stored))
        return 0;
    Animal animal = stored;
    animal.netId = netId;
    const int32_t id = ListAnimal(animal, x, y, 0);
    if (id == -1)
        return 0;
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->Appeared(id, origin);
    return 1;
}

DietCounts GetDietCounts()
{
    return DietCounts{gAnimals.herbivoreCount, gAnimals.carnivoreCount, gAnimals.omnivoreCount};
}

bool IsSoundStoredAnimal(const Animal& stored)
{
    return IsSoundAnimal(stored);
}

void SaveAnimalsState(StateWriter& out)
{
    PutFields(out, gAnimals.params);
    SaveList(gAnimals.animalList, out);
    // Records follow in ascending id order without their ids; the restored list tells which slot
    // each one belongs to.
    for (int32_t id = 0; id < kMaxAnimals; ++id)
        if (ListHas(gAnimals.animalList, id))
            PutFields(out, gAnimals.animals[id]);
    SaveList(gAnimals.corpseList, out);
    for (int32_t id = 0; id < kMaxCorpses; ++id)
        if (ListHas(gAnimals.corpseList, id))
            PutFields(out, gAnimals.corpses[id]);
    out.F32(gAnimals.deadSpentSum);
    out.F32(gAnimals.deadGainedSum);
    out.F32(gAnimals.deadAgeSum);
    for (const int32_t v : {gAnimals.deaths, gAnimals.births, gAnimals.herbivoreCount,
                            gAnimals.carnivoreCount, gAnimals.omnivoreCount, animalSerial})
        out.I32(v);
    out.U32(gAnimals.corpseScatterGaveUp ? 1 : 0);
}

// Reads in exactly the order SaveAnimalsState writes. When it returns false the module may be
// partly filled, so its contents must not be used.
bool RestoreAnimalsState(StateReader& in)
{
    std::vector<int32_t> taken;
    if (!GetFields(in, gAnimals.params) || !RestoreList(gAnimals.animalList, in, taken))
        return false;
    for (const int32_t id : taken) {
        // The reference is bound before the record is read, but GetFields stands first in the
        // condition, so the checks after it see the restored values.
        const Animal& a = gAnimals.animals[id];
        if (!GetFields(in, gAnimals.animals[id]) || !IsSoundStoredAnimal(a) ||
            !RestoreElementLook(a.GEid, a.size, static_cast<uint32_t>(a.speciesBits)) ||
            !NET_IsInUse(a.netId))
            return false;
    }
    if (!RestoreList(gAnimals.corpseList, in, taken))
        return false;
    for (const int32_t id : taken)
        if (!GetFields(in, gAnimals.corpses[id]) || GridElementOf(gAnimals.corpses[id].GEid) == nullptr)
            return false;
    gAnimals.deadSpentSum = in.F32();
    gAnimals.deadGainedSum = in.F32();
    gAnimals.deadAgeSum = in.F32();
    for (int32_t* v : {&gAnimals.deaths, &gAnimals.births, &gAnimals.herbivoreCount,
                       &gAnimals.carnivoreCount, &gAnimals.omnivoreCount, &animalSerial})
        *v = in.I32();
    gAnimals.corpseScatterGaveUp = in.U32() != 0;
    // The counts are stored apart from the records, so their sum is compared with the list here; a
    // mismatch let through would become fatal later in PopulationByDiet.
    const DietCounts diets = GetDietCounts();
    return in.Ok() && diets.herbivores >= 0 && diets.carnivores >= 0 && diets.omnivores >= 0 &&
           diets.herbivores + diets.carnivores + diets.omnivores ==
               static_cast<int32_t>(ListCount(gAnimals.animalList));
}
