#pragma once
// The species census of the living animals, taken by the program's view
// between rounds: the figures the live graph shows of a moment, and the
// species each animal's view object shows, for the map coloured by species.
// Species keep their ids from one count to the next (census.h); the storage
// is taken once, at construction.

#include "census.h"
#include "graph_series.h"

#include <array>
#include <vector>

class CensusCount {
public:
    // The species the map's legend names, the largest first.
    static constexpr size_t kLegendSpecies = 8;
    // The most animals a world holds at a time.
    static constexpr size_t kCapacity = 4000;

    CensusCount();

    // Counts the living animals now; `plants` is the world's plant count.
    // Returns the figures of the moment.
    GraphFigures Count(int32_t plants);

    // The species of the animal a scene slot showed at the last count, or
    // kNoSpecies.
    int32_t SpeciesOfSlot(int slot) const;
    // The largest species of the last count (at most kLegendSpecies), the
    // largest first.
    const std::vector<CensusSpecies>& Largest() const { return largest_; }
    // A species' colour on the map: each of the largest has one of its own,
    // which it keeps for as long as it stays among them; the others share
    // kOtherColour.
    using Colour = std::array<float, 3>;
    static constexpr Colour kOtherColour = {0.45f, 0.45f, 0.45f};
    const Colour& ColourOf(int32_t species) const;

private:
    std::vector<CensusAnimal> members_;
    std::vector<int32_t> ids_;       // each member's AnimalList id
    std::vector<int32_t> viewSlots_; // each member's scene slot, or -1
    std::vector<int32_t> species_;
    std::vector<int32_t> previous_; // by AnimalList id: its species at the last count
    std::vector<int32_t> bySlot_;   // by scene slot
    std::vector<CensusSpecies> largest_;
    // The palette colour of each of the largest species, by their order in
    // largest_; and of the last count's, to keep.
    std::vector<size_t> colours_;
    std::vector<std::pair<int32_t, size_t>> lastColours_;
    SpeciesCensus census_;
    int32_t nextSpecies_ = 0;
};
