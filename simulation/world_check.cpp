/*
 * Checks that the world's records, grid elements, nets and diet counts agree, and returns the
 * first disagreement as text, or an empty string. The grid's own check runs first; then each
 * energy source, block, plant, animal and corpse is matched with the element it points to. Only
 * when all of them match are the totals compared, and nets and diets come last. The list walks
 * leave the iteration cursors alone, so the check does not disturb a walk in progress.
 */
#include "world_check.h"

#include "animals.h"
#include "blocks.h"
#include "geometry.h"
#include "net.h"
#include "plants.h"

#include <vector>

namespace {

// Calls visit(id) for every listed id in rising order, without touching the
// list's iteration cursor (the plant step's round-robin shares it); stops at
// the first problem visit reports.
template <typename Visit>
std::string ForEachListed(const List& list, Visit visit)
{
    // Ends the scan once all listed ids were met: with ids 0 and 5 and a count of 2, nothing after
    // 5 is looked at.
    uint32_t seen = 0;
    for (int32_t id = 0; id < list.capacity && seen < list.count; ++id) {
        if (!ListHas(list, id))
            continue;
        ++seen;
        std::string problem = visit(id);
        if (!problem.empty())
            return problem;
    }
    return {};
}

// The element `geid` exists and names the record back, at its corner, and
// looks to the eyes as the record is (the size and species bits of a plant or
// an animal, 0 for the others).
bool NamesBack(int32_t geid, int32_t category, int32_t ownerId, int32_t kind, int32_t sizeClass,
               int32_t x, int32_t y, int32_t ownerSize = 0, int32_t speciesBits = 0)
{
    const GridElement* e = GridElementOf(geid);
    if (e == nullptr)
        return false;
    // Looked up only after the null test has shown that the element exists.
    const ElementLook look = LookOf(geid);
    return e->ownerCategory == category && e->ownerId == ownerId && e->kind == kind &&
           e->sizeClass == sizeClass && e->x0 == x && e->y0 == y && look.ownerSize == ownerSize &&
           look.speciesBits == static_cast<uint32_t>(speciesBits);
}

std::string Record(const char* what, int32_t id)
{
    return std::string(what) + " " + std::to_string(id) + ": its element does not name it back";
}

std::string NetsAndDiets()
{
    DietCounts byList{0, 0, 0};
    std::vector<bool> netOwned(kMaxNets, false);
    int32_t nets = 0;
    std::string problem = ForEachListed(AnimalList(), [&](int32_t id) -> std::string {
        const Animal& a = *GetAnimal(id);
        // Each comparison adds 0 or 1, so a diet class that is none of the three is counted
        // nowhere.
        byList.herbivores += a.dietClass == kHerbivore;
        byList.carnivores += a.dietClass == kCarnivore;
        byList.omnivores += a.dietClass == kOmnivore;
        if (!NET_IsInUse(a.netId))
            return "animal " + std::to_string(id) + " has no live net";
        // The totals below could miss this: if two animals share net 3 while net 4 has no owner,
        // both sides still count 2.
        if (netOwned[a.netId])
            return "net " + std::to_string(a.netId) + " belongs to two animals";
        netOwned[a.netId] = true;
        ++nets;
        return {};
    });
    if (!problem.empty())
        return problem;
    const DietCounts kept = GetDietCounts();
    if (kept.herbivores != byList.herbivores || kept.carnivores != byList.carnivores ||
        kept.omnivores != byList.omnivores)
        return "diet counts disagree with the animal list";
    int32_t live = 0;
    for (int32_t id = 0; id < kMaxNets; ++id)
        live += NET_IsInUse(id) ? 1 : 0;
    // Each animal has been shown to hold a live net of its own, so a surplus is nets without an
    // owner: 12 live and 10 owned reports 2.
    if (live != nets)
        return std::to_string(live - nets) + " live nets belong to no animal";
    return {};
}

} // namespace

std::string WorldConsistencyProblem()
{
    std::string problem = GridConsistencyProblem();
    if (!problem.empty())
        return problem;

    // Every record's element names that record back: as an element names
    // one owner, records and elements pair off, and equal numbers leave no
    // element without its record.
    int32_t records = 0;
    const auto check = [&](bool sound, const char* what, int32_t id) -> std::string {
        // Counted even when unsound, which does no harm, because the total is used only if every
        // record passed.
        ++records;
        return sound ? std::string() : Record(what, id);
    };
    for (int32_t i = 0; i < EnergySourceCount() && problem.empty(); ++i) {
        const EnergySource& s = GetEnergySource(i);
        problem = check(NamesBack(s.GEid, kOwnerObstacle, 0, kKindEnergySource, 1, s.x, s.y),
                        "energy source", i);
        // Energy sources all carry owner id 0, so two of them sharing one element would both be
        // named back. Comparing each with the earlier ones catches that.
        for (int32_t j = 0; j < i && problem.empty(); ++j)
            if (GetEnergySource(j).GEid == s.GEid)
                problem = Record("energy source", i);
    }
    // The test before each stage keeps a problem already found from being overwritten by a later
    // stage's empty result.
    if (problem.empty())
        problem = ForEachListed(BlockList(), [&](int32_t id) {
            const Block& b = *GetBlock(id);
            return check(NamesBack(b.GEid, kOwnerObstacle, id, kKindBlock, b.sizeClass, b.x, b.y),
                         "block", id);
        });
    if (problem.empty())
        problem = ForEachListed(PlantList(), [&](int32_t id) {
            const Plant& p = *GetPlant(id);
            return check(NamesBack(p.GEid, kOwnerPlant, id, p.kind, PlantSizeClass(p), p.x, p.y,
                                   p.size),
                         "plant", id);
        });
    if (problem.empty())
        problem = ForEachListed(AnimalList(), [&](int32_t id) {
            const Animal& a = *GetAnimal(id);
            // The diet class doubles as the owner category, so an element still showing an
            // animal's former diet is reported.
            return check(NamesBack(a.GEid, a.dietClass, id, a.kind, AnimalSizeClass(a), a.x, a.y,
                                   a.size, a.speciesBits),
                         "animal", id);
        });
    if (problem.empty())
        problem = ForEachListed(CorpseList(), [&](int32_t id) {
            const Corpse& c = *GetCorpse(id);
            return check(NamesBack(c.GEid, kOwnerCorpse, id, kKindCorpse, 1, c.x, c.y), "corpse",
                         id);
        });
    if (!problem.empty())
        return problem;
    // Relies on the pairing above: with 40 matched records and 42 elements, 2 elements are left
    // over.
    if (records != GridElementCount())
        return std::to_string(GridElementCount() - records) + " elements have no owner record";
    return NetsAndDiets();
}
