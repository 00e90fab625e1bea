#pragma once
#include <cstdint>

// The animal population's statistics for the World module's log and panel.

// Live animals by diet class, in this order (fatal when the counts disagree
// with the animal list).
void PopulationByDiet(int32_t& herbivores, int32_t& carnivores, int32_t& omnivores);

// Over the animals removed since the previous call: energy spent and gained
// per round lived and the mean lifespan (all -1 when none died), the births
// and deaths, and the species diversity of the living. Starts a new period.
void RoundStatistics(float& spentPerRound, float& gainedPerRound, float& meanLifespan,
                     int32_t& births, int32_t& deaths, float& speciesDiversity);
// The same figures of the period so far, which goes on.
void PeriodStatisticsSoFar(float& spentPerRound, float& gainedPerRound, float& meanLifespan,
                           int32_t& births, int32_t& deaths, float& speciesDiversity);

// Mean net nodes and connections per living animal (0 and 0 without animals).
void NetStats(float& meanNodes, float& meanConnections);

// Mean distance of the animals' species bits from the population's mean bits
// (0 without animals).
float SpeciesDiversity();
