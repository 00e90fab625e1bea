#pragma once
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

// One line, without its line break, exactly as the log shows it. A column
// that would divide by zero (no animals, no plant coverage, no energy spent)
// shows -1.0000, the log's mark for "no value".
std::string FormatStatsLine(const StatsSample& sample);
