/*
 * Takes a census of the living animals and keeps what the graph and the map ask for afterwards.
 * Count gathers the animals into parallel arrays, lets the species census assign each a species
 * with its previous one as a guide, and then derives the species by scene slot, the largest
 * species and their colours. SpeciesOfSlot, Largest and ColourOf answer from the last Count, and
 * the species and colours it stores are also the starting point of the next.
 */
#include "census_count.h"

#include "creature_facts.h"
#include "element_kind.h"

#include <algorithm>

namespace {

// Colours apart from one another and from the map's other dots (the plants'
// greens, the rocks, the camera's dark blue, the fountains' pale yellow).
constexpr std::array<CensusCount::Colour, CensusCount::kLegendSpecies> kPalette = {{
    {1.0f, 0.5f, 0.0f},
    {0.9f, 0.0f, 0.0f},
    {1.0f, 0.0f, 1.0f},
    {0.55f, 0.0f, 1.0f},
    {0.0f, 0.75f, 1.0f},
    {1.0f, 0.85f, 0.0f},
    {0.0f, 0.5f, 0.5f},
    {1.0f, 0.6f, 0.75f},
}};

} // namespace

CensusCount::CensusCount() : previous_(kCapacity, kNoSpecies), census_(kCapacity)
{
    members_.reserve(kCapacity);
    ids_.reserve(kCapacity);
    viewSlots_.reserve(kCapacity);
    species_.reserve(kCapacity);
    largest_.reserve(kLegendSpecies);
    colours_.reserve(kLegendSpecies);
    lastColours_.reserve(kLegendSpecies);
}

GraphFigures CensusCount::Count(int32_t plants)
{
    members_.clear();
    ids_.clear();
    viewSlots_.clear();
    struct Tally {
        CensusCount& count;
        GraphFigures figures;
        // Summed in 64 bits, and divided only once all animals are in.
        int64_t generations = 0;
    } tally{*this, {}};
    tally.figures.plants = plants;
    // One reference captured: the function holds it without allocating.
    ForEachAnimal([&tally](const AnimalFacts& a) {
        CensusCount& c = tally.count;
        // The id indexes previous_, so one outside its range must be skipped; such an animal
        // enters neither the figures nor the census.
        if (c.members_.size() == kCapacity || a.id < 0 || static_cast<size_t>(a.id) >= kCapacity)
            return;
        c.members_.push_back({a.speciesBits, c.previous_[static_cast<size_t>(a.id)]});
        c.ids_.push_back(a.id);
        c.viewSlots_.push_back(a.viewSlot);
        tally.generations += a.generation;
        switch (a.kind) {
        case kKindHerbivore: ++tally.figures.herbivores; break;
        case kKindOmnivore: ++tally.figures.omnivores; break;
        default: ++tally.figures.carnivores; break;
        }
    });
    const size_t count = members_.size();
    // members_, ids_, viewSlots_ and species_ share one index per animal, so this must match their
    // length.
    species_.resize(count);
    census_.Count(members_, species_, nextSpecies_);

    // Slots that no longer show an animal must not keep the species of the last count.
    std::fill(bySlot_.begin(), bySlot_.end(), kNoSpecies);
    for (size_t i = 0; i < count; ++i) {
        previous_[static_cast<size_t>(ids_[i])] = species_[i];
        const int32_t slot = viewSlots_[i];
        if (slot < 0)
            continue;
        if (static_cast<size_t>(slot) >= bySlot_.size())
            bySlot_.resize(static_cast<size_t>(slot) + 1, kNoSpecies);
        bySlot_[static_cast<size_t>(slot)] = species_[i];
    }

    const std::vector<CensusSpecies>& all = census_.Species();
    largest_.resize(std::min(all.size(), kLegendSpecies));
    // Equal sizes are ordered by the lower species id, so ties do not swap places between counts.
    std::partial_sort_copy(all.begin(), all.end(), largest_.begin(), largest_.end(),
                           [](const CensusSpecies& a, const CensusSpecies& b) {
                               return a.size != b.size ? a.size > b.size : a.species < b.species;
                           });
    // Species that stay among the largest keep their colours; the others
    // take those left over.
    std::array<bool, kLegendSpecies> taken{};
    // kLegendSpecies is one past the last palette index and marks a species still without a
    // colour. If A, B and C held 0, 1 and 2 and the largest are now B, D and A, then B keeps 1, A
    // keeps 0 and D takes 2.
    colours_.assign(largest_.size(), kLegendSpecies);
    for (size_t i = 0; i < largest_.size(); ++i)
        for (const auto& [species, colour] : lastColours_)
            if (species == largest_[i].species) {
                colours_[i] = colour;
                taken[colour] = true;
            }
    for (size_t& colour : colours_)
        if (colour == kLegendSpecies) {
            // A free colour is always found, as there are as many colours as places among the
            // largest.
            colour = static_cast<size_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
            taken[colour] = true;
        }
    lastColours_.clear();
    for (size_t i = 0; i < largest_.size(); ++i)
        lastColours_.emplace_back(largest_[i].species, colours_[i]);

    GraphFigures& figures = tally.figures;
    figures.species = static_cast<int32_t>(all.size());
    figures.meanGeneration = count == 0 ? 0 : static_cast<float>(static_cast<double>(tally.generations) / count);
    return figures;
}

int32_t CensusCount::SpeciesOfSlot(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < bySlot_.size() ? bySlot_[static_cast<size_t>(slot)] : kNoSpecies;
}

// The reference points into constant tables, so it stays valid after later counts.
const CensusCount::Colour& CensusCount::ColourOf(int32_t species) const
{
    for (size_t i = 0; i < largest_.size(); ++i)
        if (largest_[i].species == species)
            return kPalette[colours_[i]];
    return kOtherColour;
}
