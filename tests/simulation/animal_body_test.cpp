/*
 * Checks how a single animal senses, moves, accelerates and turns, and how animals enter the
 * world. Several tests walk a table: each row fills an animal record, calls one function and
 * compares the result with numbers worked out by hand. Two sweeps instead compare against a plain
 * reference calculation over many random values. Tests that need elements on the grid open a world
 * with Start, and those that open one per row free it before the next. Accelerate and Turn are
 * tested on the record alone, so their animals are never placed.
 */
#include "animal_body.h"
#include "blocks.h"
#include "ecosystem_fixture.h"
#include "plants.h"
#include "random.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

using AnimalBodyTest = EcosystemTest;

// Widens the first ten network inputs to 32 bits, so that a failed comparison prints numbers where
// int8_t would print as characters. The buffer must have room for all kNetInputs values, since
// FillNetInputs computes the eyes as well.
std::array<int32_t, 10> BodyInputs(const Animal& a)
{
    int8_t in[kNetInputs];
    FillNetInputs(a, in);
    std::array<int32_t, 10> body{};
    for (int32_t i = 0; i < 10; ++i)
        body[i] = in[i];
    return body;
}

TEST_F(AnimalBodyTest, BodyInputsTellFacingSpeedEnergyContactAgeAndGrowth)
{
    Start(500, 500);
    struct Case {
        int32_t direction, size, maxSize, storeFactor, energy, age, vx, vy, touched, ate;
        std::array<int32_t, 10> inputs;
    };
    // The first four inputs mark the facing with a single 127, in the order -x, +x, -y, +y, which
    // are directions 2, 3, 0 and 1. Input 7 is 0 unless the animal touched something; then it is
    // 127 if it ate and -127 if it did not. The fourth row sets ate without touched and still
    // expects 0.
    const Case cases[] = {
        // Energy 24355 * 254 / 76320 = 81; age 39823 * 254 / 10000 - 127 = 884,
        // whose low byte is 116; growth 5 * 254 / 6 - 127 = 84.
        {2, 6, 6, 2120, 24355, 39823, 0, 0, 0, 0, {127, 0, 0, 0, 0, 0, -46, 0, 116, 84}},
        // Energy beyond the capacity wraps round: 508 - 127 = 381, low byte 125.
        {3, 1, 1, 100, 200, 0, 96, -96, 1, 1, {0, 127, 0, 0, 96, -96, 125, 127, -127, -127}},
        // A store factor of 0 or below leaves no room: the store reads full.
        {0, 2, 4, 0, 500, 10000, 0, 0, 1, 0, {0, 0, 127, 0, 0, 0, 127, -127, 127, -64}},
        {1, 2, 4, -50, 500, 5000, -5, 7, 0, 1, {0, 0, 0, 127, -5, 7, 127, 0, 0, -64}},
        {1, 2, 4, 1000, 0, 0, 0, 0, 0, 0, {0, 0, 0, 127, 0, 0, -127, 0, -127, -64}},
    };
    for (const Case& c : cases) {
        Animal a = MakeAnimal(kHerbivore, c.size);
        a.direction = c.direction;
        a.maxSize = c.maxSize;
        a.storeFactor = c.storeFactor;
        a.energy = c.energy;
        a.age = c.age;
        a.vx = c.vx;
        a.vy = c.vy;
        a.touched = c.touched;
        a.ate = c.ate;
        // The eyes get no range because their inputs are not compared here.
        a.visionRange = 0;
        a.x = a.y = 250;
        EXPECT_EQ(BodyInputs(a), c.inputs) << "case with energy " << c.energy;
    }
}

TEST_F(AnimalBodyTest, EnergyAndGrowthInputsAreTheIntegerQuotientsForEveryValue)
{
    Start(500, 500);
    // The energy input: energy * 254 (wrapping in 32 bits) / trunc(size^2 *
    // storeFactor) - 127, to the low byte; the growth input (size - 1) * 254 /
    // maxSize - 127. Quotients that are whole numbers or just below one, huge
    // stores and energies, dead animals and sizes beyond the gene are swept.
    std::mt19937 random(5);
    // 8454660 is the largest energy whose product with 254 still fits in 32 bits (2147483640);
    // -8454661 is the first on the negative side whose product wraps.
    const int32_t energies[] = {0, 1, -1, 253, 254, 255, INT32_MAX, INT32_MIN, 8454660, -8454661};
    for (int32_t i = 0; i < 200000; ++i) {
        Animal a = MakeAnimal(kHerbivore, 1);
        a.size = static_cast<int32_t>(random() % 7) + 1;
        a.maxSize = static_cast<int32_t>(random() % 8) + 1;
        // Every third animal gets an ordinary store factor below 60000. The others get 32 random
        // bits shifted right by 0 to 31, which spreads them over all magnitudes; with no shift the
        // value can also turn out negative.
        a.storeFactor = i % 3 == 0 ? static_cast<int32_t>(random() % 60000)
                                   : static_cast<int32_t>(random() >> (random() % 32));
        // The product is taken in 64 bits and then capped, because 7 * 7 times a large store
        // factor does not fit in 32.
        const int64_t capacity = std::min<int64_t>(
            static_cast<int64_t>(a.size) * a.size * a.storeFactor, INT32_MAX);
        a.energy = i < 10 ? energies[i] : static_cast<int32_t>(random());
        // Energies beside k * capacity / 254 put the quotient at or next to the whole number k,
        // where a calculation with a small rounding error would land one off.
        if (i % 5 == 0) // a whole number of stores, give or take one unit
            a.energy = static_cast<int32_t>(capacity * (random() % 9) / 254 + (i % 3) - 1);
        a.visionRange = 0;
        a.x = a.y = 250;
        // Multiplying as unsigned makes the wrap well defined; the same overflow in signed
        // arithmetic would be undefined behaviour.
        const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(a.energy) * 254u);
        // The 64-bit division truncates towards zero, and the cast then keeps the low byte. A
        // capacity of 0 or below must be caught first, both to avoid dividing by zero and because
        // such a store reads as full.
        const int8_t energy =
            capacity <= 0 ? int8_t{127} : static_cast<int8_t>(product / capacity - 127);
        int8_t in[kNetInputs];
        FillNetInputs(a, in);
        ASSERT_EQ(in[6], energy) << a.energy << " " << a.size << " " << a.storeFactor;
        // Size may exceed maxSize here. Size 7 with maxSize 1 gives 6 * 254 - 127 = 1397, whose
        // low byte is 117.
        ASSERT_EQ(in[9], static_cast<int8_t>((a.size - 1) * 254 / a.maxSize - 127))
            << a.size << " " << a.maxSize;
    }
}

// What an observer at (101, 100) facing +x sees with its centre eye, whose
// first point is (105, 101): an element at x0 104 is met at step 0, one at
// x0 114 at step 9.
TEST_F(AnimalBodyTest, TheCentreEyeReportsWhatItMeetsFirst)
{
    // Animal targets are named by their diet class.
    enum Target {
        kHerb = kHerbivore,
        kOmni = kOmnivore,
        kCarn = kCarnivore,
        // These values start at 10 to stay clear of the diet classes above, which share the enum
        // and the switch below; equal values would give duplicate case labels.
        kWeedStage1 = 10,
        kWeedStage3,
        kCorpse,
        kBlock,
        kSource
    };
    struct Case {
        int32_t observerDiet, observerSize, range;
        Target target;
        int32_t targetSize, targetX, speciesDiff, allPlantsEdible, allowSpeciation;
        std::array<int32_t, 4> seen; // food, obstacle, mate, danger
    };
    // The strengths fit (range - step) * (127 / range) with integer division. Range 10 gives 10 *
    // 12 = 120 at step 0 and 1 * 12 = 12 at step 9; range 61 gives 61 * 2 = 122; range 100 at step
    // 9 gives 91 * 1 = 91. A predator that could eat the observer counts as obstacle and danger at
    // once, and a range of 0 sees nothing.
    const Case cases[] = {
        {kHerbivore, 1, 10, kWeedStage1, 1, 104, 0, 0, 1, {120, 0, 0, 0}},
        {kHerbivore, 1, 10, kWeedStage1, 1, 114, 0, 0, 1, {12, 0, 0, 0}},
        {kCarnivore, 1, 10, kWeedStage1, 1, 104, 0, 0, 1, {0, 120, 0, 0}},
        {kHerbivore, 2, 10, kWeedStage3, 3, 104, 0, 0, 1, {0, 120, 0, 0}},
        {kHerbivore, 2, 10, kWeedStage3, 3, 104, 0, 1, 1, {120, 0, 0, 0}},
        {kOmnivore, 3, 10, kWeedStage3, 3, 104, 0, 0, 1, {120, 0, 0, 0}},
        {kHerbivore, 1, 61, kHerb, 1, 104, 3, 1, 1, {0, 0, 122, 0}},
        {kHerbivore, 1, 61, kHerb, 1, 104, 4, 1, 1, {0, 122, 0, 0}},
        {kHerbivore, 1, 61, kHerb, 1, 104, 4, 1, 0, {0, 0, 122, 0}},
        {kHerbivore, 1, 10, kOmni, 1, 104, 0, 1, 1, {0, 120, 0, 120}},
        {kHerbivore, 2, 10, kOmni, 1, 104, 0, 1, 1, {0, 120, 0, 0}},
        {kOmnivore, 1, 10, kHerb, 1, 104, 0, 1, 1, {120, 0, 0, 0}},
        {kOmnivore, 1, 10, kHerb, 2, 104, 0, 1, 1, {0, 120, 0, 0}},
        {kOmnivore, 1, 10, kOmni, 2, 104, 0, 1, 1, {0, 0, 120, 0}},
        {kOmnivore, 1, 10, kCarn, 2, 104, 0, 1, 1, {0, 120, 0, 120}},
        {kCarnivore, 2, 10, kOmni, 2, 104, 0, 1, 1, {120, 0, 0, 0}},
        {kCarnivore, 2, 10, kOmni, 3, 104, 0, 1, 1, {0, 120, 0, 0}},
        {kCarnivore, 2, 10, kCarn, 6, 104, 0, 1, 1, {0, 0, 120, 0}},
        {kHerbivore, 1, 10, kCorpse, 4, 104, 0, 1, 1, {0, 120, 0, 0}},
        {kCarnivore, 1, 10, kCorpse, 4, 114, 0, 1, 1, {12, 0, 0, 0}},
        {kOmnivore, 1, 100, kBlock, 1, 114, 0, 1, 1, {0, 91, 0, 0}},
        {kOmnivore, 1, 10, kSource, 1, 104, 0, 1, 1, {0, 120, 0, 0}},
        {kOmnivore, 1, 0, kSource, 1, 104, 0, 1, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        AnimalParams params = DefaultAnimalParams();
        params.AllPlantsEdible = c.allPlantsEdible;
        params.AllowSpeciation = c.allowSpeciation;
        Start(500, 500, 0, params);
        switch (c.target) {
        case kWeedStage1:
        case kWeedStage3: PutWeed(c.targetSize, c.targetX, 100); break;
        case kHerb:
        case kOmni:
        case kCarn: {
            Animal other = MakeAnimal(c.target, c.targetSize);
            // Sets the lowest speciesDiff bits: a difference of 3 gives 7, one of 4 gives 15.
            // Three differing bits still make a mate, four do not, unless speciation is switched
            // off.
            other.speciesBits = (1 << c.speciesDiff) - 1;
            Place(other, c.targetX, 100);
            break;
        }
        case kCorpse: ASSERT_EQ(AddCorpse(c.targetX, 100, c.targetSize), 1); break;
        // The block at y 90 and the source at y 95 start above the eye's row, y 101, but reach
        // down across it.
        case kBlock: ASSERT_EQ(AddStoredBlock(Block{-1, c.targetX, 90, 1}), 1); break;
        case kSource: {
            const EnergySource source{c.targetX, 95, 100, -1};
            ASSERT_EQ(LoadEnergySources(&source, 1), 1);
            break;
        }
        }
        // The observer is filled in but never placed. FillNetInputs needs just the record, and the
        // grid then holds nothing but the target.
        Animal observer = MakeAnimal(c.observerDiet, c.observerSize);
        observer.x = 101;
        observer.y = 100;
        observer.visionRange = c.range;
        int8_t in[kNetInputs];
        FillNetInputs(observer, in);
        // Inputs 10 to 21 are three eyes of four values each, in the order food, obstacle, mate,
        // danger; the centre eye is the last of the three.
        const std::array<int32_t, 4> centre{in[18], in[19], in[20], in[21]};
        EXPECT_EQ(centre, c.seen) << "observer " << c.observerDiet << "/" << c.observerSize
                                  << " target " << c.target << "/" << c.targetSize;
        ExpectSound();
        FreeWorld();
        // The next row calls Start again with its own parameters, so the fixture's flag is cleared
        // together with the world.
        started = false;
    }
}

// The eyes read an element's look, not its owner's record: the world check
// reports a look that has fallen behind the record it stands for.
TEST_F(AnimalBodyTest, TheWorldCheckReportsALookUnlikeItsOwner)
{
    Start(500, 500);
    Animal& seen = *GetAnimal(Place(MakeAnimal(kOmnivore, 1), 100, 100));
    Plant& weed = *GetPlant(PutWeed(1, 200, 200));
    ExpectSound();
    // Each change keeps the size class, so only the look tells them apart.
    const std::function<void(int32_t)> changes[] = {
        [&](int32_t by) { seen.size += by; },
        [&](int32_t by) { seen.speciesBits += by; },
        [&](int32_t by) { weed.size += by; },
    };
    for (const auto& change : changes) {
        // The record is written directly, so the look kept with its element stays as it was.
        // Taking the change back must make the check pass again, which also leaves each change to
        // be tested alone.
        change(1);
        EXPECT_NE(WorldConsistencyProblem(), "");
        change(-1);
        ExpectSound();
    }
}

TEST_F(AnimalBodyTest, EveryEyeSeesTheWorldsEdgeAsAnObstacle)
{
    Start(500, 500);
    Animal a = MakeAnimal(kHerbivore);
    a.x = 495; // the eyes start at x 498 and meet the edge at their second point
    a.y = 100;
    a.visionRange = 10;
    int8_t in[kNetInputs];
    FillNetInputs(a, in);
    // The edge is met at step 1, so each eye reports (10 - 1) * 12 = 108 in its second value, the
    // obstacle.
    const std::vector<int32_t> eyes(in + 10, in + 22);
    EXPECT_EQ(eyes, (std::vector<int32_t>{0, 108, 0, 0, 0, 108, 0, 0, 0, 108, 0, 0}));
}

TEST_F(AnimalBodyTest, RaysSeeWhatPointLookUpsAlongThemWouldSee)
{
    // Cells of two units (the world's) and of other sizes.
    for (int32_t cellSize : {2, 1, 3}) {
        // This test sets up the element grid by itself, without Start, since the cell size has to
        // differ from the world's.
        InitGraphics(cellSize, 300, 200);
        SetRandomSeed(17);
        for (int32_t i = 0; i < 300; ++i) {
            int32_t geid = -1;
            // Whether a corpse finds room at its random place does not matter: the ray and the
            // point look-ups read the same grid.
            PlaceElement(kKindCorpse, 1, RandomUpTo(300), RandomUpTo(200), 0, geid, kOwnerCorpse,
                         0);
        }
        for (int32_t ray = 0; ray < 20000; ++ray) {
            // Starting points may lie a few units outside the grid, and directions include
            // diagonals and (0, 0), which looks at the starting point again and again.
            const int32_t x = RandomUpTo(310) - 5, y = RandomUpTo(210) - 5;
            const int32_t dx = RandomUpTo(2) - 1, dy = RandomUpTo(2) - 1;
            const int32_t steps = RandomUpTo(120);
            int32_t expected = kNoElement, expectedStep = -1;
            // The reference walks point by point. The starting point itself is not looked at: step
            // 0 is one move away from it. The walk ends at the first hit, which leaves
            // expectedStep at that point.
            for (int32_t s = 0; s < steps && expected == kNoElement; ++s) {
                expected = ElementAt(x + (s + 1) * dx, y + (s + 1) * dy);
                expectedStep = s;
            }
            int32_t step = -1;
            ASSERT_EQ(ElementAlongRay(x, y, dx, dy, steps, step), expected)
                << x << "," << y << " by " << dx << "," << dy << " for " << steps << ", cells of "
                << cellSize;
            // With nothing met, expectedStep merely holds the last step tried, so there is nothing
            // to compare.
            if (expected != kNoElement) {
                ASSERT_EQ(step, expectedStep);
            }
        }
        ShutdownGraphics();
    }
}

TEST_F(AnimalBodyTest, MovesApplyFrictionCarryFractionsAndStopAtObstacles)
{
    struct Case {
        int32_t x, vx, vy, fx, fy;
        bool blockAhead;
        int32_t result, hit, newX, newY, newFx, newFy, newVx, newVy;
    };
    // Velocities and fractions count hundredths of a unit. Friction first takes 1 off the speed,
    // then the rest joins the fraction and whole units are moved: -31 becomes -30, and with -90
    // makes -120, one unit back with -20 carried. A blocked move keeps position and fraction but
    // also keeps the slowed velocity; it is Interact that stops the animal.
    const Case cases[] = {
        {200, 1, 0, 0, 0, false, 0, 0, 200, 200, 0, 0, 0, 0},      // friction stops it first
        {200, 50, 0, 0, 0, false, 0, 0, 200, 200, 49, 0, 49, 0},
        {200, 30, 0, 90, 0, false, 0, 0, 201, 200, 19, 0, 29, 0},  // tx 119, carry 1
        {200, -31, 0, 0, 0, false, 0, 0, 200, 200, -30, 0, -30, 0},
        {200, -31, 0, -90, 0, false, 0, 0, 199, 200, -20, 0, -30, 0},
        {200, 0, 100, 0, 50, false, 0, 0, 200, 201, 0, 49, 0, 99},
        {200, 0, -96, 0, -99, false, 0, 0, 200, 199, 0, -94, 0, -95},
        // At x 201 the animal covers cell columns 100..101; one unit on, it
        // would reach column 102, where the tree (element 0) stands.
        {201, 96, 0, 50, 0, true, 1, 0, 201, 200, 50, 0, 95, 0},
        {201, 96, 0, 0, 0, true, 0, 0, 201, 200, 95, 0, 95, 0},    // within its unit
        {497, 96, 0, 50, 0, false, 1, -2, 497, 200, 50, 0, 95, 0}, // the world's edge
    };
    for (const Case& c : cases) {
        Start(500, 500);
        if (c.blockAhead) {
            // The block goes in before the animal and so becomes element 0, the value expected in
            // hit. Its x of 205 falls in cell column 102.
            ASSERT_EQ(AddStoredBlock(Block{-1, c.x + 4, 195, 1}), 1);
        }
        const int32_t id = Place(MakeAnimal(kHerbivore), c.x, 200);
        Animal& a = *GetAnimal(id);
        a.vx = c.vx;
        a.vy = c.vy;
        a.fx = c.fx;
        a.fy = c.fy;
        int32_t hit = 0;
        EXPECT_EQ(MoveAnimal(a, hit), c.result);
        // The hit element has a meaning only when the move was blocked.
        if (c.result == 1) {
            EXPECT_EQ(hit, c.hit);
        }
        EXPECT_EQ((std::array<int32_t, 6>{a.x, a.y, a.fx, a.fy, a.vx, a.vy}),
                  (std::array<int32_t, 6>{c.newX, c.newY, c.newFx, c.newFy, c.newVx, c.newVy}))
            << "vx " << c.vx << " vy " << c.vy << " fx " << c.fx << " fy " << c.fy;
        ExpectSound();
        FreeWorld();
        started = false;
    }
}

TEST_F(AnimalBodyTest, AccelerationPushesAlongTheFacingWithinALimitAndCostsEnergy)
{
    struct Case {
        int32_t size, direction, vx, vy, energy, output;
        int32_t newVx, newVy, newEnergy, spent;
    };
    // The push is a quarter of the output, truncated, and costs its absolute value times the size:
    // 127 / 4 = 31, at size 2 costing 62. The cost is for the full push even when the speed limit
    // cuts it, as at size 1, where 31 is paid for a change of 16. An animal that cannot pay in
    // full still gets the whole push and ends at 0.
    const Case cases[] = {
        {2, 3, 0, 0, 1000, 127, 31, 0, 938, 62},
        {2, 3, 20, 0, 1000, 127, 32, 0, 938, 62},   // clamped to 16 per size unit
        {2, 3, 0, 40, 1000, 127, 31, 32, 938, 62},  // both axes are clamped
        {2, 2, 0, 0, 1000, 127, -31, 0, 938, 62},
        {2, 0, 0, 0, 1000, -127, 0, 31, 938, 62},   // backwards: -31 along -y
        {1, 1, 0, 0, 1000, -127, 0, -16, 969, 31},
        {6, 3, 90, 0, 1000, 19, 94, 0, 976, 24},
        {3, 3, 5, 0, 1000, -3, 5, 0, 1000, 0},      // a quarter of -3 is 0
        {2, 3, 0, 0, 50, 127, 31, 0, 0, 50},        // what it has is spent
        {2, 3, 0, 0, 62, 127, 31, 0, 0, 62},
    };
    for (const Case& c : cases) {
        Animal a = MakeAnimal(kHerbivore, c.size);
        a.direction = c.direction;
        a.vx = c.vx;
        a.vy = c.vy;
        a.energy = c.energy;
        a.energySpent = 0;
        Accelerate(a, c.output);
        EXPECT_EQ((std::array<int32_t, 4>{a.vx, a.vy, a.energy, a.energySpent}),
                  (std::array<int32_t, 4>{c.newVx, c.newVy, c.newEnergy, c.spent}))
            << "size " << c.size << " direction " << c.direction << " output " << c.output;
    }

    struct TurnCase { int32_t direction, code, after; };
    // Code 3 runs through the directions 0, 3, 1, 2 and back to 0, code 2 through the same ring
    // the other way. Codes 0 and 1 leave the facing alone.
    const TurnCase turns[] = {{0, 3, 3}, {1, 3, 2}, {2, 3, 0}, {3, 3, 1}, {0, 2, 2},
                              {1, 2, 3}, {2, 2, 1}, {3, 2, 0}, {2, 1, 2}, {3, 0, 3}};
    for (const TurnCase& t : turns) {
        Animal a = MakeAnimal(kHerbivore);
        a.direction = t.direction;
        Turn(a, t.code);
        EXPECT_EQ(a.direction, t.after) << t.direction << " code " << t.code;
    }
}

TEST_F(AnimalBodyTest, AddedAnimalsScatterAboutTheirPlaceAndStopAtTheCapacity)
{
    Start(500, 500);
    SetRandomSeed(21);
    for (int32_t i = 0; i < 40; ++i) {
        // AddAnimal returns success, not an id, so the id the new animal will take is read from
        // the cursor before the call.
        const int32_t id = static_cast<int32_t>(AnimalList().insertCursor);
        Animal a = MakeAnimal(i % 2 == 0 ? kHerbivore : kCarnivore);
        a.netId = NET_NewRnd();
        ASSERT_EQ(AddAnimal(a, 250, 250, 1), 1);
        EXPECT_LE(std::abs(GetAnimal(id)->x - 250), 20);
        EXPECT_LE(std::abs(GetAnimal(id)->y - 250), 20);
    }
    // Scattered below the world's low edge they are put on it.
    const int32_t id = static_cast<int32_t>(AnimalList().insertCursor);
    Animal corner = MakeAnimal(kOmnivore);
    corner.netId = NET_NewRnd();
    // Scattering shifts by at most 20, so from -30 each coordinate ends at -10 or lower and has to
    // be pulled up to 0, whatever the draw.
    ASSERT_EQ(AddAnimal(corner, -30, -30, 1), 1);
    EXPECT_EQ(GetAnimal(id)->x, 0);
    EXPECT_EQ(GetAnimal(id)->y, 0);
    const DietCounts counts = GetDietCounts();
    EXPECT_EQ(counts.herbivores, 20);
    EXPECT_EQ(counts.carnivores, 20);
    EXPECT_EQ(counts.omnivores, 1);
    ExpectSound();
    FreeWorld();

    Start(260, 260);
    // Rows of 64 animals, 4 units apart, reach x 252 at most. The last argument of 0 turns
    // scattering off, so each lands exactly on its own place.
    for (int32_t i = 0; i < kMaxAnimals; ++i)
        ASSERT_EQ(AddAnimal(MakeAnimal(kHerbivore), 4 * (i % 64), 4 * (i / 64), 0), 1) << i;
    // x 257 lies beyond the last column of the rows above, so the place is free and the refusal
    // can come only from the capacity.
    EXPECT_EQ(AddAnimal(MakeAnimal(kHerbivore), 257, 257, 0), 0);
    EXPECT_TRUE(LogEndsWith("WARNING: Max number of animals reached"));
    EXPECT_EQ(GetDietCounts().herbivores, kMaxAnimals);
}

TEST_F(AnimalBodyTest, FatalMessages)
{
    Start(500, 500);
    Place(MakeAnimal(kHerbivore), 100, 100);
    struct Case { void (*call)(); const char* message; };
    // Lambdas without captures convert to plain function pointers, which is why they fetch the
    // placed animal again as id 0. The Think cases and the first line of each work on a copy,
    // leaving the listed record intact. Id 5 names neither an animal nor a corpse here.
    const Case cases[] = {
        {[] { AnimalsInit(nullptr); }, "Animals: No Paramaters Provided"},
        {[] { Animal a = *GetAnimal(0); a.netId = -1; Think(a); },
         "Animals: Trying to think with no brain"},
        {[] { Animal a = *GetAnimal(0); a.direction = 7; Think(a); },
         "Animals: What the hell are we doing here?"},
        {[] { RemoveAnimal(5, 0); }, "Animals: attempting to remove an invalid list ID"},
        {[] { RemoveCorpse(5); }, "Animals: attempting to remove an non-existent corpse"},
        {[] { Animal a = MakeAnimal(kHerbivore); a.dietClass = 7; AddAnimal(a, 300, 300, 0); },
         "Animals: why are we here?"},
    };
    for (const Case& c : cases)
        EXPECT_FATAL(c.call(), c.message);
}

} // namespace
