#include "world_check.h"

#include "animals.h"
#include "blocks.h"
#include "geometry.h"
#include "net.h"
#include "plants.h"

#include <vector>

namespace {

std::string Element(int32_t geid)
{
    return "element " + std::to_string(geid) + ": ";
}

bool AtCorner(const GraphicsElement& e, int32_t x, int32_t y)
{
    return e.x0 == x && e.y0 == y;
}

struct OwnerCounts {
    int32_t blocks = 0, sources = 0, plants = 0, animals = 0, corpses = 0;
};

// The owner record of one element names it back, at its place and size.
std::string OwnerProblem(int32_t geid, const GraphicsElement& e, OwnerCounts& counts)
{
    switch (e.ownerCategory) {
    case kOwnerObstacle:
        if (e.kind == kKindBlock) {
            const Block* b = GetBlock(e.ownerId);
            if (b == nullptr || b->GEid != geid || b->sizeClass != e.sizeClass ||
                !AtCorner(e, b->x, b->y))
                return Element(geid) + "no block record names it";
            ++counts.blocks;
            return {};
        }
        if (e.kind == kKindEnergySource && e.ownerId == 0) {
            for (int32_t i = 0; i < EnergySourceCount(); ++i) {
                const EnergySource& s = GetEnergySource(i);
                if (s.GEid == geid && AtCorner(e, s.x, s.y)) {
                    ++counts.sources;
                    return {};
                }
            }
        }
        return Element(geid) + "no block or energy source names it";
    case kOwnerPlant: {
        const Plant* p = GetPlant(e.ownerId);
        if (p == nullptr || p->GEid != geid || p->kind != e.kind ||
            PlantSizeClass(*p) != e.sizeClass || !AtCorner(e, p->x, p->y))
            return Element(geid) + "no plant record names it";
        ++counts.plants;
        return {};
    }
    case kHerbivore:
    case kOmnivore:
    case kCarnivore: {
        const Animal* a = GetAnimal(e.ownerId);
        if (a == nullptr || a->GEid != geid || a->dietClass != e.ownerCategory ||
            a->kind != e.kind || AnimalSizeClass(*a) != e.sizeClass || !AtCorner(e, a->x, a->y))
            return Element(geid) + "no animal record names it";
        ++counts.animals;
        return {};
    }
    case kOwnerCorpse: {
        const Corpse* c = GetCorpse(e.ownerId);
        if (c == nullptr || c->GEid != geid || e.kind != kKindCorpse || !AtCorner(e, c->x, c->y))
            return Element(geid) + "no corpse record names it";
        ++counts.corpses;
        return {};
    }
    default:
        return Element(geid) + "owner category " + std::to_string(e.ownerCategory);
    }
}

std::string CountProblem(const char* what, int32_t elements, int32_t records)
{
    if (elements == records)
        return {};
    return std::to_string(records) + " " + what + " records but " + std::to_string(elements) +
           " elements name them";
}

std::string AnimalProblem()
{
    DietCounts byList{0, 0, 0};
    std::vector<bool> netOwned(kMaxNets, false);
    int32_t nets = 0;
    const List& animals = AnimalList();
    for (int32_t id = 0; id < animals.capacity; ++id) {
        const Animal* a = GetAnimal(id);
        if (a == nullptr)
            continue;
        byList.herbivores += a->dietClass == kHerbivore;
        byList.carnivores += a->dietClass == kCarnivore;
        byList.omnivores += a->dietClass == kOmnivore;
        if (a->netId < 0 || a->netId >= kMaxNets || !NET_IsInUse(a->netId))
            return "animal " + std::to_string(id) + " has no live net";
        if (netOwned[a->netId])
            return "net " + std::to_string(a->netId) + " belongs to two animals";
        netOwned[a->netId] = true;
        ++nets;
    }
    const DietCounts kept = GetDietCounts();
    if (kept.herbivores != byList.herbivores || kept.carnivores != byList.carnivores ||
        kept.omnivores != byList.omnivores)
        return "diet counts disagree with the animal list";
    int32_t live = 0;
    for (int32_t id = 0; id < kMaxNets; ++id)
        live += NET_IsInUse(id) ? 1 : 0;
    if (live != nets)
        return std::to_string(live - nets) + " live nets belong to no animal";
    return {};
}

} // namespace

std::string WorldConsistencyProblem()
{
    std::string problem = GraphicsConsistencyProblem();
    if (!problem.empty())
        return problem;
    OwnerCounts counts;
    for (int32_t geid = 0; geid < kMaxGraphicsElements; ++geid) {
        const GraphicsElement* e = GraphicsElementOf(geid);
        if (e == nullptr)
            continue;
        problem = OwnerProblem(geid, *e, counts);
        if (!problem.empty())
            return problem;
    }
    // Each element found its own record, so equal counts leave no record
    // without an element.
    for (const std::string& p :
         {CountProblem("block", counts.blocks, static_cast<int32_t>(ListCount(BlockList()))),
          CountProblem("energy source", counts.sources, EnergySourceCount()),
          CountProblem("plant", counts.plants, PlantCount()),
          CountProblem("animal", counts.animals, static_cast<int32_t>(ListCount(AnimalList()))),
          CountProblem("corpse", counts.corpses, static_cast<int32_t>(ListCount(CorpseList())))})
        if (!p.empty())
            return p;
    return AnimalProblem();
}
