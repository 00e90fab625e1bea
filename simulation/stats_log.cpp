/*
 * Derives a row of statistics from one sample and prints it as text. StatsCells computes the
 * ratios and marks which figures are known; FormatStatsLine puts the time in front and prints the
 * cells in their order, which must therefore match the column names in the header.
 */
#include "stats_log.h"

#include <cstdio>

const char* const kStatsLogHeader =
    " RoundCnt NumAnimals NumHerb NumCarn NumOmnivors NumPlants PlantCoverage TSQ PlntPerA LSpan "
    "NumBirths NumDeaths NrmLSpan ESpent EGained Eff NrmEff NumNodes NumCons\n";

namespace {

float Quotient(float dividend, float divisor)
{
    // -1 stands for "no value", so a zero divisor yields neither infinity nor NaN.
    return divisor == 0.0f ? -1.0f : dividend / divisor;
}

} // namespace

std::array<StatsCell, kStatsCellCount> StatsCells(const StatsSample& s)
{
    const int32_t animals = s.herbivores + s.carnivores + s.omnivores;
    // Whole-number division: a biomass of 250 gives 2, and anything below 100 gives 0.
    const int32_t coverage = s.plantBiomass / 100;
    const float plantsPerAnimal = Quotient(static_cast<float>(coverage), static_cast<float>(animals));
    const float efficiency = Quotient(s.energyGained, s.energySpent);
    // Normalised columns divide by plants per animal, which is itself "no
    // value" without animals.
    const bool perAnimal = animals != 0;
    // Without animals plantsPerAnimal is -1, and dividing by it would turn a life span of 500 into
    // -500.
    const float normLifeSpan = perAnimal ? Quotient(s.lifeSpan, plantsPerAnimal) : -1.0f;
    const float normEfficiency = perAnimal ? Quotient(efficiency, plantsPerAnimal) : -1.0f;

    // The period figures are -1 when no animal died in the period.
    const bool lifeSpanKnown = s.lifeSpan != -1.0f;
    const bool spentKnown = s.energySpent != -1.0f;
    const bool gainedKnown = s.energyGained != -1.0f;
    const bool perAnimalKnown = perAnimal && plantsPerAnimal != 0.0f;
    // Judged by the inputs, not the quotient: when both are -1 the quotient is 1, which looks like
    // a real figure.
    const bool efficiencyKnown = spentKnown && gainedKnown && s.energySpent != 0.0f;
    const auto whole = [](int32_t n) { return StatsCell{true, n, 0.0f, true}; };
    const auto figure = [](float f, bool known) { return StatsCell{false, 0, f, known}; };
    return {
        whole(animals),
        whole(s.herbivores),
        whole(s.carnivores),
        whole(s.omnivores),
        whole(s.plants),
        whole(coverage),
        figure(s.speciesDiversity, perAnimal),
        figure(plantsPerAnimal, perAnimal),
        figure(s.lifeSpan, lifeSpanKnown),
        whole(s.births),
        whole(s.deaths),
        figure(normLifeSpan, lifeSpanKnown && perAnimalKnown),
        figure(s.energySpent, spentKnown),
        figure(s.energyGained, gainedKnown),
        figure(efficiency, efficiencyKnown),
        figure(normEfficiency, efficiencyKnown && perAnimalKnown),
        figure(s.meanNodes, perAnimal),
        figure(s.meanConnections, perAnimal),
    };
}

std::string FormatStatsLine(const StatsSample& s)
{
    char cell[64];
    // Time is in whole thousands: timestep 12999 prints as 12.
    std::snprintf(cell, sizeof cell, "%8d", s.timestep / 1000);
    std::string line = cell;
    for (const StatsCell& c : StatsCells(s)) {
        // The known mark is not consulted here, so an unknown figure prints as the number it
        // holds, such as -1.0000.
        if (c.whole)
            std::snprintf(cell, sizeof cell, " %8d", c.count);
        else
            std::snprintf(cell, sizeof cell, " %5.4f", static_cast<double>(c.figure));
        line += cell;
    }
    return line;
}
