#pragma once
#include <array>
#include <cstdint>
#include <string>

// The statistics log of an experiment: a text file (CR LF line ends) with a
// header line and one line of population statistics every 1000 rounds.

extern const char* const kStatsLogHeader;

// What one line reports, as the populations give it.
struct StatsSample {
    int32_t timestep;
    int32_t herbivores, carnivores, omnivores;
    int32_t plants;
    int32_t plantBiomass;     // sum of plant sizes squared
    float speciesDiversity;   // mean distance of species bits from the mean
    float lifeSpan;           // mean age at death in the period, -1 when none
    int32_t births, deaths;   // in the period
    float energySpent;        // per round lived, -1 when none
    float energyGained;       // per round lived, -1 when none
    float meanNodes, meanConnections;
};

// One column of a line after RoundCnt: an integer (%8d in the log) or a
// figure (%5.4f). `known` is false where the log shows its mark for "no
// value" (-1.0000) and where it shows a figure computed from such a mark or
// from nothing: Eff is -1 / -1 = 1.0000 in a period without deaths, and the
// means over the living (TSQ, NumNodes, NumCons) are 0.0000 without
// animals. Tables that can say "no value" leave those cells empty.
struct StatsCell {
    bool whole;
    int32_t count;
    float figure; // the log's value
    bool known;
};
constexpr size_t kStatsCellCount = 18;
std::array<StatsCell, kStatsCellCount> StatsCells(const StatsSample& sample);

// One line, without its line break, exactly as the log shows it. A column
// that would divide by zero (no animals, no plant coverage, no energy spent)
// shows -1.0000, the log's mark for "no value".
std::string FormatStatsLine(const StatsSample& sample);
