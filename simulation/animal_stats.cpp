/*
 * Works out the population's figures from the shared gAnimals state: the diet counts, the energy
 * and lifespan averages of the dead, the net sizes, and how far the living differ in their species
 * bits. The averages of the dead rest on sums that RemoveAnimal adds to, while NetStats and
 * SpeciesDiversity walk the animal list at every call. RoundStatistics reads the sums through
 * PeriodStatisticsSoFar and then clears them, so calling it ends the period for later readers too.
 */
#include "animal_stats.h"

#include "animal_state.h"
#include "errorlog.h"
#include "net.h"

#include <cmath>

void PopulationByDiet(int32_t& herbivores, int32_t& carnivores, int32_t& omnivores)
{
    // These counters are adjusted one by one as animals are listed and removed, so they are
    // checked against the list before they are handed out.
    if (gAnimals.herbivoreCount + gAnimals.carnivoreCount + gAnimals.omnivoreCount !=
        static_cast<int32_t>(ListCount(gAnimals.animalList)))
        ErrorFatal("Animals: Population confusion");
    herbivores = gAnimals.herbivoreCount;
    carnivores = gAnimals.carnivoreCount;
    omnivores = gAnimals.omnivoreCount;
}

void PeriodStatisticsSoFar(float& spentPerRound, float& gainedPerRound, float& meanLifespan,
                           int32_t& births, int32_t& deaths, float& speciesDiversity)
{
    // The age sum is a divisor, so it is tested as well: when all who died had age 0, the averages
    // are -1 although deaths is not 0.
    if (gAnimals.deadAgeSum == 0.0f || gAnimals.deaths == 0) {
        spentPerRound = -1.0f;
        gainedPerRound = -1.0f;
        meanLifespan = -1.0f;
    } else {
        // Weighted by rounds lived, not by animal: deaths at ages 10 and 30 that spent 100 and 200
        // give 300 / 40 = 7.5 per round, and a mean lifespan of 40 / 2 = 20.
        spentPerRound = gAnimals.deadSpentSum / gAnimals.deadAgeSum;
        gainedPerRound = gAnimals.deadGainedSum / gAnimals.deadAgeSum;
        meanLifespan = gAnimals.deadAgeSum / static_cast<float>(gAnimals.deaths);
    }
    births = gAnimals.births;
    deaths = gAnimals.deaths;
    speciesDiversity = SpeciesDiversity();
}

void RoundStatistics(float& spentPerRound, float& gainedPerRound, float& meanLifespan,
                     int32_t& births, int32_t& deaths, float& speciesDiversity)
{
    PeriodStatisticsSoFar(spentPerRound, gainedPerRound, meanLifespan, births, deaths, speciesDiversity);
    gAnimals.deadSpentSum = 0.0f;
    gAnimals.deadGainedSum = 0.0f;
    gAnimals.deadAgeSum = 0.0f;
    gAnimals.deaths = 0;
    gAnimals.births = 0;
}

void NetStats(float& meanNodes, float& meanConnections)
{
    meanNodes = 0.0f;
    meanConnections = 0.0f;
    const uint32_t count = ListCount(gAnimals.animalList);
    if (count == 0)
        return;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(gAnimals.animalList);
    while (ListNext(gAnimals.animalList, value, id) != 0) {
        meanNodes += static_cast<float>(NET_NumNodes(gAnimals.animals[id].netId));
        meanConnections += static_cast<float>(NET_NumCons(gAnimals.animals[id].netId));
    }
    meanNodes /= static_cast<float>(count);
    meanConnections /= static_cast<float>(count);
}

float SpeciesDiversity()
{
    const int32_t count = static_cast<int32_t>(ListCount(gAnimals.animalList));
    if (count == 0)
        return 0.0f;
    int32_t setCounts[32] = {};
    int32_t walked = 0;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(gAnimals.animalList);
    while (ListNext(gAnimals.animalList, value, id) != 0) {
        const uint32_t bits = static_cast<uint32_t>(gAnimals.animals[id].speciesBits);
        for (int32_t b = 0; b < 32; ++b)
            setCounts[b] += static_cast<int32_t>((bits >> b) & 1u);
        ++walked;
    }
    if (walked != count)
        ErrorFatal("Animals: List Screw Up");
    // The fraction of animals that have each bit set, which is the population's mean point. Two
    // animals with bits 01 and 11 give shares of 1 and 0.5, each lies 0.5 from that point, and the
    // result is 0.5. Identical animals give 0.
    float share[32];
    for (int32_t b = 0; b < 32; ++b)
        share[b] = static_cast<float>(setCounts[b]) / static_cast<float>(count);
    float distanceSum = 0.0f;
    // The distances need a second walk, because the shares are not known until the first one has
    // seen the whole list.
    ListResetIteration(gAnimals.animalList);
    while (ListNext(gAnimals.animalList, value, id) != 0) {
        const uint32_t bits = static_cast<uint32_t>(gAnimals.animals[id].speciesBits);
        float squares = 0.0f;
        for (int32_t b = 0; b < 32; ++b) {
            const float offset = share[b] - static_cast<float>((bits >> b) & 1u);
            squares += offset * offset;
        }
        distanceSum += std::sqrt(squares);
    }
    return distanceSum / static_cast<float>(count);
}
