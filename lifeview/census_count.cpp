#include "census_count.h"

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

CensusCount::CensusCount()
    : living_(kLivingAnimalCapacity), previous_(kLivingAnimalCapacity, kNoSpecies), census_(kLivingAnimalCapacity)
{
    members_.reserve(kLivingAnimalCapacity);
    species_.reserve(kLivingAnimalCapacity);
    largest_.reserve(kLegendSpecies);
    colours_.reserve(kLegendSpecies);
    lastColours_.reserve(kLegendSpecies);
}

GraphFigures CensusCount::Count(int32_t plants)
{
    const size_t count = World_LivingAnimals(living_);
    members_.clear();
    GraphFigures figures;
    figures.plants = plants;
    int64_t generations = 0;
    for (size_t i = 0; i < count; ++i) {
        const LivingAnimal& a = living_[i];
        members_.push_back({a.speciesBits, previous_[static_cast<size_t>(a.listSlot)]});
        generations += a.generation;
        switch (a.diet) {
        case AnimalDiet::Herbivore: ++figures.herbivores; break;
        case AnimalDiet::Omnivore: ++figures.omnivores; break;
        case AnimalDiet::Carnivore: ++figures.carnivores; break;
        }
    }
    species_.resize(count);
    census_.Count(members_, species_, nextSpecies_);

    std::fill(bySlot_.begin(), bySlot_.end(), kNoSpecies);
    for (size_t i = 0; i < count; ++i) {
        const LivingAnimal& a = living_[i];
        previous_[static_cast<size_t>(a.listSlot)] = species_[i];
        if (a.viewSlot < 0)
            continue;
        if (static_cast<size_t>(a.viewSlot) >= bySlot_.size())
            bySlot_.resize(static_cast<size_t>(a.viewSlot) + 1, kNoSpecies);
        bySlot_[static_cast<size_t>(a.viewSlot)] = species_[i];
    }

    const std::vector<CensusSpecies>& all = census_.Species();
    largest_.resize(std::min(all.size(), kLegendSpecies));
    std::partial_sort_copy(all.begin(), all.end(), largest_.begin(), largest_.end(),
                           [](const CensusSpecies& a, const CensusSpecies& b) {
                               return a.size != b.size ? a.size > b.size : a.species < b.species;
                           });
    // Species that stay among the largest keep their colours; the others
    // take those left over.
    std::array<bool, kLegendSpecies> taken{};
    colours_.assign(largest_.size(), kLegendSpecies);
    for (size_t i = 0; i < largest_.size(); ++i)
        for (const auto& [species, colour] : lastColours_)
            if (species == largest_[i].species) {
                colours_[i] = colour;
                taken[colour] = true;
            }
    for (size_t& colour : colours_)
        if (colour == kLegendSpecies) {
            colour = static_cast<size_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
            taken[colour] = true;
        }
    lastColours_.clear();
    for (size_t i = 0; i < largest_.size(); ++i)
        lastColours_.emplace_back(largest_[i].species, colours_[i]);

    figures.species = static_cast<int32_t>(all.size());
    figures.meanGeneration = count == 0 ? 0 : static_cast<float>(static_cast<double>(generations) / count);
    return figures;
}

int32_t CensusCount::SpeciesOfSlot(int slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < bySlot_.size() ? bySlot_[static_cast<size_t>(slot)] : kNoSpecies;
}

const CensusCount::Colour& CensusCount::ColourOf(int32_t species) const
{
    for (size_t i = 0; i < largest_.size(); ++i)
        if (largest_[i].species == species)
            return kPalette[colours_[i]];
    return kOtherColour;
}
