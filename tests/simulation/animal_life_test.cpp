/*
 * Checks what happens to animals over their lives: ageing, growth, breeding, eating, death,
 * corpses, gene mutation, population statistics and loading. Most tests prepare an animal and call
 * one stage directly, such as Metabolise, GrowOrBreed or Interact; others run a whole AnimalStep
 * and then look at the lists. Two orders matter throughout. The list cursor is read before
 * something is added, because the adding calls return success and not an id, and each call of
 * RoundStatistics starts a new period, so its results can be read once.
 */
#include "animal_genes.h"
#include "animal_life.h"
#include "animal_state.h"
#include "animal_stats.h"
#include "blocks.h"
#include "ecosystem_fixture.h"
#include "plants.h"
#include "random.h"

#include <array>
#include <cstdlib>

namespace {

struct AnimalLifeTest : EcosystemTest {
    // Parameters under which children copy their parents exactly (but for a
    // rare flip of one species bit).
    static AnimalParams NoMutation()
    {
        AnimalParams p = DefaultAnimalParams();
        p.StructMutationRate = p.NodeMutationRate = p.ConnMutationRate = p.BodyMutationRate = 0;
        return p;
    }
    // The cast keeps comparisons with the signed counts in the tests from mixing signed and
    // unsigned.
    static int32_t CountAnimals() { return static_cast<int32_t>(ListCount(AnimalList())); }
};

TEST_F(AnimalLifeTest, MetabolismRisesWithAge)
{
    struct Case { int32_t age, energy, cost; bool dead; };
    // The age goes up first and the cost is the new age / 5000 + 1: age 4998 becomes 4999 and
    // costs 1, age 4999 becomes 5000 and costs 2. An animal is dead when nothing is left, so
    // energy 1 less cost 1 already kills.
    const Case cases[] = {{4998, 100, 1, false}, {4999, 100, 2, false}, {9998, 100, 2, false},
                          {9999, 100, 3, false}, {14999, 100, 4, false}, {0, 1, 1, true},
                          {0, 2, 1, false},      {5000, 2, 2, true}};
    for (const Case& c : cases) {
        Animal a = MakeAnimal(kHerbivore);
        a.age = c.age;
        a.energy = c.energy;
        EXPECT_EQ(Metabolise(a), c.dead) << "age " << c.age;
        EXPECT_EQ(a.age, c.age + 1);
        EXPECT_EQ(a.lastCost, c.cost);
        EXPECT_EQ(a.energy, c.energy - c.cost);
    }
    // Counters that have run out of range wrap instead of overflowing.
    Animal old = MakeAnimal(kHerbivore);
    old.age = INT32_MAX;
    old.energy = 10;
    EXPECT_FALSE(Metabolise(old));
    EXPECT_EQ(old.age, INT32_MIN);
    // The wrapped age gives a cost of -429496 + 1 = -429495. Subtracting it raises the energy to
    // 429505, which is why this animal lives.
    EXPECT_EQ(old.lastCost, INT32_MIN / 5000 + 1);
    EXPECT_EQ(old.energy, 10 - (INT32_MIN / 5000 + 1));
}

TEST_F(AnimalLifeTest, SurplusEnergyGrowsTheAnimalOrPaysForAChild)
{
    struct Case {
        int32_t size, maxSize, storeFactor, birthEnergy, energy;
        int32_t breeds, newSize, newEnergy;
    };
    // The energy must exceed (size + 1)^2 * storeFactor before anything happens, even for a
    // full-grown animal. Below maxSize the surplus goes into growth, which costs (size + 1)^2 *
    // 1000; at maxSize it goes into a birth, which costs birthEnergy + 1000. Either price must be
    // less than the energy held, not equal to it: 9000 does not buy growth for 9000, and 4000 does
    // not buy a birth for 4000.
    const Case cases[] = {
        {1, 3, 2000, 3000, 8000, 0, 1, 8000},   // not above 2^2 * 2000
        {1, 3, 2000, 3000, 8001, 0, 2, 4001},   // pays 2^2 * 1000
        {2, 3, 2000, 3000, 18001, 0, 3, 9001},  // to size class 2
        {2, 3, 500, 3000, 9000, 0, 2, 9000},    // above its store, but cannot pay 9000
        {1, 1, 500, 3000, 4000, 0, 1, 4000},    // full grown: needs more than 4000
        {1, 1, 500, 3000, 4001, 1, 1, 1},
        {1, 1, 1500, 3000, 4001, 0, 1, 4001},   // not above its store of 6000
        {1, 2, -100, 3000, 4001, 0, 2, 1},      // a negative store factor stores nothing
    };
    for (const Case& c : cases) {
        Start(500, 500);
        Animal proto = MakeAnimal(kHerbivore, c.size);
        proto.maxSize = c.maxSize;
        proto.storeFactor = c.storeFactor;
        proto.birthEnergy = c.birthEnergy;
        proto.energy = c.energy;
        Animal& a = *GetAnimal(Place(proto, 200, 200));
        EXPECT_EQ(GrowOrBreed(a), c.breeds);
        EXPECT_EQ(a.size, c.newSize);
        EXPECT_EQ(a.energy, c.newEnergy) << "energy " << c.energy;
        // Growth changes both the record and the look of its element, and the world check compares
        // the two.
        ExpectSound();
        FreeWorld();
        started = false;
    }

    // No room to grow: size class 2 would reach the corpse's cell; the cost
    // is not refunded.
    Start(500, 500);
    ASSERT_EQ(AddCorpse(204, 201, 1), 1);
    Animal proto = MakeAnimal(kHerbivore, 2);
    proto.energy = 18001;
    Animal& a = *GetAnimal(Place(proto, 201, 201));
    // At x 201 the animal covers cell columns 100 and 101, and the corpse at 204 stands in column
    // 102. The price of 3^2 * 1000 = 9000 is gone although the size stays 2.
    EXPECT_EQ(GrowOrBreed(a), 0);
    EXPECT_EQ(a.size, 2);
    EXPECT_EQ(a.energy, 9001);
    ExpectSound();
}

TEST_F(AnimalLifeTest, WhatABlockedAnimalBumpsIntoIsEatenMatedWithOrEatsIt)
{
    // Animal targets are named by their diet class.
    enum Target {
        kHerb = kHerbivore,
        kOmni = kOmnivore,
        kCarn = kCarnivore,
        // Numbered from 10 to stay clear of the diet classes, which are labels in the same switch.
        kPlant = 10,
        kCorpse,
        kBlock,
        kEdge
    };
    struct Case {
        int32_t diet, size;
        Target target;
        int32_t targetSize, speciesDiff, allPlantsEdible, allowSpeciation;
        int32_t energy, gained, ate;            // the bumping animal afterwards
        int32_t targetEnergy, targetAte, mated; // the bumped animal afterwards
        bool removed;                           // plant or corpse eaten
    };
    // Bumping animal with energy 1000; bumped animals with energy 500;
    // PlantFoodMult 10.
    const Case cases[] = {
        {kHerbivore, 2, kPlant, 3, 0, 0, 1, 1000, 0, 0, 0, 0, 0, false},
        {kHerbivore, 2, kPlant, 3, 0, 1, 1, 1090, 90, 1, 0, 0, 0, true},
        {kOmnivore, 2, kPlant, 3, 0, 1, 1, 1045, 45, 1, 0, 0, 0, true},
        {kCarnivore, 6, kPlant, 1, 0, 1, 1, 1000, 0, 0, 0, 0, 0, false},
        // 0.9 and 0.45 as 32-bit floats: 500 * 0.9f = 449.99998..., truncated.
        {kCarnivore, 3, kHerb, 3, 0, 1, 1, 1449, 449, 1, 0, 0, 0, false},
        {kOmnivore, 3, kHerb, 3, 0, 1, 1, 1224, 224, 1, 0, 0, 0, false},
        {kCarnivore, 2, kHerb, 3, 0, 1, 1, 1000, 0, 0, 500, 0, 0, false},
        {kCarnivore, 2, kOmni, 2, 0, 1, 1, 1450, 0, 1, 0, 0, 0, false},
        {kCarnivore, 2, kOmni, 3, 0, 1, 1, 1000, 0, 0, 500, 0, 0, false},
        // Herbivores and omnivores bumping into a larger or equal predator
        // are eaten by it.
        {kHerbivore, 2, kCarn, 2, 0, 1, 1, 0, 0, 0, 1400, 1, 0, false},
        {kHerbivore, 3, kCarn, 2, 0, 1, 1, 1000, 0, 0, 500, 0, 0, false},
        {kOmnivore, 2, kCarn, 3, 0, 1, 1, 0, 0, 0, 1400, 1, 0, false},
        {kHerbivore, 2, kOmni, 2, 0, 1, 1, 0, 0, 0, 950, 1, 0, false},
        {kHerbivore, 2, kOmni, 1, 0, 1, 1, 1000, 0, 0, 500, 0, 0, false},
        // Like meets like: the bumped one remembers its mate.
        {kHerbivore, 1, kHerb, 1, 3, 1, 1, 1000, 0, 0, 500, 0, 1, false},
        {kHerbivore, 1, kHerb, 1, 4, 1, 1, 1000, 0, 0, 500, 0, 0, false},
        {kHerbivore, 1, kHerb, 1, 4, 1, 0, 1000, 0, 0, 500, 0, 1, false},
        {kOmnivore, 1, kOmni, 5, 0, 1, 1, 1000, 0, 0, 500, 0, 1, false},
        {kCarnivore, 1, kCarn, 5, 0, 1, 1, 1000, 0, 0, 500, 0, 1, false},
        // A corpse of size 4 holds 14000.
        {kCarnivore, 1, kCorpse, 4, 0, 1, 1, 13599, 12599, 1, 0, 0, 0, true},
        {kOmnivore, 1, kCorpse, 4, 0, 1, 1, 7299, 6299, 1, 0, 0, 0, true},
        {kHerbivore, 1, kCorpse, 4, 0, 1, 1, 1000, 0, 0, 0, 0, 0, false},
        {kCarnivore, 1, kBlock, 1, 0, 1, 1, 1000, 0, 0, 0, 0, 0, false},
        {kCarnivore, 1, kEdge, 1, 0, 1, 1, 1000, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        AnimalParams params = DefaultAnimalParams();
        params.PlantFoodMult = 10;
        params.AllPlantsEdible = c.allPlantsEdible;
        params.AllowSpeciation = c.allowSpeciation;
        Start(500, 500, 0, params);
        Animal bumper = MakeAnimal(c.diet, c.size);
        // A speed other than 0 is needed to show that Interact stops the animal.
        bumper.vx = 40;
        const int32_t id = Place(bumper, 100, 100);
        // The edge case leaves this value as it is, since the edge is no element that could be put
        // somewhere.
        int32_t hit = kWorldEdge;
        int32_t targetId = -1;
        switch (c.target) {
        case kPlant:
            targetId = PutWeed(c.targetSize, 300, 300);
            hit = GetPlant(targetId)->GEid;
            break;
        case kHerb:
        case kOmni:
        case kCarn: {
            Animal other = MakeAnimal(c.target, c.targetSize);
            other.energy = 500;
            other.speciesBits = (1 << c.speciesDiff) - 1;
            targetId = Place(other, 300, 300);
            hit = GetAnimal(targetId)->GEid;
            break;
        }
        case kCorpse:
            // The cursor names the corpse that the next line adds.
            targetId = static_cast<int32_t>(CorpseList().insertCursor);
            ASSERT_EQ(AddCorpse(300, 300, c.targetSize), 1);
            hit = GetCorpse(targetId)->GEid;
            break;
        case kBlock:
            ASSERT_EQ(AddStoredBlock(Block{-1, 300, 300, 1}), 1);
            hit = GetBlock(0)->GEid;
            break;
        case kEdge: break;
        }
        Animal& a = *GetAnimal(id);
        // The hit element is passed in as a blocked move would report it, so the target can stand
        // far off at (300, 300). The id must belong to the same animal as the reference, because
        // it is what the bumped animal stores as its mate.
        Interact(a, id, hit);
        EXPECT_EQ((std::array<int32_t, 6>{a.touched, a.vx, a.vy, a.energy, a.energyGained, a.ate}),
                  (std::array<int32_t, 6>{1, 0, 0, c.energy, c.gained, c.ate}))
            << c.diet << "/" << c.size << " bumps " << c.target << "/" << c.targetSize;
        if (c.target == kHerb || c.target == kOmni || c.target == kCarn) {
            const Animal& other = *GetAnimal(targetId);
            // An eaten animal stays in the list with energy 0, so its record can still be read
            // here. Plants and corpses, in contrast, are removed at once.
            EXPECT_EQ(other.energy, c.targetEnergy);
            EXPECT_EQ(other.ate, c.targetAte);
            EXPECT_EQ(other.mateId, c.mated == 1 ? id : -1);
        }
        if (c.target == kPlant) {
            // GetPlant gives null for an id whose plant has been removed.
            EXPECT_EQ(GetPlant(targetId) == nullptr, c.removed);
        }
        if (c.target == kCorpse) {
            EXPECT_EQ(GetCorpse(targetId) == nullptr, c.removed);
        }
        ExpectSound();
        FreeWorld();
        started = false;
    }
}

TEST_F(AnimalLifeTest, CorpsesHoldTheEnergyOfTheSizesBelowTheirOwn)
{
    Start(500, 500);
    struct Case { int32_t size, energy; };
    // The energy is 1000 times the sum of the squares below the size: size 4 holds 1000 * (1 + 4 +
    // 9) = 14000 and size 6 holds 55000. Sizes of 1 and less have nothing to sum and hold 0.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1000}, {3, 5000}, {4, 14000}, {6, 55000}};
    int32_t x = 10;
    for (const Case& c : cases) {
        const int32_t id = static_cast<int32_t>(CorpseList().insertCursor);
        ASSERT_EQ(AddCorpse(x, 10, c.size), 1);
        EXPECT_EQ(GetCorpse(id)->energy, c.energy) << "size " << c.size;
        x += 10;
    }
    EXPECT_EQ(AddCorpse(200, 200, 7), 0); // larger than any animal
    EXPECT_EQ(AddCorpse(x - 10, 10, 1), 0); // taken

    // A removed animal leaves its corpse where it stood, when asked to.
    Animal proto = MakeAnimal(kCarnivore, 4);
    // These three values are chosen for the averages below: 700 / 70 = 10 spent and 1400 / 70 = 20
    // gained per step of life, with a lifespan of 70. Both animals are alike, so the averages
    // equal the single values.
    proto.age = 70;
    proto.energySpent = 700;
    proto.energyGained = 1400;
    const int32_t first = Place(proto, 300, 300);
    const int32_t second = Place(proto, 400, 400);
    const int32_t corpses = static_cast<int32_t>(ListCount(CorpseList()));
    const int32_t next = static_cast<int32_t>(CorpseList().insertCursor);
    // The second argument decides whether a corpse is left; just the first animal leaves one, but
    // both count as deaths.
    RemoveAnimal(first, 1);
    RemoveAnimal(second, 0);
    EXPECT_EQ(static_cast<int32_t>(ListCount(CorpseList())), corpses + 1);
    EXPECT_EQ(GetCorpse(next)->x, 300);
    EXPECT_EQ(GetCorpse(next)->energy, 14000);
    EXPECT_EQ(GetDietCounts().carnivores, 0);
    ExpectSound();

    float spent, gained, lifespan, diversity;
    int32_t births, deaths;
    // Adding the two animals with Place did not count as births.
    RoundStatistics(spent, gained, lifespan, births, deaths, diversity);
    EXPECT_EQ((std::array<float, 3>{spent, gained, lifespan}),
              (std::array<float, 3>{10.0f, 20.0f, 70.0f}));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(births, 0);
    // A new period starts.
    RoundStatistics(spent, gained, lifespan, births, deaths, diversity);
    EXPECT_EQ((std::array<float, 3>{spent, gained, lifespan}),
              (std::array<float, 3>{-1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(diversity, 0.0f); // no animals
}

TEST_F(AnimalLifeTest, RandomCorpsesGiveUpWhenTheWorldHasNoRoom)
{
    AnimalParams params = DefaultAnimalParams();
    params.LeaveCorpses = 0;
    Start(500, 500, 0, params);
    // An unchanged generator state proves that no number was drawn: with corpses switched off the
    // call returns before it tries a place.
    const uint32_t state = RandomState();
    EXPECT_EQ(ScatterRandomCorpse(), 0);
    EXPECT_EQ(RandomState(), state);
    FreeWorld();

    // A 3 x 3 world holds one corpse, at (0, 0).
    params.LeaveCorpses = 1;
    Start(3, 3, 0, params);
    SetRandomSeed(8);
    EXPECT_EQ(ScatterRandomCorpse(), 1);
    EXPECT_EQ(ScatterRandomCorpse(), 0);
    const uint32_t full = RandomState();
    // The failed call before this one still drew random places. It also left a mark that the world
    // is full, so this one returns without drawing, as the unchanged state shows.
    EXPECT_EQ(ScatterRandomCorpse(), 0); // gives up at once from now on
    EXPECT_EQ(RandomState(), full);
    EXPECT_EQ(ListCount(CorpseList()), 1u);
    ExpectSound();
}

TEST_F(AnimalLifeTest, GenesDecideDietAndSpeciesAndDriftWhenMutated)
{
    struct DietCase { int32_t genes, dietClass, kind; };
    // The number of set bits among the three decides: none or one makes a herbivore, two an
    // omnivore, three a carnivore. So 4 (one bit) is a herbivore while 3 (two bits) is an
    // omnivore.
    const DietCase diets[] = {{0, kHerbivore, 5}, {1, kHerbivore, 5}, {4, kHerbivore, 5},
                              {3, kOmnivore, 4},  {5, kOmnivore, 4},  {6, kOmnivore, 4},
                              {7, kCarnivore, 3}};
    for (const DietCase& d : diets) {
        Animal a = MakeAnimal(kHerbivore);
        a.dietGenes = d.genes;
        ClassifyDiet(a);
        EXPECT_EQ(a.dietClass, d.dietClass) << d.genes;
        EXPECT_EQ(a.kind, d.kind) << d.genes;
    }

    Start(500, 500);
    struct SpeciesCase { uint32_t bits; bool compatible; };
    // Up to three differing bits are compatible, wherever they lie: 0x80000001 differs from 0 in
    // two bits, 0xf in four.
    const SpeciesCase species[] = {{0u, true}, {0x80000001u, true}, {0x7u, true},
                                   {0xfu, false}, {0xf0f0u, false}};
    Animal a = MakeAnimal(kHerbivore);
    Animal b = MakeAnimal(kHerbivore);
    for (const SpeciesCase& s : species) {
        a.speciesBits = 0;
        b.speciesBits = static_cast<int32_t>(s.bits);
        EXPECT_EQ(SpeciesCompatible(a, b, GetAnimalParams().AllowSpeciation != 0), s.compatible) << s.bits;
    }

    // Random genes lie in their ranges; every record takes the next serial.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SetRandomSeed(seed);
        const int32_t serial = NextAnimalSerial();
        Animal r{};
        InitAnimal(r, TakeAnimalSerial());
        EXPECT_EQ(r.animalId, serial);
        EXPECT_EQ(NextAnimalSerial(), serial + 1);
        const int32_t capacity = r.maxSize * r.maxSize * r.storeFactor;
        EXPECT_TRUE(r.storeFactor >= 2000 && r.storeFactor <= 12000);
        EXPECT_TRUE(r.maxSize >= 1 && r.maxSize <= 6);
        // The birth energy is drawn from 2000 up to half the store more, and the starting energy
        // from half the store to a full one, so both ranges move with the size and store genes
        // drawn for the same animal.
        EXPECT_TRUE(r.birthEnergy >= 2000 && r.birthEnergy <= capacity / 2 + 2000);
        EXPECT_TRUE(r.energy >= capacity / 2 && r.energy <= capacity);
        EXPECT_TRUE(r.visionRange >= 0 && r.visionRange <= 100);
        EXPECT_TRUE(r.direction >= 0 && r.direction <= 3);
        EXPECT_EQ(r.size, 1);
        EXPECT_EQ(r.generation, -1);
        // A fresh record has no brain yet; one must be given to it before Think, which treats -1
        // as fatal.
        EXPECT_EQ(r.netId, -1);
    }

    // Store factor drift, the gene chosen by the draw after the two of the
    // rate test: about a tenth either way; below -10 the bound turns negative,
    // counts by its absolute value, and pushes the gene up.
    struct DriftCase { int32_t from, low, high; };
    // The limits fit a bound b = gene / 10 + 1 and a change of RandomUpTo(2b) - b. From 2000, b is
    // 201, giving 1799 to 2201. From -100, b is -9: the draw runs over 0 to 18 and subtracting -9
    // adds 9, so the gene rises by 9 to 27, to between -91 and -73.
    const DriftCase drifts[] = {{2000, 1799, 2201}, {0, -1, 1}, {-100, -91, -73}};
    for (const DriftCase& d : drifts) {
        int32_t forced = 0;
        // Seeds are searched until 30 of them make MutateBody pick the store factor. The trial
        // draws repeat the order in which MutateBody draws, so a change to that order there has to
        // be followed here.
        for (uint32_t seed = 1; forced < 30; ++seed) {
            SetRandomSeed(seed);
            RandomDraw();
            RandomDraw();
            if (RandomUpTo(4) != 3)
                continue;
            ++forced;
            // Seeding again rewinds the generator, so that MutateBody sees the same draws the
            // trial just looked at.
            SetRandomSeed(seed);
            Animal m = MakeAnimal(kHerbivore);
            m.storeFactor = d.from;
            MutateBody(m, 1.0f);
            EXPECT_GE(m.storeFactor, d.low) << d.from;
            EXPECT_LE(m.storeFactor, d.high) << d.from;
        }
    }

    // Whatever mutates stays within its range.
    for (uint32_t seed = 1; seed <= 500; ++seed) {
        SetRandomSeed(seed);
        Animal m = MakeAnimal(kHerbivore);
        // Starting at either end of the ranges, with a birth energy close to 0, makes it likely
        // that twenty rounds of drift would cross a limit that was not held.
        m.visionRange = seed % 2 == 0 ? 100 : 0;
        m.maxSize = seed % 3 == 0 ? 6 : 1;
        m.birthEnergy = 3;
        m.dietGenes = 7;
        for (int32_t round = 0; round < 20; ++round)
            MutateBody(m, 1.0f);
        EXPECT_TRUE(m.visionRange >= 0 && m.visionRange <= 100);
        EXPECT_TRUE(m.maxSize >= 1 && m.maxSize <= 6);
        EXPECT_TRUE(m.dietGenes >= 0 && m.dietGenes <= 7);
        EXPECT_GE(m.birthEnergy, 0);
    }
}

TEST_F(AnimalLifeTest, AParentWithSurplusGivesBirthToAChildAtTheEndOfTheRound)
{
    struct Case { int32_t herbivoresOnly; bool withMate; int32_t generation, childGeneration; };
    // The last row lets the child's generation, one above the parent's, wrap from INT32_MAX to
    // INT32_MIN.
    const Case cases[] = {{0, false, 4, 5}, {1, false, 4, 5}, {0, true, INT32_MAX, INT32_MIN}};
    for (const Case& c : cases) {
        AnimalParams params = NoMutation();
        params.HerbivoresOnly = c.herbivoresOnly;
        Start(500, 500, 0, params);
        SetRandomSeed(31);
        Animal proto = MakeAnimal(kCarnivore, 2);
        proto.dietGenes = 7;
        proto.maxSize = 2;
        proto.storeFactor = 100;
        proto.birthEnergy = 3000;
        // Far above the store of 3^2 * 100 = 900 and, at full size, free to breed. The birth costs
        // 3000 for the child plus 1000, the 4000 taken off the parent below.
        proto.energy = 100000;
        proto.generation = c.generation;
        proto.animalId = 77;
        proto.visionRange = 30;
        const int32_t parentId = Place(proto, 250, 250);
        int32_t mateId = -1;
        if (c.withMate) {
            Animal mate = proto;
            mate.animalId = 78;
            mate.energy = 10;
            // The mate would need more than 3^2 * 5000 = 45000 to breed and has 10. The differing
            // store factor also shows which parent a child's gene came from.
            mate.storeFactor = 5000; // no surplus: only the parent breeds
            mateId = Place(mate, 100, 100);
            // Sets what a bump between the two would have left behind, without having to steer
            // them together.
            GetAnimal(parentId)->mateId = mateId;
        }
        // The child takes this id when the step adds it, so the cursor has to be read before
        // AnimalStep.
        const int32_t childId = static_cast<int32_t>(AnimalList().insertCursor);
        const int32_t before = CountAnimals();
        AnimalStep();
        ASSERT_EQ(CountAnimals(), before + 1);
        const Animal& parent = *GetAnimal(parentId);
        const Animal& child = *GetAnimal(childId);
        // The parent paid its metabolism, its acceleration and the birth.
        EXPECT_EQ(parent.energy, 100000 - 1 - parent.energySpent - 4000);
        EXPECT_EQ(child.energy, 3000);
        // Parents are recorded by their serial, animalId, and not by their list id.
        EXPECT_EQ(child.parentId, 77);
        EXPECT_EQ(child.mateParentId, c.withMate ? 78 : -1);
        EXPECT_EQ(child.generation, c.childGeneration);
        EXPECT_EQ(child.age, 0);
        EXPECT_EQ(child.size, 1);
        if (c.withMate) {
            // With a mate, the gene may come from either parent, but with mutation off it must be
            // exactly one of the two values.
            EXPECT_TRUE(child.storeFactor == 100 || child.storeFactor == 5000);
        } else {
            EXPECT_EQ(child.storeFactor, 100);
        }
        // The parent carries carnivore genes, yet under HerbivoresOnly its child is a herbivore.
        EXPECT_EQ(child.dietClass, c.herbivoresOnly == 1 ? kHerbivore : kCarnivore);
        EXPECT_EQ(child.kind, c.herbivoresOnly == 1 ? kKindHerbivore : kKindCarnivore);
        EXPECT_LE(std::abs(child.x - parent.x), 20);
        EXPECT_LE(std::abs(child.y - parent.y), 20);
        // The child has a network of its own instead of sharing its parent's.
        EXPECT_NE(child.netId, parent.netId);
        ExpectSound();
        float spent, gained, lifespan, diversity;
        int32_t births, deaths;
        RoundStatistics(spent, gained, lifespan, births, deaths, diversity);
        EXPECT_EQ(births, 1);
        FreeWorld();
        started = false;
    }
}

TEST_F(AnimalLifeTest, TheDeadAreRemovedAfterTheWalkAndAtMost400AtATime)
{
    Start(500, 500);
    // 401 starving animals: 400 die, the last one is kept alive with energy 1.
    for (int32_t i = 0; i < 401; ++i) {
        // Mixed diets and all six sizes take part, so that corpses of each size must find room
        // where their animals stood.
        Animal a = MakeAnimal(i % 3 == 0 ? kHerbivore : kOmnivore, 1 + i % 6);
        a.energy = 1;
        a.age = 50;
        a.visionRange = 5;
        // Rows of 45, ten units apart, leave space between even the largest animals.
        Place(a, 10 * (i % 45) + 20, 10 * (i / 45) + 20);
    }
    AnimalStep();
    EXPECT_EQ(CountAnimals(), 1);
    EXPECT_NE(Log().find("Animals: Exceeded max deaths this round!"), std::string::npos);
    // One corpse for each of the 400 dead: the space of an animal must be given up before its
    // corpse is put in the same place.
    EXPECT_EQ(ListCount(CorpseList()), 400u); // corpses are on by default
    ExpectSound();
    float spent, gained, lifespan, diversity;
    int32_t births, deaths;
    RoundStatistics(spent, gained, lifespan, births, deaths, diversity);
    EXPECT_EQ(deaths, 400);
    // All started at age 50 and aged by one in the step that killed them.
    EXPECT_EQ(lifespan, 51.0f);
}

TEST_F(AnimalLifeTest, NoChildIsBornIntoAFullWorld)
{
    Start(260, 260);
    for (int32_t i = 0; i < kMaxAnimals; ++i) {
        Animal a = MakeAnimal(kHerbivore);
        a.visionRange = 0;
        a.maxSize = 1;
        // At size 1 the store is 4 * storeFactor: 400 for the first animal, well below its 50000,
        // and 400000 for the others, well above it. With maxSize 1 the surplus cannot go into
        // growth.
        a.storeFactor = i == 0 ? 100 : 100000; // only the first breeds
        a.energy = 50000;
        Place(a, 4 * (i % 64), 4 * (i / 64));
    }
    AnimalStep();
    EXPECT_EQ(CountAnimals(), kMaxAnimals);
    // The parent paid for the birth all the same.
    const Animal& parent = *GetAnimal(0);
    // 1 is the metabolism of a young animal and 4000 the price of the birth, taken before it turns
    // out that the list has no room for the child.
    EXPECT_EQ(parent.energy, 50000 - 1 - parent.energySpent - 4000);
    ExpectSound();
}

TEST_F(AnimalLifeTest, StatisticsOfThePopulation)
{
    Start(500, 500);
    // Starting from -1 shows that NetStats writes 0 for an empty population and does not leave its
    // arguments untouched.
    float nodes = -1, cons = -1;
    NetStats(nodes, cons);
    EXPECT_EQ(nodes, 0.0f);
    EXPECT_EQ(cons, 0.0f);
    EXPECT_EQ(SpeciesDiversity(), 0.0f);

    // Bits 0 and 1 against bit 0 alone: p = 1 and 0.5, each animal 0.5 away.
    Animal a = MakeAnimal(kHerbivore);
    a.speciesBits = 1;
    const int32_t first = Place(a, 100, 100);
    // A single animal agrees with itself in each bit, so there is no diversity.
    EXPECT_EQ(SpeciesDiversity(), 0.0f);
    a.speciesBits = 3;
    const int32_t second = Place(a, 200, 100);
    EXPECT_FLOAT_EQ(SpeciesDiversity(), 0.5f);
    Place(MakeAnimal(kCarnivore), 300, 100);
    Place(MakeAnimal(kOmnivore), 400, 100);

    int32_t herbivores = 0, carnivores = 0, omnivores = 0;
    PopulationByDiet(herbivores, carnivores, omnivores);
    EXPECT_EQ((std::array<int32_t, 3>{herbivores, carnivores, omnivores}),
              (std::array<int32_t, 3>{2, 1, 1}));
    NetStats(nodes, cons);
    float expectedNodes = 0, expectedCons = 0;
    // The carnivore and the omnivore were placed third and fourth and so have the list ids 2 and
    // 3.
    for (int32_t id : {first, second, 2, 3}) {
        expectedNodes += static_cast<float>(NET_NumNodes(GetAnimal(id)->netId));
        expectedCons += static_cast<float>(NET_NumCons(GetAnimal(id)->netId));
    }
    EXPECT_FLOAT_EQ(nodes, expectedNodes / 4);
    EXPECT_FLOAT_EQ(cons, expectedCons / 4);
}

TEST_F(AnimalLifeTest, StoredAnimalsAreListedOnlyWhenSound)
{
    Start(500, 500);
    Animal stored = MakeAnimal(kOmnivore, 3);
    stored.animalId = 5;
    stored.age = 300;
    struct Case { int32_t Animal::*field; int32_t value; };
    // Each row breaks one field of a sound size 3 omnivore. The kind must match the diet class,
    // the size must not exceed maxSize, and the speed limit is 16 * 3 = 48, so 49 is too fast.
    // Fractions stay within 99 either way. For size 0x10000000, 16 times the size is 2^32, which
    // no longer fits in 32 bits.
    const Case broken[] = {{&Animal::dietClass, 5}, {&Animal::kind, kKindHerbivore},
                           {&Animal::size, 0},      {&Animal::size, 7},
                           {&Animal::maxSize, 2},   {&Animal::direction, 4},
                           {&Animal::vx, 49},       {&Animal::fy, -100},
                           // a size whose speed limit would overflow
                           {&Animal::size, 0x10000000}, {&Animal::size, INT32_MIN},
                           {&Animal::visionRange, 101}, {&Animal::visionRange, -1},
                           {&Animal::dietGenes, 8},  {&Animal::energy, -1},
                           {&Animal::age, -1},       {&Animal::birthEnergy, -1}};
    for (const Case& c : broken) {
        Animal bad = stored;
        bad.*c.field = c.value;
        const int32_t serial = NextAnimalSerial();
        EXPECT_EQ(AddStoredAnimal(bad, -1, 100, 100, AnimalOrigin::Loaded), 0);
        // A refused record still uses up a serial, so serials can have gaps.
        EXPECT_EQ(NextAnimalSerial(), serial + 1);
    }
    const int32_t net = NET_NewRnd();
    const int32_t id = static_cast<int32_t>(AnimalList().insertCursor);
    ASSERT_EQ(AddStoredAnimal(stored, net, 120, 130, AnimalOrigin::Loaded), 1);
    // A stored animal keeps the serial it was saved with, while its network and position come from
    // the arguments of the call.
    EXPECT_EQ(GetAnimal(id)->animalId, 5);
    EXPECT_EQ(GetAnimal(id)->netId, net);
    EXPECT_EQ(GetAnimal(id)->x, 120);
    EXPECT_EQ(GetAnimal(id)->age, 300);
    ExpectSound();
}

TEST_F(AnimalLifeTest, FatalMessagesOfCollisions)
{
    Start(500, 500);
    const int32_t id = Place(MakeAnimal(kCarnivore), 100, 100);
    // The table holds plain function pointers, so its lambdas cannot capture the id; a static
    // variable can be used without a capture.
    static int32_t bumper;
    bumper = id;
    struct Case { void (*call)(); const char* message; };
    const Case cases[] = {
        {[] {
             int32_t geid = -1;
             // The element names animal 999 as its owner, and no such animal is in the list.
             PlaceElement(kKindHerbivore, 1, 300, 300, 0, geid, kOwnerHerbivore, 999);
             Interact(*GetAnimal(bumper), bumper, geid);
         },
         "Bad Animal Pointer Returned"},
        {[] {
             int32_t geid = -1;
             // The owner category is forced to a value that Interact has no branch for, which
             // leads to its last, fatal one.
             PlaceElement(kKindBlock, 1, 300, 300, 0, geid, static_cast<OwnerCategory>(6), 0);
             Interact(*GetAnimal(bumper), bumper, geid);
         },
         "Animals: How could we get here?"},
    };
    for (const Case& c : cases)
        EXPECT_FATAL(c.call(), c.message);
}

} // namespace
