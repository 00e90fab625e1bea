/*
 * Sorts a population's 32-bit patterns into groups joined by chains of small differences, and
 * gives each group an id that carries over from the previous count where it can. Count reduces the
 * animals to distinct patterns, joins linked ones by union-find, lets members vote with their
 * previous ids, settles rival claims by group size and numbers the rest from the caller's counter.
 * The vectors are working storage, reserved once and refilled by each count, so the species list
 * holds the latest count only.
 */
#include "census.h"

#include "errorlog.h"

#include <algorithm>

namespace {

// Follows parents up to the entry that is its own parent. Count hangs the higher root under the
// lower, so a parent is never above its child and the walk ends.
int32_t FindRoot(std::vector<int32_t>& roots, int32_t p)
{
    while (roots[p] != p) {
        roots[p] = roots[roots[p]]; // path halving
        p = roots[p];
    }
    return p;
}

} // namespace

bool SpeciesBitsLinked(uint32_t a, uint32_t b)
{
    // At most 3 bits differ when clearing the lowest set bit three times
    // leaves none: fewer steps than counting the bits where the processor
    // has no instruction for it, and the census makes millions of these.
    uint32_t differ = a ^ b;
    // A difference of 10110 in binary goes to 10100, 10000 and then 0, so the two are linked; 1111
    // still leaves 1000 and they are not. Zero stays zero, so equal patterns are linked too.
    differ &= differ - 1;
    differ &= differ - 1;
    differ &= differ - 1;
    return differ == 0;
}

SpeciesCensus::SpeciesCensus(size_t capacity) : capacity_(capacity)
{
    sorted_.reserve(capacity);
    patternOf_.resize(capacity);
    patterns_.reserve(capacity);
    roots_.reserve(capacity);
    groups_.reserve(capacity);
    votes_.reserve(capacity);
    order_.reserve(capacity);
    species_.reserve(capacity);
}

void SpeciesCensus::Count(std::span<const CensusAnimal> animals, std::span<int32_t> species,
                          int32_t& nextSpecies)
{
    if (animals.size() > capacity_ || species.size() != animals.size())
        ErrorFatal("Species census: more animals than its storage holds");

    // Equal patterns first: sorted by bits, each pattern once.
    sorted_.clear();
    // Pattern in the high half, animal index in the low half: one integer sort orders by pattern
    // and still tells which animal each entry came from. Bits 5 at index 2 become 0x500000002.
    for (size_t i = 0; i < animals.size(); ++i)
        sorted_.push_back(uint64_t{animals[i].bits} << 32 | i);
    std::sort(sorted_.begin(), sorted_.end());
    patterns_.clear();
    for (const uint64_t entry : sorted_) {
        const auto bits = static_cast<uint32_t>(entry >> 32);
        if (patterns_.empty() || patterns_.back().bits != bits)
            patterns_.push_back(Pattern{bits, 0, -1});
        patterns_.back().animals += 1;
        patternOf_[entry & 0xffffffffu] = static_cast<int32_t>(patterns_.size() - 1);
    }

    // Linked patterns joined; every root is the lowest pattern of its group.
    const auto patternCount = static_cast<int32_t>(patterns_.size());
    roots_.clear();
    for (int32_t p = 0; p < patternCount; ++p)
        roots_.push_back(p);
    // Links chain, so members of one group may differ by more than 3 bits: 0 and 63 differ by 6
    // but are joined through 7. The work grows with the square of the distinct patterns, not of
    // the animals.
    for (int32_t p = 0; p < patternCount; ++p)
        for (int32_t q = p + 1; q < patternCount; ++q)
            if (SpeciesBitsLinked(patterns_[p].bits, patterns_[q].bits)) {
                const int32_t a = FindRoot(roots_, p), b = FindRoot(roots_, q);
                roots_[std::max(a, b)] = std::min(a, b);
            }
    groups_.clear();
    // Ascending order matters: a root is the lowest pattern of its group, so its group number is
    // set before another member reads it.
    for (int32_t p = 0; p < patternCount; ++p) {
        const int32_t root = FindRoot(roots_, p);
        if (root == p) {
            patterns_[p].group = static_cast<int32_t>(groups_.size());
            groups_.push_back(Group{0, p, p, kNoSpecies, 0, 0, kNoSpecies, kNoSpecies});
        } else {
            patterns_[p].group = patterns_[root].group;
        }
        Group& g = groups_[patterns_[p].group];
        g.size += patterns_[p].animals;
        // Strictly more: of equally common patterns the lower one stays.
        if (patterns_[p].animals > patterns_[g.bestPattern].animals)
            g.bestPattern = p;
    }

    // Each group's favourite: the previous id most of its members carry.
    votes_.clear();
    for (size_t i = 0; i < animals.size(); ++i)
        if (animals[i].previousSpecies != kNoSpecies)
            votes_.push_back(Vote{patterns_[patternOf_[i]].group, animals[i].previousSpecies});
    const auto byGroupThenSpecies = [](const Vote& a, const Vote& b) {
        return a.group != b.group ? a.group < b.group : a.species < b.species;
    };
    std::sort(votes_.begin(), votes_.end(), byGroupThenSpecies);
    // Each pass takes one run of equal votes. With runs in ascending id order and a strict
    // comparison, a tie goes to the lower id: votes 4, 4, 7, 7 make 4 the favourite.
    for (size_t start = 0; start < votes_.size();) {
        size_t end = start;
        while (end < votes_.size() && votes_[end].group == votes_[start].group &&
               votes_[end].species == votes_[start].species)
            ++end;
        const auto count = static_cast<int32_t>(end - start);
        Group& g = groups_[votes_[start].group];
        if (count > g.favouriteVotes) {
            g.favouriteVotes = count;
            g.favourite = votes_[start].species;
        }
        start = end;
    }

    // Claims in order of size; the first claim of an id wins it.
    order_.clear();
    for (int32_t g = 0; g < static_cast<int32_t>(groups_.size()); ++g)
        order_.push_back(g);
    // The index breaks ties in size, so equal input gives equal ranks whatever the sort does with
    // equal elements.
    std::sort(order_.begin(), order_.end(), [&](int32_t a, int32_t b) {
        return groups_[a].size != groups_[b].size ? groups_[a].size > groups_[b].size : a < b;
    });
    for (size_t rank = 0; rank < order_.size(); ++rank)
        groups_[order_[rank]].rank = static_cast<int32_t>(rank);
    votes_.clear(); // reused: one claim a group that has a favourite
    // The group field holds the rank here, not the group index, so sorting by id and then by it
    // puts the largest claimant first; order_ turns the rank back into a group.
    for (const Group& g : groups_)
        if (g.favourite != kNoSpecies)
            votes_.push_back(Vote{g.rank, g.favourite});
    std::sort(votes_.begin(), votes_.end(), [](const Vote& a, const Vote& b) {
        return a.species != b.species ? a.species < b.species : a.group < b.group;
    });
    for (size_t i = 0; i < votes_.size(); ++i) {
        Group& g = groups_[order_[votes_[i].group]];
        // If groups of 30 and 12 animals both favour id 5, the first keeps 5 and the second
        // records 5 as its parent, then takes a fresh id below.
        if (i == 0 || votes_[i - 1].species != votes_[i].species)
            g.species = g.favourite;
        else
            g.parent = g.favourite;
    }
    // Going by size gives larger new groups the lower ids. The caller's counter advances, so
    // passing the same one to the next count avoids repeating an id.
    for (const int32_t g : order_)
        if (groups_[g].species == kNoSpecies)
            groups_[g].species = nextSpecies++;

    for (size_t i = 0; i < animals.size(); ++i)
        species[i] = groups_[patterns_[patternOf_[i]].group].species;
    species_.clear();
    for (const Group& g : groups_)
        species_.push_back(CensusSpecies{g.species, g.parent, g.size, patterns_[g.bestPattern].bits});
    std::sort(species_.begin(), species_.end(),
              [](const CensusSpecies& a, const CensusSpecies& b) { return a.species < b.species; });
}
