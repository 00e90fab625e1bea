// The life view's plain rules without a window: the model catalogue, the
// overlay's numbers and where its texts go, the map's geometry and dots,
// and the walking legs.
#include "general_notation.h"
#include "life_animal.h"
#include "life_engine.h"
#include "life_info.h"
#include "map_view.h"
#include "model_catalogue.h"
#include "overlay_layout.h"
#include "overlay_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ModelCatalogue, KindsFindTheirTemplatesAndTemplatesTheirKinds)
{
    struct Case {
        int kind, size, slot;
    } cases[] = {{kLifePlant, 1, 0},     {kLifePlant, 3, 2},   {kLifeWeed, 1, 3},   {kLifeWeed, 2, 4},
                 {kLifeSunPlant, 1, 6},  {kLifeSpider, 1, 9},  {kLifeLadyBug, 2, 13}, {kLifeAnt, 3, 17},
                 {kLifeBlock, 1, 18},    {kLifeBlock, 4, 21},  {kLifeCorpse, 1, 22}, {kLifeCorpse, 9, 22}};
    for (const Case& c : cases) {
        EXPECT_EQ(TemplateForKind(c.kind, c.size), c.slot) << c.kind << "/" << c.size;
        const int back = c.kind == kLifeCorpse ? kLifeCorpse : c.kind;
        EXPECT_EQ(CategoryOfTemplate(c.slot), back) << c.slot;
    }
    EXPECT_EQ(CategoryOfTemplate(kHerbivoreTemplate), kLifeCorpse);
    EXPECT_EQ(CategoryOfTemplate(-1), kLifeCorpse);
    // No template: energy sources, unknown kinds, sizes beyond the kind's.
    EXPECT_EQ(TemplateForKind(kLifeEnergySource, 1), -1);
    EXPECT_EQ(TemplateForKind(9, 1), -1);
    EXPECT_EQ(TemplateForKind(kLifeWeed, 4), -1);
    EXPECT_EQ(TemplateForKind(kLifeBlock, 0), -1);
}

TEST(ModelCatalogue, EntriesNameTheirFilesByGrowthStage)
{
    const CatalogueEntry ladybug = CatalogueEntryFor(13);
    ASSERT_EQ(ladybug.parts.size(), 7u);
    EXPECT_EQ(ladybug.parts[0].levels[2], "LadyBugL3G2.3oc");
    EXPECT_EQ(ladybug.parts[6].levels[0], "Left3G2.3oc");
    EXPECT_TRUE(ladybug.parts[6].dropLevel2);
    EXPECT_EQ(CatalogueEntryFor(11).parts.size(), 9u); // the spider
    const CatalogueEntry weed = CatalogueEntryFor(5);
    EXPECT_TRUE(weed.twoSided);
    EXPECT_EQ(weed.parts[0].levels[0], "WeedL2G3.3oc");
    EXPECT_EQ(weed.parts[0].levels[2], ""); // level 1's model is shown
    EXPECT_EQ(CatalogueEntryFor(18).parts[0].levels[0], "treeL1.3oc");
    EXPECT_EQ(CatalogueEntryFor(21).parts[0].levels[1], "Rock3L2.3oc");
}

TEST(OverlayText, GeneralNotation)
{
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {{12.345f, 4, "12.35"}, {2.5, 4, "2.5"},      {12.0, 4, "12."},   {0.5, 4, "0.5"},
                 {0.0, 4, "0."},        {999.96, 4, "1000."}, {12345.0, 4, "1.234e+04"},
                 {0.05, 4, "5e-02"},    {-3.25, 5, "-3.25"},  {1234.5678, 5, "1234.6"}};
    for (const Case& c : cases)
        EXPECT_EQ(GeneralNotation(c.value, c.digits), c.text) << c.value;
}

TEST(OverlayText, StatisticsReadNotAvailableUntilTheyArrive)
{
    EXPECT_EQ(CountText(-1), "N/A");
    EXPECT_EQ(CountText(0), "0");
    EXPECT_EQ(AgeInDaysText(-1), "N/A");
    EXPECT_EQ(AgeInDaysText(12345), "12.35");
    EXPECT_EQ(AgeInDaysText(2500), "2.5");
    EXPECT_EQ(AgeInDaysText(12000), "12.");
}

TEST(OverlayText, AnAnimalShowsFourDetailLinesAPlantOnlyItsName)
{
    LifeSelection ant;
    ant.kind = kLifeAnt;
    ant.age = 2500;
    ant.energy = 123456;
    ant.generation = 7;
    ant.size = 3;
    EXPECT_EQ(PanelLines(ant), (std::vector<std::string>{"Ant", "age : 2.5", "energy : 1234.6",
                                                        "generation : 7", "size : 3"}));
    LifeSelection plant;
    plant.kind = kLifeWeed;
    EXPECT_EQ(PanelLines(plant), std::vector<std::string>{"Weed"});
    EXPECT_EQ(PanelLines(LifeSelection{}), std::vector<std::string>{"Block"}); // the initial record
    plant.kind = 12;
    EXPECT_EQ(PanelLines(plant), std::vector<std::string>{"UNKNOWN"});
}

TEST(OverlayLayout, AUnitKeepsItsPlaceUntilItsNumberReachesIt)
{
    EXPECT_EQ(UnitX(345, 300, 8), 345);  // "0.85": the usual place
    EXPECT_EQ(UnitX(345, 340, 8), 348);  // "12.25": a space after the number
    EXPECT_EQ(UnitX(345, 337, 8), 345);  // just room enough
}

TEST(OverlayLayout, StatisticsAndTitleSitWhereDescribedAtTheDisplaysSize)
{
    const std::array<TextPlace, 3> lines = StatisticsPlaces(1280, 1024, 1024);
    const float described[3] = {0.975f, 0.95f, 0.925f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(lines[i].x, 12.8f);
        EXPECT_FLOAT_EQ(lines[i].y, described[i] * 1024) << i;
        EXPECT_FLOAT_EQ(lines[i].scale, 0.9f);
    }
    const TextPlace title = TitlePlace(1280, 1024, 1024, 20, 480, 400);
    EXPECT_FLOAT_EQ(title.x, 0.56f * 1280);
    EXPECT_FLOAT_EQ(title.y, 0.945f * 1024);
    EXPECT_FLOAT_EQ(title.scale, 1);
}

TEST(OverlayLayout, InAWindowOfAnotherSizeNothingIsCutOrOverlaps)
{
    struct Case {
        int width, height;
    } cases[] = {{1024, 768}, {900, 1024}, {640, 480}, {1600, 1200}}; // the last one larger
    // Texts measured at the 1280 x 1024 display's fonts, which keep their
    // size in any window.
    const float titleWidth = 480, statisticsWidth = 390;
    for (const Case& c : cases) {
        const std::array<TextPlace, 3> lines = StatisticsPlaces(c.width, c.height, 1024);
        // As far apart and from the top as at the display's size.
        EXPECT_FLOAT_EQ(lines[0].y, static_cast<float>(c.height) - 25.6f) << c.width;
        EXPECT_NEAR(lines[1].y - lines[2].y, 25.6, 1e-3) << c.width;
        const float statisticsRight = lines[0].x + statisticsWidth;
        const TextPlace title = TitlePlace(c.width, c.height, 1024, 20, titleWidth, statisticsRight);
        EXPECT_GE(title.x, statisticsRight + 20) << c.width;
        EXPECT_LE(title.x + titleWidth * title.scale, static_cast<float>(c.width)) << c.width;
        EXPECT_FLOAT_EQ(title.y, static_cast<float>(c.height) - 0.055f * 1024 * title.scale) << c.width;
    }
    // Wide enough for the title where it is: moved left only as far as the
    // right margin needs.
    const TextPlace moved = TitlePlace(1000, 800, 1024, 20, 480, 400);
    EXPECT_FLOAT_EQ(moved.x, 1000 - 10 - 480);
    EXPECT_FLOAT_EQ(moved.scale, 1);
}

TEST(OverlayLayout, PanelLinesLeaveRoomAboveTheNameAndBetweenThemselves)
{
    const int font = 20;
    const TextPlace name = PanelLinePlace(900, 700, font, 0);
    EXPECT_FLOAT_EQ(name.x, 930);
    EXPECT_FLOAT_EQ(name.scale, 1.4f);
    // The name's letters (about its size high) stay below the top edge.
    EXPECT_LT(name.y + name.scale * font, 700 - 0.5f * font);
    float above = name.y;
    for (int line = 1; line <= 4; ++line) {
        const TextPlace detail = PanelLinePlace(900, 700, font, line);
        EXPECT_FLOAT_EQ(detail.scale, 0.8f);
        // Each line's letters end well below the baseline of the one above.
        EXPECT_GT(above - (detail.y + detail.scale * font), 0.3f * font) << line;
        above = detail.y;
    }
}

TEST(MapView, TheWorldsEdgeIsClippedToTheMinimapsCircle)
{
    const float centre[2] = {0, 0};
    float inside[4];
    const float a[2] = {-10, 3}, b[2] = {10, 3};
    ASSERT_TRUE(ClipToCircle(a, b, centre, 5, inside));
    EXPECT_FLOAT_EQ(inside[0], -4);
    EXPECT_FLOAT_EQ(inside[2], 4);
    EXPECT_FLOAT_EQ(inside[1], 3);
    const float c[2] = {0, 3}; // starting inside: kept from its start
    ASSERT_TRUE(ClipToCircle(c, b, centre, 5, inside));
    EXPECT_FLOAT_EQ(inside[0], 0);
    EXPECT_FLOAT_EQ(inside[2], 4);
    const float d[2] = {-10, 6}, e[2] = {10, 6}; // passes outside
    EXPECT_FALSE(ClipToCircle(d, e, centre, 5, inside));
    const float f[2] = {6, 0}, g[2] = {10, 0}; // its line crosses, the segment does not
    EXPECT_FALSE(ClipToCircle(f, g, centre, 5, inside));
    EXPECT_FALSE(ClipToCircle(f, f, centre, 5, inside)); // no length
}

TEST(MapView, ColoursAndDotSizes)
{
    GL3DLifeInfo info;
    info.SetMapColourFor(kLifeLadyBug, 1);
    EXPECT_FLOAT_EQ(info.mapColour[0], 250 / 255.0f);
    EXPECT_FLOAT_EQ(info.mapColour[1], 10 / 255.0f);
    info.SetMapColourFor(kLifeBlock, 2);
    EXPECT_FLOAT_EQ(info.mapColour[0], 180 / 255.0f);
    info.SetMapColourFor(kLifeBlock, 7);
    EXPECT_FLOAT_EQ(info.mapColour[1], 100 / 255.0f);
    info.SetMapColourFor(kLifeEnergySource, 0);
    EXPECT_FLOAT_EQ(info.mapColour[2], 100 / 255.0f);

    EXPECT_EQ(MapDotSize(4, 1, false), 2);
    EXPECT_EQ(MapDotSize(4, 1, true), 4);
    EXPECT_EQ(MapDotSize(kTreeTemplate, 0, false), 5);
    EXPECT_EQ(MapDotSize(kTreeTemplate, 0, true), 10);
    EXPECT_EQ(MapDotSize(kFirstRockTemplate, 1, true), 14);
    EXPECT_EQ(MapDotSize(kFirstRockTemplate + 2, 3, false), 10);
    EXPECT_EQ(MapDotSize(kHerbivoreTemplate, 0, false), 15);
}

TEST(MapView, TheWorldsCentreIsTheMapsCentre)
{
    MapGeometry map{5000, 3000, 400, 300};
    float px, py;
    map.ObjectPoint(2500, 1500, px, py);
    EXPECT_FLOAT_EQ(px, 0);
    EXPECT_FLOAT_EQ(py, 0);
    map.ObjectPoint(5000, 0, px, py); // world x grows right, world y down
    EXPECT_FLOAT_EQ(px, 200);
    EXPECT_FLOAT_EQ(py, 150);
    float mcx, mcz;
    map.CameraPoint(2500, 1500, mcx, mcz);
    EXPECT_FLOAT_EQ(mcx, 200);
    EXPECT_FLOAT_EQ(mcz, 150);
}

// A six-legged animal whose second right leg is 1.2 wide (its stride).
class WalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < parts; ++i) {
            auto* part = new GL3DObject();
            part->boundingBox[0] = -0.6;
            part->boundingBox[1] = 0.6;
            animal.parts[static_cast<size_t>(i)] = part;
        }
        animal.partCount = parts;
        animal.PrepareAnimal();
    }
    void TearDown() override { ReleaseEngineManagers(); }
    void Step(double dx)
    {
        animal.SetPosition(0, animal.position[0] + dx);
        animal.SetPosition(1, 0);
        animal.SetPosition(2, animal.position[2]);
        animal.AnimateWalk();
    }
    double Swing(int part) const { return animal.parts[static_cast<size_t>(part)]->rotation[1]; }

    int parts = 7;
    GL3DLifeAnimal animal{7};
};

TEST_F(WalkTest, PreparingRaisesTheLegsAndStartsThemInTurn)
{
    EXPECT_FLOAT_EQ(animal.stride, 1.2f);
    EXPECT_EQ(animal.parts[0]->position[1], 0);
    EXPECT_EQ(animal.parts[1]->position[1], 6);
    EXPECT_EQ(animal.swingDirections, (std::vector<float>{-1, 1, -1, 1, -1, 1, -1}));
}

TEST_F(WalkTest, LegsSwingToTenDegreesAndTurnBack)
{
    // Each move of d turns a leg by asin(d / 2 stride), added to its angle.
    const double step = std::asin(2 / 2.4f);
    Step(2);
    EXPECT_NEAR(Swing(1), step, 1e-5);
    EXPECT_NEAR(Swing(2), -step, 1e-5);
    EXPECT_NEAR(Swing(0), -0.4 * step, 1e-5); // the body rocks less
    // Lifted during one half of its swing: a leg below 4 going one way...
    EXPECT_NEAR(animal.parts[1]->rotation[2], step, 1e-5);
    EXPECT_EQ(animal.parts[2]->rotation[2], 0);
    // ... a leg from 4 on going the other way.
    EXPECT_EQ(animal.parts[5]->rotation[2], 0);
    EXPECT_NEAR(animal.parts[4]->rotation[2], -step, 1e-5);
    int steps = 1;
    while (animal.swingDirections[1] > 0 && steps < 100) {
        Step(2);
        ++steps;
    }
    EXPECT_EQ(steps, 11); // 10.8 is held at 10 and the leg turns
    EXPECT_EQ(Swing(1), 10);
    EXPECT_EQ(animal.parts[1]->rotation[2], 0); // and comes down
    Step(2);
    EXPECT_NEAR(Swing(1), 10 - step, 1e-5);
}

TEST_F(WalkTest, AStepOfTwiceTheStrideOrMoreMovesNoLeg)
{
    Step(2.4);
    for (int i = 0; i < parts; ++i) {
        EXPECT_EQ(Swing(i), 0) << i;
        EXPECT_EQ(animal.parts[static_cast<size_t>(i)]->rotation[2], 0) << i;
    }
}

TEST_F(WalkTest, TheHeadingFollowsTheWayAndStaysWhenStill)
{
    Step(2);
    Step(2);
    animal.UpdateHeading(); // moving along +x
    EXPECT_NEAR(animal.rotation[1], -90, 1e-9);
    animal.SetPosition(0, animal.position[0]);
    animal.SetPosition(0, animal.position[0]);
    animal.SetPosition(2, animal.position[2]);
    animal.SetPosition(2, animal.position[2]);
    animal.UpdateHeading(); // still for two updates
    EXPECT_NEAR(animal.rotation[1], -90, 1e-9);
    for (int i = 0; i < 2; ++i) {
        animal.SetPosition(0, animal.position[0]);
        animal.SetPosition(2, animal.position[2] + 3); // now along +z
    }
    animal.UpdateHeading();
    EXPECT_NEAR(animal.rotation[1], -180, 1e-9);
}

} // namespace
