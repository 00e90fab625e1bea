/*
 * Pins the text line that FormatStatsLine makes from one sample, column by column. A full sample
 * with easily divided numbers gives the normal line, and variations of it cover periods and worlds
 * where an average has no value.
 */
#include "stats_log.h"

#include <gtest/gtest.h>

namespace {

StatsSample Sample()
{
    StatsSample s{};
    s.timestep = 828503;
    s.herbivores = 150;
    s.carnivores = 30;
    s.omnivores = 20;
    s.plants = 5000;
    s.plantBiomass = 40000; // coverage 400, 2 per animal
    s.speciesDiversity = 3.5f;
    s.lifeSpan = 3000.0f;
    s.births = 12;
    s.deaths = 10;
    s.energySpent = 50.0f;
    s.energyGained = 60.0f;
    s.meanNodes = 4.25f;
    s.meanConnections = 12.5f;
    return s;
}

TEST(StatsLog, LineHasTheLogsColumnsAndFormat)
{
    // Timestep 828503 is shown in thousands as 828, and the animals add up to 200. Life span 3000
    // divided by 2 coverage per animal gives 1500; efficiency is 60 / 50 = 1.2, and divided by the
    // same 2 it gives 0.6.
    EXPECT_EQ(FormatStatsLine(Sample()),
              "     828      200      150       30       20     5000      400 3.5000 2.0000 "
              "3000.0000       12       10 1500.0000 50.0000 60.0000 1.2000 0.6000 4.2500 "
              "12.5000");
}

TEST(StatsLog, PeriodsWithoutDeathsAndWorldsWithoutAnimals)
{
    StatsSample noDeaths = Sample();
    noDeaths.lifeSpan = noDeaths.energySpent = noDeaths.energyGained = -1.0f;
    noDeaths.deaths = 0;
    // LSpan, ESpent, EGained show -1; Eff is -1 / -1.
    EXPECT_EQ(FormatStatsLine(noDeaths),
              "     828      200      150       30       20     5000      400 3.5000 2.0000 "
              "-1.0000       12        0 -0.5000 -1.0000 -1.0000 1.0000 0.5000 4.2500 12.5000");

    StatsSample empty{};
    empty.plants = 10;
    empty.plantBiomass = 1000;
    empty.lifeSpan = 2000.0f;
    empty.energySpent = 40.0f;
    empty.energyGained = 20.0f;
    // Plants per animal, and what is normalised by it, have no value.
    EXPECT_EQ(FormatStatsLine(empty),
              "       0        0        0        0        0       10       10 0.0000 -1.0000 "
              "2000.0000        0        0 -1.0000 40.0000 20.0000 0.5000 -1.0000 0.0000 0.0000");
}

} // namespace
