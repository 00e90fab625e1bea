#include "animal_life.h"

#include "animal_body.h"
#include "animal_genes.h"
#include "animal_state.h"
#include "errorlog.h"
#include "evolution_hooks.h"
#include "geometry.h"
#include "net.h"
#include "numeric.h"
#include "plants.h"
#include "random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCarnivoreShare = 0.9f;
constexpr float kOmnivoreShare = 0.45f;

Animal& BumpedAnimal(int32_t id)
{
    Animal* other = GetAnimal(id);
    if (other == nullptr)
        ErrorFatal("Bad Animal Pointer Returned");
    return *other;
}

void Gain(Animal& eater, int32_t gain)
{
    eater.energy = WrapAdd(eater.energy, gain);
    eater.energyGained = WrapAdd(eater.energyGained, gain);
    eater.ate = 1;
}

// trunc(energy * share) of a 32-bit float share; the product itself is
// formed in double precision.
int32_t ShareOf(int32_t energy, float share)
{
    return TruncToInt32(static_cast<double>(static_cast<float>(energy)) * share);
}

void EatPlant(Animal& a, int32_t plantId)
{
    if (a.dietClass == kCarnivore)
        return;
    const float factor = a.dietClass == kHerbivore
                             ? static_cast<float>(gAnimals.params.PlantFoodMult)
                             : static_cast<float>(gAnimals.params.PlantFoodMult) * 0.5f;
    const int32_t stage = GetPlantSize(plantId);
    if (gAnimals.params.AllPlantsEdible != 1 && stage > a.size)
        return;
    Gain(a, TruncToInt32(static_cast<double>(stage * stage) * factor));
    RemovePlant(plantId); // eaten whole
}

// A herbivore mates with herbivores, an omnivore with omnivores, a carnivore
// with carnivores: the bumped one remembers who bumped it.
void Mate(const Animal& a, int32_t id, Animal& other)
{
    if (SpeciesCompatible(a, other, SpeciationOn()))
        other.mateId = id;
}

// A predator took all of the animal in `slot`'s energy.
void Zeroed(Animal& prey, int32_t slot)
{
    prey.energy = 0;
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->Zeroed(slot);
}

void GiveBirth(const Animal& parent, int32_t parentSlot)
{
    if (static_cast<int32_t>(ListCount(gAnimals.animalList)) + gAnimals.birthCount >= kMaxAnimals ||
        gAnimals.birthCount >= kMaxBirthsPerRound)
        return; // the parent's energy is spent all the same
    if (gEvolutionRecord != nullptr)
        gEvolutionRecord->Conceived(gAnimals.birthCount, parentSlot,
                                    GetAnimal(parent.mateId) != nullptr ? parent.mateId : -1);
    Animal& child = gAnimals.birthList[gAnimals.birthCount++];
    InitAnimal(child, TakeAnimalSerial());
    child.parentId = parent.animalId;
    const Animal* mate = parent.mateId != -1 ? GetAnimal(parent.mateId) : nullptr;
    if (mate != nullptr) {
        child.netId = NET_Cross(parent.netId, mate->netId);
        CrossBody(child, parent, *mate);
        child.mateParentId = mate->animalId;
    } else {
        child.netId = NET_Copy(parent.netId);
        CopyBody(child, parent);
    }
    if (child.netId == -1)
        ErrorFatal("Animals: bad return from Net ID");
    MutateBody(child, gAnimals.params.BodyMutationRate);
    if (gAnimals.params.HerbivoresOnly == 1) {
        child.dietClass = kHerbivore;
        child.kind = kKindHerbivore;
    } else {
        ClassifyDiet(child);
    }
    NET_Mutate(child.netId, gAnimals.params.StructMutationRate, gAnimals.params.NodeMutationRate,
               gAnimals.params.ConnMutationRate);
    child.energy = parent.birthEnergy;
    child.x = parent.x;
    child.y = parent.y;
    child.generation = WrapAdd(parent.generation, 1);
    child.direction = parent.direction;
    if (RandomUpTo(1) == 0)
        Turn(child, RandomUpTo(1) == 0 ? 2 : 3);
}

// The animal after `id` in the walk will move, look around and think soon:
// its element, the cells about it, its net and, with `seenToo`, what its eyes
// met last time are asked into the cache now, while this one's turn hides
// the wait.
void PrefetchAfter(int32_t id, bool seenToo)
{
    const int32_t end = std::min(id + 8, gAnimals.animalList.capacity);
    for (int32_t next = id + 1; next < end; ++next) {
        if (gAnimals.animalList.entries[next].occupied != 0) {
            const Animal& b = gAnimals.animals[next];
            PrefetchElement(b.GEid, b.x, b.y);
            if (seenToo) {
                const LastSeen& seen = gAnimals.lastSeen[next];
                for (int32_t eye = 0; eye < 3; ++eye)
                    PrefetchSeen(seen.geid[eye], seen.x[eye], seen.y[eye]);
            }
            NET_Prefetch(b.netId);
            return;
        }
    }
}

} // namespace

bool Metabolise(Animal& a)
{
    // Counters of animals that travel through ponds have no bound: they wrap.
    a.age = WrapAdd(a.age, 1);
    const int32_t cost = a.age / 5000 + 1;
    a.lastCost = cost;
    a.energy = WrapAdd(a.energy, -cost);
    return a.energy <= 0;
}

int32_t GrowOrBreed(Animal& a)
{
    // Only energy beyond the store of the next size allows growing and breeding.
    if (a.energy <= std::pow(static_cast<double>(a.size + 1), 2.0) * a.storeFactor)
        return 0;
    if (a.size == a.maxSize) {
        const int64_t price = static_cast<int64_t>(a.birthEnergy) + 1000;
        if (a.energy > price) {
            a.energy = static_cast<int32_t>(a.energy - price);
            return 1;
        }
        return 0;
    }
    const int32_t cost = (a.size + 1) * (a.size + 1) * 1000;
    if (a.energy > cost) {
        a.energy -= cost;
        a.size += 1;
        int32_t hit = kNoElement;
        // The cost is not refunded when there is no room to grow.
        if (ResizeElement(a.GEid, AnimalSizeClass(a), a.size, hit, a.x, a.y) == 0)
            a.size -= 1;
    }
    return 0;
}

void Interact(Animal& a, int32_t id, int32_t hit)
{
    a.touched = 1;
    a.ate = 0;
    a.vx = 0;
    a.vy = 0;
    OwnerCategory category = kOwnerObstacle;
    int32_t owner = 0;
    if (hit == kWorldEdge || ElementOwner(hit, category, owner) == 0)
        return;
    const bool herbivore = a.dietClass == kHerbivore;
    const bool carnivore = a.dietClass == kCarnivore;
    switch (category) {
    case kOwnerObstacle:
        return;
    case kOwnerPlant:
        EatPlant(a, owner);
        return;
    case kOwnerHerbivore: {
        Animal& other = BumpedAnimal(owner);
        if (herbivore) {
            Mate(a, id, other);
        } else if (other.size <= a.size) {
            Gain(a, ShareOf(other.energy, carnivore ? kCarnivoreShare : kOmnivoreShare));
            Zeroed(other, owner);
        }
        return;
    }
    case kOwnerOmnivore: {
        Animal& other = BumpedAnimal(owner);
        if (carnivore) {
            if (other.size <= a.size) {
                a.energy = WrapAdd(a.energy, TruncToInt32(other.energy * 0.9));
                a.ate = 1;
                Zeroed(other, owner);
            }
        } else if (!herbivore) {
            Mate(a, id, other);
        } else if (other.size >= a.size) {
            // A herbivore that bumps into an omnivore its size or larger is eaten.
            Gain(other, TruncToInt32(a.energy * 0.45));
            Zeroed(a, id);
        }
        return;
    }
    case kOwnerCarnivore: {
        Animal& other = BumpedAnimal(owner);
        if (carnivore) {
            Mate(a, id, other);
        } else if (other.size >= a.size) {
            // Bumping into a carnivore its size or larger is fatal.
            other.energy = WrapAdd(other.energy, TruncToInt32(a.energy * 0.9));
            other.ate = 1;
            Zeroed(a, id);
        }
        return;
    }
    case kOwnerCorpse: {
        const Corpse* corpse = GetCorpse(owner);
        if (herbivore || corpse == nullptr)
            return;
        Gain(a, ShareOf(corpse->energy, carnivore ? kCarnivoreShare : kOmnivoreShare));
        RemoveCorpse(owner);
        return;
    }
    default:
        ErrorFatal("Animals: How could we get here?");
    }
}

void AnimalStep()
{
    gAnimals.birthCount = 0;
    gAnimals.deathCount = 0;
    uint32_t value = 0;
    int32_t id = -1;
    // What the eyes met is kept for the look-ahead only where it pays.
    const bool hints = GridOutgrowsCache();
    ListResetIteration(gAnimals.animalList);
    while (ListNext(gAnimals.animalList, value, id) != 0) {
        Animal& a = gAnimals.animals[id];
        PrefetchAfter(id, hints);
        a.touched = 0;
        a.ate = 0;
        int32_t hit = kNoElement;
        if (MoveAnimal(a, hit) == 1)
            Interact(a, id, hit);
        if (Metabolise(a)) {
            if (gAnimals.deathCount == kMaxDeathsPerRound) {
                ErrorLogged("Animals: Exceeded max deaths this round!");
                a.energy = 1;
            } else {
                gAnimals.deathList[gAnimals.deathCount++] = id;
            }
        }
        // A dead animal still goes through the rest of its turn.
        if (GrowOrBreed(a) == 1)
            GiveBirth(a, id);
        Think(a, hints ? &gAnimals.lastSeen[id] : nullptr);
    }
    for (int32_t i = 0; i < gAnimals.deathCount; ++i) {
        if (gEvolutionRecord != nullptr)
            gEvolutionRecord->Died(gAnimals.deathList[i]);
        RemoveAnimal(gAnimals.deathList[i], gAnimals.params.LeaveCorpses);
    }
    for (int32_t i = 0; i < gAnimals.birthCount; ++i) {
        Animal& child = gAnimals.birthList[i];
        // A child that finds no room was never born.
        const int32_t slot = ListAnimal(child, child.x, child.y, 1);
        if (slot == -1) {
            FreeBrain(child);
            continue;
        }
        gAnimals.births += 1;
        if (gEvolutionRecord != nullptr)
            gEvolutionRecord->Born(slot, i);
    }
    gAnimals.birthCount = 0;
    gAnimals.deathCount = 0;
}
