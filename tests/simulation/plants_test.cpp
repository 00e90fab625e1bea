/*
 * Checks plants and energy sources in a simulated world: energy at a point, growth, ageing,
 * seeding, placement and the loading of stored records. Plants live in a list and also as elements
 * on a grid, and the tests call ExpectSound after many of the changes to check the state as a
 * whole. A world must be started before anything is placed. Where chance matters, a test picks a
 * seed that forces a certain draw, or compares the generator's state to see whether anything was
 * drawn.
 */
#include "ecosystem_fixture.h"
#include "plants.h"
#include "random.h"

#include <cstdlib>

namespace {

struct PlantsTest : EcosystemTest {
    static Plant NewPlant(int32_t type)
    {
        Plant p{};
        InitPlant(p, static_cast<PlantType>(type));
        return p;
    }
    // Lists a plant at (x, y) without scattering; its list id.
    static int32_t Put(int32_t type, int32_t x, int32_t y)
    {
        // A new plant goes in at the insert cursor, so the cursor's value before the call is the
        // plant's id. The check is an EXPECT because ASSERT macros work only in functions that
        // return void.
        const int32_t before = PlantList().insertCursor;
        EXPECT_EQ(AddPlant(NewPlant(type), x, y, 0), 1) << x << "," << y;
        return before;
    }
    static void LoadSource(int32_t x, int32_t y, int32_t strength)
    {
        const EnergySource source{x, y, strength, -1};
        ASSERT_EQ(LoadEnergySources(&source, 1), 1);
    }
    // Algae of stage 1 (3 x 3) tiled every 4 units never share a cell.
    static void TileAlgae(int32_t count, int32_t columns)
    {
        // Ids rise along each row. With 317 columns, 100000 plants need 316 rows, and the tiles
        // end at 1266 on the x axis, inside a world 1280 wide.
        for (int32_t i = 0; i < count; ++i)
            Put(kAlgae, 4 * (i % columns), 4 * (i / columns));
    }
};

TEST_F(PlantsTest, EnergyFallsOffWithTheSquaredDistanceToEachSource)
{
    Start(500, 500);
    LoadSource(100, 100, 1000000);
    // The energy is strength / (d * d + 1) in whole numbers. At (103, 104) the squared distance is
    // 25, and 1000000 / 26 gives 38461. The 1 keeps the division defined at the source itself,
    // where the full strength applies.
    struct Case { int32_t x, y, energy; };
    const Case oneSource[] = {
        {100, 100, 1000000}, {110, 100, 9900}, {100, 101, 500000}, {103, 104, 38461},
        {400, 400, 5},
        // Squared distances beyond 32 bits reach nothing.
        {60000, 0, 0}, {-60000, 100, 0},
    };
    for (const Case& c : oneSource)
        EXPECT_EQ(EnergyAt(c.x, c.y), c.energy) << c.x << "," << c.y;

    const EnergySource two[] = {{100, 100, 1000000, -1}, {300, 100, 500000, -1}};
    ASSERT_EQ(LoadEnergySources(two, 2), 1);
    // Each source is divided and cut on its own: 1000000 / 10001 gives 99 and 500000 / 10001 gives
    // 49. Dividing the summed strengths would give 149 instead of 148.
    EXPECT_EQ(EnergyAt(200, 100), 99 + 49); // a sum of integer quotients
    // Two and not three: loading replaces the source that was there before.
    EXPECT_EQ(EnergySourceCount(), 2);
    ExpectSound();
}

TEST_F(PlantsTest, GrowthRateIsAGaussianOfTheEnergyAboutTheTypesFavourite)
{
    // The rate is 1000 * exp(-d * d / (2 * s * s)), cut to a whole number, where d is the distance
    // from the favourite energy and s the type's width. The sun plant has favourite 20 and width
    // 10, so energy 30 gives 1000 * exp(-0.5) = 606.
    struct Case { int32_t type, energy, rate; };
    const Case cases[] = {
        {kSunPlant, 20, 1000}, {kSunPlant, 0, 135},  {kSunPlant, 30, 606}, {kSunPlant, 40, 135},
        {kSunPlant, 50, 11},   {kSunPlant, 10, 606}, {kAlgae, 100, 1000},  {kAlgae, 150, 606},
        {kAlgae, 0, 135},      {kWeed, 25, 1000},    {kWeed, 5, 135},      {kWeed, 1000000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlantGrowthRate(NewPlant(c.type), c.energy), c.rate)
            << c.type << " at " << c.energy;

    // Placing a plant fixes its rate from the energy where it stands: 20 at
    // (200, 100) from a source of 200020 at distance 100.
    Start(500, 500);
    // The source has to be there before the plants, since the rate is worked out once, when a
    // plant is placed.
    LoadSource(100, 100, 200020);
    const int32_t favoured = Put(kSunPlant, 200, 100);
    const int32_t far = Put(kSunPlant, 400, 400); // energy 1
    EXPECT_EQ(GetPlant(favoured)->growthRate, 1000);
    // Energy 1 is 19 away from the favourite 20, and 1000 * exp(-361 / 200) is 164.
    EXPECT_EQ(GetPlant(far)->growthRate, 164);
}

TEST_F(PlantsTest, SizeClassFollowsTheStageWithinTheTypesMaximum)
{
    // The classes end at the thirds of the maximum stage, rounded up: a maximum of 10 gives 4, 7
    // and 10, and a maximum of 8 gives 3, 6 and 8.
    struct Case { int32_t type; int32_t lastStageOfClass[3]; };
    const Case cases[] = {{kSunPlant, {4, 7, 10}}, {kAlgae, {2, 4, 5}}, {kWeed, {3, 6, 8}}};
    for (const Case& c : cases) {
        Plant p = NewPlant(c.type);
        int32_t sizeClass = 1;
        for (p.size = 1; p.size <= p.maxSize; ++p.size) {
            EXPECT_EQ(PlantSizeClass(p), sizeClass) << c.type << " stage " << p.size;
            if (p.size == c.lastStageOfClass[sizeClass - 1])
                ++sizeClass;
        }
    }
    // The type decides the rest at creation.
    const Plant weed = NewPlant(kWeed);
    EXPECT_EQ(weed.kind, kKindWeed);
    EXPECT_EQ(weed.size, 1);
    EXPECT_EQ(weed.lifespanUnit, 4);
    EXPECT_EQ(weed.seedSpread, 200);
    EXPECT_EQ(NewPlant(kAlgae).kind, kKindAlgae);
    EXPECT_EQ(NewPlant(kSunPlant).farSeedPercent, 1);
}

TEST_F(PlantsTest, AStepVisitsOnePercentOfThePlantsPlusOne)
{
    // The visits are plants / 100 + 1 in whole numbers, so even a single plant is visited and 250
    // plants get 3 visits.
    struct Case { int32_t plants, visits; };
    const Case cases[] = {{1, 1}, {99, 1}, {250, 3}, {100000, 1001}};
    for (const Case& c : cases) {
        Start(1280, 1280);
        TileAlgae(c.plants, 317);
        ASSERT_EQ(PlantCount(), c.plants);
        PlantStep();
        // New plants have age 0 and a visit adds 1, so the sum of the ages is the number of
        // visits. The scan covers the whole capacity and skips empty slots, for which GetPlant
        // returns null.
        int32_t visited = 0;
        for (int32_t id = 0; id < PlantList().capacity; ++id)
            if (const Plant* p = GetPlant(id))
                visited += p->age;
        EXPECT_EQ(visited, c.visits) << c.plants << " plants";
        if (c.plants == kMaxPlants) {
            // The point (1270, 1270) lies beyond the last tile, so the refusal comes from the
            // limit and not from an occupied cell.
            EXPECT_EQ(AddPlant(NewPlant(kWeed), 1270, 1270, 0), 0);
            EXPECT_TRUE(LogEndsWith("WARNING: Max number of plants reached"));
            EXPECT_EQ(PlantCount(), kMaxPlants);
        }
        ExpectSound();
        FreeWorld();
        // The world was freed here by hand, so the fixture's flag is cleared to match before the
        // next Start.
        started = false;
    }
}

TEST_F(PlantsTest, TheRoundRobinContinuesAndRestartsAfterAWalkFromTheStart)
{
    Start(500, 500);
    TileAlgae(300, 100); // four visits per step
    const auto ages = [] {
        std::vector<int32_t> a;
        for (int32_t id = 0; id < 12; ++id)
            a.push_back(GetPlant(id)->age);
        return a;
    };
    PlantStep();
    PlantStep();
    EXPECT_EQ(ages(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    // The walk shares the list's cursor with PlantStep, so the next step begins again at id 0 and
    // not at id 8, where the last one stopped.
    PlantBiomass(); // walks from the start
    PlantStep();
    EXPECT_EQ(ages(), (std::vector<int32_t>{2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0}));
    ExpectSound();
}

TEST_F(PlantsTest, BiomassIsTheSumOfSquaredStagesAndAnEmptyStepDoesNothing)
{
    Start(500, 500);
    const uint32_t state = RandomState();
    PlantStep();
    EXPECT_EQ(RandomState(), state);
    EXPECT_EQ(PlantBiomass(), 0);
    // The stage is written straight into the record and the grid element keeps its size, which
    // does not matter here because the biomass is computed from the stages.
    GetPlant(Put(kSunPlant, 100, 100))->size = 7;
    GetPlant(Put(kWeed, 200, 100))->size = 3;
    Put(kAlgae, 300, 100);
    EXPECT_EQ(PlantBiomass(), 49 + 9 + 1);
}

TEST_F(PlantsTest, OldPlantsDieByAChanceThatGrowsWithTheSquareOfTheirAge)
{
    // The chance in thousandths is the square of the age in whole lifespan units. Age 24 is 2
    // units, so draws 0 to 3 kill and 4 does not; age 36 gives 9, so 8 still kills.
    struct Case { int32_t age, draw; bool dies; };
    const Case cases[] = {{12, 0, true},  {12, 1, false}, {24, 3, true},
                          {24, 4, false}, {36, 8, true},  {36, 9, false}};
    Plant sun = NewPlant(kSunPlant); // lifespan unit 12
    for (const Case& c : cases) {
        SetRandomSeed(SeedForNextDraw(1000, c.draw));
        sun.age = c.age;
        EXPECT_EQ(PlantDiesOfAge(sun), c.dies) << "age " << c.age << " draw " << c.draw;
    }
    // Younger than one unit: no chance, and no draw.
    sun.age = 11;
    const uint32_t state = RandomState();
    EXPECT_FALSE(PlantDiesOfAge(sun));
    EXPECT_EQ(RandomState(), state);
}

TEST_F(PlantsTest, AFullyGrownPlantSeedsOnlyWhenItsGrowthRollPasses)
{
    Start(500, 500);
    // The reference is held while seeds are added below, so the test counts on the list not moving
    // its plants.
    Plant& weed = *GetPlant(Put(kWeed, 250, 250));
    weed.size = weed.maxSize;
    int32_t hit = -1;
    // The record was set to the last stage by hand, so the grid element is resized too, which
    // keeps both in step for the ExpectSound calls that follow.
    ASSERT_EQ(ResizeElement(weed.GEid, PlantSizeClass(weed), weed.size, hit, weed.x, weed.y), 1);
    const int32_t parentX = weed.x, parentY = weed.y;
    weed.growthRate = 0; // every roll fails
    SetRandomSeed(5);
    for (int round = 0; round < 20; ++round) {
        PlantStep();
        ExpectSound();
    }
    EXPECT_EQ(PlantCount(), 1);
    EXPECT_EQ(weed.size, weed.maxSize);

    // The growth formula peaks at 1000, so 1001 is a rate that only a test can set, one above the
    // usual best.
    weed.growthRate = 1001; // every roll passes
    for (int round = 0; round < 40; ++round) {
        PlantStep();
        ExpectSound();
    }
    EXPECT_GT(PlantCount(), 5);
    // Weed seeds land within 100 units of the parent's corner on each axis.
    for (int32_t id = 0; id < PlantList().capacity; ++id)
        if (const Plant* p = GetPlant(id)) {
            EXPECT_LE(std::abs(p->x - parentX), 100);
            EXPECT_LE(std::abs(p->y - parentY), 100);
        }
    ExpectSound();
}

TEST_F(PlantsTest, SeedsLandInTheTypesSpreadOrOnceInAWhileFarAway)
{
    // A draw below the type's percentage sends the seed far, with a spread of 2000. Algae go far
    // on 4 but not on 5, sun plants on 0 but not on 1, and weeds not even on 0.
    struct Case { int32_t type, farDraw, spread; };
    const Case cases[] = {{kWeed, 0, 200},      {kAlgae, 4, 2000},   {kAlgae, 5, 100},
                          {kSunPlant, 0, 2000}, {kSunPlant, 1, 300}};
    // The parent stands in the middle of a world wide enough for the far spread, which reaches
    // 1000 units to each side.
    Start(2500, 2500);
    for (const Case& c : cases) {
        // A seed draws the far test, then x, then y.
        const uint32_t seed = SeedForNextDraw(99, c.farDraw);
        // This relies on the generator standing just past the far test's draw, so the next two
        // draws are the ones AddPlant will make for x and y. Swapping these two lines would swap
        // the expected values.
        const int32_t x = RandomUpTo(c.spread) + 1250 - c.spread / 2;
        const int32_t y = RandomUpTo(c.spread) + 1250 - c.spread / 2;
        SetRandomSeed(seed);
        const int32_t id = PlantList().insertCursor;
        ASSERT_EQ(AddPlant(NewPlant(c.type), 1250, 1250, 1), 1);
        EXPECT_EQ(GetPlant(id)->x, x) << c.type << "/" << c.farDraw;
        EXPECT_EQ(GetPlant(id)->y, y) << c.type << "/" << c.farDraw;
        RemovePlant(id);
    }
}

TEST_F(PlantsTest, PlacementGivesUpAtTheTenthAttempt)
{
    Start(500, 500);
    int32_t geid = -1;
    ASSERT_EQ(PlaceElement(kKindCorpse, 1, 100, 100, 0, geid, kOwnerCorpse, 0), 1);
    // Without scattering the position is fixed, so trying again could not help and no number may
    // be drawn.
    const uint32_t state = RandomState();
    EXPECT_EQ(AddPlant(NewPlant(kWeed), 99, 99, 0), 0); // on the corpse, no draws
    EXPECT_EQ(RandomState(), state);
    EXPECT_EQ(PlantCount(), 0);
    RemoveElement(geid);

    // Seeds of a parent far outside the world: ten placements drawn (three
    // draws each), nine tried, none placed.
    SetRandomSeed(77);
    for (int draw = 0; draw < 30; ++draw)
        RandomDraw();
    const uint32_t afterTenPlacements = RandomState();
    SetRandomSeed(77);
    // A weed seed lands at most 100 units from its parent, so from (-5000, -5000) no attempt can
    // reach the world.
    EXPECT_EQ(AddPlant(NewPlant(kWeed), -5000, -5000, 1), 0);
    EXPECT_EQ(RandomState(), afterTenPlacements);
    EXPECT_EQ(PlantCount(), 0);
    EXPECT_EQ(GridElementCount(), 0);
}

TEST_F(PlantsTest, EnergySourcesArePlacedOrGivenUpInAWorldWithoutRoom)
{
    Start(500, 500, 5);
    SetRandomSeed(9);
    CreateEnergySources();
    ASSERT_EQ(EnergySourceCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_LE(GetEnergySource(i).strength, 5000000);
        EXPECT_EQ(GridElementOf(GetEnergySource(i).GEid)->kind, kKindEnergySource);
    }
    ExpectSound();
    FreeWorld();

    // A 20 x 20 source never fits into a 15 x 15 world.
    Start(15, 15, 3);
    CreateEnergySources();
    EXPECT_EQ(EnergySourceCount(), 0);
    EXPECT_TRUE(LogEndsWith("WARNING: No room for an energy source"));
    EXPECT_EQ(EnergyAt(5, 5), 0);
    ExpectSound();
}

TEST_F(PlantsTest, StoredRecordsArePlacedOnlyWhenTheyDescribeTheirType)
{
    Start(500, 500);
    // One source more than the limit makes the whole load fail; it is not cut down to what fits.
    const EnergySource tooMany[kMaxEnergySources + 1] = {};
    EXPECT_EQ(LoadEnergySources(tooMany, kMaxEnergySources + 1), 0);
    LoadSource(0, 0, 1000);

    Plant stored = NewPlant(kWeed);
    stored.x = 200;
    stored.y = 200;
    stored.size = 8;
    stored.age = 17;
    // A stored rate is not trusted but worked out again on placement. At (200, 200) the source
    // gives 1000 / 80001 = 0, and a weed at energy 0 gets 43 in place of 999.
    stored.growthRate = 999;
    // A pointer to member lets each row spoil a single field of an otherwise valid record, so a
    // refusal can be laid to that field.
    struct Case { int32_t Plant::*field; int32_t value; };
    const Case broken[] = {{&Plant::plantType, 3}, {&Plant::maxSize, 0},    {&Plant::size, 0},
                           {&Plant::size, 9},      {&Plant::kind, kKindAlgae},
                           {&Plant::lifespanUnit, 0}};
    for (const Case& c : broken) {
        Plant bad = stored;
        bad.*c.field = c.value;
        EXPECT_EQ(AddStoredPlant(bad), 0);
    }
    EXPECT_EQ(PlantCount(), 0);
    const int32_t id = PlantList().insertCursor;
    ASSERT_EQ(AddStoredPlant(stored), 1);
    EXPECT_EQ(GetPlant(id)->age, 17);
    EXPECT_EQ(GetPlant(id)->size, 8);
    EXPECT_EQ(GetPlant(id)->growthRate, PlantGrowthRate(stored, EnergyAt(200, 200)));
    EXPECT_EQ(GridElementOf(GetPlant(id)->GEid)->sizeClass, 3);
    ExpectSound();
}

TEST_F(PlantsTest, FatalMessages)
{
    // The world has no plants yet, so list id 3 is empty in the first two cases.
    Start(500, 500);
    struct Case { void (*call)(); const char* message; };
    const Case cases[] = {
        {[] { RemovePlant(3); }, "Plants: attempting to remove an invalid list ID"},
        {[] { GetPlantSize(3); }, "Plants: Requesting size of a plant that isn't there"},
        {[] { Plant p{}; InitPlant(p, static_cast<PlantType>(3)); }, "Plants: bad switch"},
        {[] { Plant p{}; p.plantType = -1; PlantGrowthRate(p, 0); }, "Plant: bad swith"},
    };
    for (const Case& c : cases)
        EXPECT_FATAL(c.call(), c.message);
}

} // namespace
