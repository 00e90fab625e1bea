#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The species census: animals whose species bits differ in at most 3 places
// (the mating threshold) are linked, and a species is a connected group of
// linked animals, so two members may differ in more bits when others link
// them. A species keeps its id from one census to the next through its
// members: every animal carries the id of its last census (a child its
// parent's), each group claims the id most of its members carry (ties: the
// lower id), groups claim in order of size (largest first; equal sizes in the
// order of their lowest bit pattern), and a group whose id was claimed first
// by another splits off under a new id, with the claimed id as its parent.
// A group none of whose members were counted before is new, without parent.
// Equal bit patterns are grouped first, so the work grows with the number of
// different patterns, not of animals.

inline constexpr int32_t kNoSpecies = -1;

// One animal as the census sees it.
struct CensusAnimal {
    uint32_t bits;
    int32_t previousSpecies; // kNoSpecies when never counted
};

// One species of a census.
struct CensusSpecies {
    int32_t species;
    int32_t parentSpecies; // kNoSpecies unless it split off this census
    int32_t size;
    uint32_t bits; // its most common bit pattern (ties: the lower value)
};

// True when two bit patterns are linked (differ in at most 3 places).
bool SpeciesBitsLinked(uint32_t a, uint32_t b);

class SpeciesCensus {
public:
    // Working storage for censuses of up to `capacity` animals, taken once.
    explicit SpeciesCensus(size_t capacity);

    // Sorts `animals` into species: species[i] receives the id of animal i.
    // New ids are taken from `nextSpecies` on, which advances past them.
    // The result replaces the previous census's Species().
    void Count(std::span<const CensusAnimal> animals, std::span<int32_t> species,
               int32_t& nextSpecies);
    // The species of the last Count, by id.
    const std::vector<CensusSpecies>& Species() const { return species_; }

private:
    struct Pattern {
        uint32_t bits;
        int32_t animals; // members with these bits
        int32_t group;
    };
    struct Vote {
        int32_t group;
        int32_t species;
    };
    struct Group {
        int32_t size;
        int32_t firstPattern; // its lowest bit pattern
        int32_t bestPattern;
        int32_t favourite; // the id most of its members carry, or kNoSpecies
        int32_t favouriteVotes;
        int32_t rank;      // place in the order of claiming
        int32_t species;
        int32_t parent;
    };

    size_t capacity_;
    std::vector<uint64_t> sorted_; // bits << 32 | animal index
    std::vector<int32_t> patternOf_;
    std::vector<Pattern> patterns_;
    std::vector<int32_t> roots_;
    std::vector<Group> groups_;
    std::vector<Vote> votes_;
    std::vector<int32_t> order_;
    std::vector<CensusSpecies> species_;
};
