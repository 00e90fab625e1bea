#include "animal_stats.h"

#include "animal_state.h"
#include "errorlog.h"
#include "net.h"

#include <cmath>

namespace {
AnimalsModule& m = gAnimals;
} // namespace

void PopulationByDiet(int32_t& herbivores, int32_t& carnivores, int32_t& omnivores)
{
    if (m.herbivoreCount + m.carnivoreCount + m.omnivoreCount !=
        static_cast<int32_t>(ListCount(m.animalList)))
        ErrorFatal("Animals: Population confusion");
    herbivores = m.herbivoreCount;
    carnivores = m.carnivoreCount;
    omnivores = m.omnivoreCount;
}

void RoundStatistics(float& spentPerRound, float& gainedPerRound, float& meanLifespan,
                     int32_t& births, int32_t& deaths, float& speciesDiversity)
{
    if (m.deadAgeSum == 0.0f || m.deaths == 0) {
        spentPerRound = -1.0f;
        gainedPerRound = -1.0f;
        meanLifespan = -1.0f;
    } else {
        spentPerRound = m.deadSpentSum / m.deadAgeSum;
        gainedPerRound = m.deadGainedSum / m.deadAgeSum;
        meanLifespan = m.deadAgeSum / static_cast<float>(m.deaths);
    }
    births = m.births;
    deaths = m.deaths;
    speciesDiversity = SpeciesDiversity();
    m.deadSpentSum = 0.0f;
    m.deadGainedSum = 0.0f;
    m.deadAgeSum = 0.0f;
    m.deaths = 0;
    m.births = 0;
}

void NetStats(float& meanNodes, float& meanConnections)
{
    meanNodes = 0.0f;
    meanConnections = 0.0f;
    const uint32_t count = ListCount(m.animalList);
    if (count == 0)
        return;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(m.animalList);
    while (ListNext(m.animalList, value, id) != 0) {
        meanNodes += static_cast<float>(NET_NumNodes(m.animals[id].netId));
        meanConnections += static_cast<float>(NET_NumCons(m.animals[id].netId));
    }
    meanNodes /= static_cast<float>(count);
    meanConnections /= static_cast<float>(count);
}

float SpeciesDiversity()
{
    const int32_t count = static_cast<int32_t>(ListCount(m.animalList));
    if (count == 0)
        return 0.0f;
    int32_t setCounts[32] = {};
    int32_t walked = 0;
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(m.animalList);
    while (ListNext(m.animalList, value, id) != 0) {
        const uint32_t bits = static_cast<uint32_t>(m.animals[id].speciesBits);
        for (int32_t b = 0; b < 32; ++b)
            setCounts[b] += static_cast<int32_t>((bits >> b) & 1u);
        ++walked;
    }
    if (walked != count)
        ErrorFatal("Animals: List Screw Up");
    float share[32];
    for (int32_t b = 0; b < 32; ++b)
        share[b] = static_cast<float>(setCounts[b]) / static_cast<float>(count);
    float distanceSum = 0.0f;
    ListResetIteration(m.animalList);
    while (ListNext(m.animalList, value, id) != 0) {
        const uint32_t bits = static_cast<uint32_t>(m.animals[id].speciesBits);
        float squares = 0.0f;
        for (int32_t b = 0; b < 32; ++b) {
            const float offset = share[b] - static_cast<float>((bits >> b) & 1u);
            squares += offset * offset;
        }
        distanceSum += std::sqrt(squares);
    }
    return distanceSum / static_cast<float>(count);
}
