#include "stats_log.h"

#include <cstdio>

const char* const kStatsLogHeader =
    " RoundCnt NumAnimals NumHerb NumCarn NumOmnivors NumPlants PlantCoverage TSQ PlntPerA LSpan "
    "NumBirths NumDeaths NrmLSpan ESpent EGained Eff NrmEff NumNodes NumCons\n";

namespace {

float Quotient(float dividend, float divisor)
{
    return divisor == 0.0f ? -1.0f : dividend / divisor;
}

} // namespace

std::string FormatStatsLine(const StatsSample& s)
{
    const int32_t animals = s.herbivores + s.carnivores + s.omnivores;
    const int32_t coverage = s.plantBiomass / 100;
    const float plantsPerAnimal = Quotient(static_cast<float>(coverage), static_cast<float>(animals));
    const float efficiency = Quotient(s.energyGained, s.energySpent);
    // Normalised columns divide by plants per animal, which is itself "no
    // value" without animals.
    const bool perAnimal = animals != 0;
    const float normLifeSpan = perAnimal ? Quotient(s.lifeSpan, plantsPerAnimal) : -1.0f;
    const float normEfficiency = perAnimal ? Quotient(efficiency, plantsPerAnimal) : -1.0f;

    char line[512];
    std::snprintf(line, sizeof line,
                  "%8d %8d %8d %8d %8d %8d %8d %5.4f %5.4f %5.4f %8d %8d %5.4f %5.4f %5.4f %5.4f "
                  "%5.4f %5.4f %5.4f",
                  s.timestep / 1000, animals, s.herbivores, s.carnivores, s.omnivores, s.plants,
                  coverage, static_cast<double>(s.speciesDiversity),
                  static_cast<double>(plantsPerAnimal), static_cast<double>(s.lifeSpan), s.births,
                  s.deaths, static_cast<double>(normLifeSpan), static_cast<double>(s.energySpent),
                  static_cast<double>(s.energyGained), static_cast<double>(efficiency),
                  static_cast<double>(normEfficiency), static_cast<double>(s.meanNodes),
                  static_cast<double>(s.meanConnections));
    return line;
}
