// The life view with a real context on the installed models, pictures and
// fonts: its set-up, the objects it makes for each kind, resizing, the
// camera's commands, the map and picking.
#include "frame_png.h"
#include "gl3d_camera.h"
#include "gl_test_env.h"
#include "life_animal.h"
#include "life_engine.h"
#include "life_fountain.h"
#include "life_plant.h"
#include "random.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;

class LifeViewTest : public EngineDrawTest {
protected:
    void SetUp() override
    {
        EngineDrawTest::SetUp();
        // The installed tree seen through links.
        for (const fs::directory_entry& entry : fs::directory_iterator(std::getenv("ZOE_DIST_DIR")))
            if (entry.path().filename() != "DataDir" && entry.path().filename() != "ErrorLog.txt" &&
                entry.path().filename() != "Init.txt")
                fs::create_symlink(entry.path(), Dir() / entry.path().filename());
        WriteFileBytes("Init.txt", InitText());
        glViewport(0, 0, kGlTestWidth, kGlTestHeight);
        view = std::make_unique<GL3DLifeEngine>();
        view->Initialise(nullptr, 500, 500);
        TakeMessageBoxes();
    }
    void TearDown() override
    {
        view.reset(); // deletes the managers itself
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_COLOR_MATERIAL);
        EngineDrawTest::TearDown();
    }
    virtual std::string InitText() const
    {
        return "fov_angle: 45\nznear: 5\nzFar: 15000\nColor: 0 0 0 .5\nnumber_of_objects: 800\n"
               "min_node_size_limit: 2000\n";
    }
    GL3DCamera& Camera() { return *view->GetCamera(); }
    void Look(double x, double y, double z, double pitch, double yaw)
    {
        GL3DCamera& c = Camera();
        c.position[0] = x;
        c.position[1] = y;
        c.position[2] = z;
        c.rotation[0] = pitch;
        c.rotation[1] = yaw;
    }

    std::unique_ptr<GL3DLifeEngine> view;
};

TEST_F(LifeViewTest, InitialiseSetsTheLimitsCameraTemplatesAndDistances)
{
    const double* limits = view->GetSceneLimits();
    EXPECT_EQ(limits[0], 0);
    EXPECT_EQ(limits[1], 5000);
    EXPECT_EQ(limits[4], 0);
    EXPECT_EQ(limits[5], 5000);
    EXPECT_EQ(Camera().position[0], 500);
    EXPECT_EQ(Camera().position[1], 250);
    EXPECT_EQ(Camera().position[2], 500);
    EXPECT_EQ(Camera().rotation[0], 20);
    EXPECT_EQ(Camera().rotation[1], 135);
    EXPECT_EQ(view->TemplateCount(), 24);
    for (int slot = 0; slot < kCatalogueSize; ++slot)
        EXPECT_EQ(view->TemplateSlot(slot), slot);
    const double range = view->DepthRange();
    EXPECT_DOUBLE_EQ(view->Levels().t2, range * range / 2);
    EXPECT_DOUBLE_EQ(view->Levels().t0, range * range / 32);
    // Composites report levels as soon as one part has them; one-level
    // models do not.
    EXPECT_TRUE(view->TemplateAt(9)->hasLevels);
    EXPECT_FALSE(view->TemplateAt(kTreeTemplate)->hasLevels);
    EXPECT_FALSE(view->TemplateAt(kCorpseTemplate)->hasLevels);
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(LifeViewTest, EachKindGetsItsModelClassAndMapColour)
{
    struct Case {
        int kind, size, slot;
    } cases[] = {{kLifeSunPlant, 2, 7}, {kLifeWeed, 1, 3}, {kLifePlant, 3, 2}, {kLifeSpider, 1, 9},
                 {kLifeLadyBug, 2, 13}, {kLifeAnt, 3, 17}, {kLifeBlock, 1, 18}, {kLifeBlock, 4, 21},
                 {kLifeCorpse, 2, 22}};
    for (const Case& c : cases) {
        const int slot = view->PlaceObject(c.kind, c.size, 100, 200);
        ASSERT_NE(slot, -1) << c.kind;
        GL3DObject* o = view->ObjectAt(slot);
        EXPECT_EQ(o->templateId, c.slot) << c.kind;
        EXPECT_EQ(CategoryOfTemplate(o->templateId), c.kind);
        EXPECT_EQ(o->position[0], 1000);
        EXPECT_EQ(o->position[2], 2000);
        const auto* info = dynamic_cast<GL3DLifeInfo*>(o);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->templateNumber, c.slot);
        EXPECT_EQ(info->size, c.size - 1);
        const bool animal = dynamic_cast<GL3DLifeAnimal*>(o) != nullptr;
        EXPECT_EQ(animal, IsAnimalKind(c.kind)) << c.kind;
        EXPECT_EQ(dynamic_cast<GL3DLifeComplexPlant*>(o) != nullptr, c.kind == kLifeSunPlant);
        EXPECT_EQ(dynamic_cast<GL3DLifePlant*>(o) != nullptr,
                  !animal && c.kind != kLifeSunPlant);
    }
    const int fountain = view->PlaceObject(kLifeEnergySource, 1, 10, 10);
    const auto* source = dynamic_cast<GL3DLifeFountain*>(view->ObjectAt(fountain));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->particleCount, 600);
    EXPECT_FLOAT_EQ(source->mapColour[2], 0.6f);
    EXPECT_EQ(source->scene, view.get());

    EXPECT_EQ(view->PlaceObject(9, 1, 0, 0), -1);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"|placing an unknown type of object"});
}

TEST_F(LifeViewTest, TheLegsOfAnAnimalVanishBeyondTheMiddleDistance)
{
    auto* spider = dynamic_cast<GL3DLifeAnimal*>(view->ObjectAt(view->PlaceObject(kLifeSpider, 2, 50, 50)));
    ASSERT_NE(spider, nullptr);
    ASSERT_EQ(spider->partCount, 9);
    EXPECT_EQ(spider->parts[1]->ShowObj(0, 2), 0); // no level 2 for a leg
    EXPECT_EQ(spider->parts[1]->ShowObj(0, 1), 1);
    EXPECT_EQ(spider->parts[0]->ShowObj(0, 2), 1); // the body has one
}

TEST_F(LifeViewTest, AGrowingWeedKeepsItsSlotAndSwaysAsRemade)
{
    const int slot = view->PlaceObject(kLifeWeed, 1, 30, 30);
    auto* weed = dynamic_cast<GL3DLifePlant*>(view->ObjectAt(slot));
    ASSERT_NE(weed, nullptr);
    const bool sways = view->Grass().Available();
    EXPECT_EQ(weed->shaderOn, sways);
    if (sways) {
        EXPECT_EQ(weed->stiffness, 4.0f);
    }
    view->ResizeObject(slot, 2);
    auto* grown = dynamic_cast<GL3DLifePlant*>(view->ObjectAt(slot));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->templateId, 4);
    EXPECT_EQ(grown->position[0], 300);
    EXPECT_EQ(grown->GetId(), slot);
    if (sways) {
        EXPECT_EQ(grown->stiffness, 4.5f);
    }
    // A corpse does not grow.
    const int corpse = view->PlaceObject(kLifeCorpse, 1, 60, 60);
    view->ResizeObject(corpse, 2);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"|Modifying an unknown type of object"});
    EXPECT_EQ(view->ObjectAt(corpse)->templateId, kCorpseTemplate);
    // A size the kind has no model for loses nothing.
    view->ResizeObject(slot, 7);
    EXPECT_EQ(view->ObjectAt(slot), grown);
    TakeMessageBoxes();
}

// Plants are asked to grow at every stage, mostly to the size they have: the
// first ask remakes a placed plant, which then sways as remade plants do,
// and later asks keep the object (a mark on it stays). An animal asked for
// its size is remade all the same: it stands with its legs at rest.
TEST_F(LifeViewTest, AnObjectAskedForTheSizeItHasIsRemadeOnlyWhereThatChangesIt)
{
    const bool sways = view->Grass().Available();
    struct Case {
        int kind;
        float remadeStiffness; // 0: does not sway
    } cases[] = {{kLifeWeed, 4.5f}, {kLifeBlock, 16.0f} /* a tree */, {kLifePlant, 7.5f}, {kLifeSunPlant, 0},
                 {kLifeBlock, 0} /* a rock, size 2 */};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int size = c.kind == kLifeBlock && c.remadeStiffness == 0 ? 2 : 1;
        const int slot = view->PlaceObject(c.kind, size, 40, 40 + 20 * static_cast<int>(i));
        view->ResizeObject(slot, size);
        GL3DObject* once = view->ObjectAt(slot);
        ASSERT_NE(once, nullptr) << c.kind;
        EXPECT_EQ(once->templateId, TemplateForKind(c.kind, size)) << c.kind;
        if (const auto* plant = dynamic_cast<GL3DLifePlant*>(once); plant != nullptr && sways && c.remadeStiffness > 0) {
            EXPECT_EQ(plant->stiffness, c.remadeStiffness) << c.kind;
        }
        once->rotation[0] = 7; // nothing of the view turns a plant
        view->ResizeObject(slot, size);
        EXPECT_EQ(view->ObjectAt(slot), once) << c.kind;
        EXPECT_EQ(view->ObjectAt(slot)->rotation[0], 7) << c.kind;
    }
    const int slot = view->PlaceObject(kLifeSpider, 2, 100, 100);
    for (int step = 1; step <= 5; ++step)
        view->MoveObject(slot, 100 + 0.3f * static_cast<float>(step), 100);
    view->ResizeObject(slot, 2);
    const auto* spider = dynamic_cast<GL3DLifeAnimal*>(view->ObjectAt(slot));
    ASSERT_NE(spider, nullptr);
    EXPECT_EQ(spider->position[0], 1015);
    for (int i = 0; i < spider->partCount; ++i)
        EXPECT_EQ(spider->parts[static_cast<size_t>(i)]->rotation[1], 0) << i;
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

// Animals walking before a camera for a while: legs swinging by steps of
// many lengths (none, short, too long to swing), one crossing the quadtree's
// leaves at world (125, 250), one growing, one dying and another born, by
// rocks and a corpse (nothing that sways or sparkles, whose wind and sprites
// move on with each frame drawn). Answers the last frame, drawn after the
// rounds, with a frame after every round or with none in between.
std::vector<uint8_t> WalkBeforeTheCamera(GL3DLifeEngine& view, bool frameEveryRound)
{
    GL3DCamera& camera = *view.GetCamera();
    camera.position[0] = 1250;
    camera.position[1] = 90;
    camera.position[2] = 2700;
    camera.rotation[0] = 20;
    camera.rotation[1] = 0;
    view.PlaceObject(kLifeBlock, 3, 116, 245);
    view.PlaceObject(kLifeBlock, 2, 132, 243);
    view.PlaceObject(kLifeCorpse, 2, 128, 252);
    int walkers[] = {view.PlaceObject(kLifeSpider, 3, 121, 249), view.PlaceObject(kLifeLadyBug, 3, 126, 251),
                     view.PlaceObject(kLifeAnt, 2, 122, 254), view.PlaceObject(kLifeSpider, 2, 129, 256)};
    for (int frame = 0; frame < 60; ++frame) // the panels slide in and stay
        view.RenderFrame();
    float at[4][2] = {{121, 249}, {126, 251}, {122, 254}, {129, 256}};
    for (int round = 1; round <= 240; ++round) {
        for (int i = 0; i < 4; ++i) {
            const float step = round % 37 == i ? 0.0f : round % 53 == 0 ? 3.0f : 0.05f + 0.03f * static_cast<float>(i);
            // Round and round, a few world units across.
            const double heading = 0.03 * round + 1.5 * i;
            at[i][0] += static_cast<float>(std::cos(heading)) * step;
            at[i][1] += static_cast<float>(std::sin(heading)) * step;
            view.MoveObject(walkers[i], at[i][0], at[i][1]);
        }
        if (round == 100)
            view.ResizeObject(walkers[2], 3);
        if (round == 170) {
            view.RemoveLifeObject(walkers[3]);
            walkers[3] = view.PlaceObject(kLifeAnt, 1, 127, 250);
            at[3][0] = 127;
            at[3][1] = 250;
        }
        if (frameEveryRound)
            view.RenderFrame();
    }
    view.RenderFrame();
    std::vector<uint8_t> pixels(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Fast-forward draws only every so many rounds, and the animals' steps wait
// for the frame that shows them: that frame is the one drawn after the same
// rounds shown one by one.
TEST_F(LifeViewTest, TheFrameAfterRoundsUndrawnIsTheFrameAfterRoundsDrawnOneByOne)
{
    const std::vector<uint8_t> oneByOne = WalkBeforeTheCamera(*view, true);
    SaveFrameIfAsked("one-by-one");
    view.reset(); // its managers go with it
    view = std::make_unique<GL3DLifeEngine>();
    view->Initialise(nullptr, 500, 500);
    const std::vector<uint8_t> atOnce = WalkBeforeTheCamera(*view, false);
    SaveFrameIfAsked("at-once");
    EXPECT_TRUE(oneByOne == atOnce);
    // The walkers are in the picture: most of it is not the sky's blue.
    int sky = 0;
    for (size_t i = 0; i < atOnce.size(); i += 4)
        sky += atOnce[i] == 102 && atOnce[i + 1] == 102 && atOnce[i + 2] == 191;
    EXPECT_LT(sky, kGlTestWidth * kGlTestHeight / 2);
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(LifeViewTest, CameraCommandsKeepTheCameraOverTheWorld)
{
    Look(5000, 300, 2500, 20, 90); // on the x maximum, looking along +x
    view->CameraCommand(0, 10);
    EXPECT_EQ(Camera().position[0], 5000);
    Look(0, 300, 2500, 20, 90);
    view->CameraCommand(2, 10); // backward past the minimum
    EXPECT_EQ(Camera().position[0], 0);

    Look(2500, 70, 2500, 20, 0);
    view->CameraCommand(6, 10);
    EXPECT_EQ(Camera().position[1], 70); // at 70 it stays
    Camera().position[1] = 75;
    view->CameraCommand(6, 10); // one step along a downward view goes below
    EXPECT_LT(Camera().position[1], 70);
    view->CameraCommand(6, 10);
    EXPECT_EQ(Camera().position[1], 70);
    Camera().position[1] = 3000;
    view->CameraCommand(7, 10);
    EXPECT_EQ(Camera().position[1], 3000);
    Camera().position[1] = 2990;
    view->CameraCommand(7, 10);
    EXPECT_GT(Camera().position[1], 2990);

    const double yaw = Camera().rotation[1];
    view->CameraCommand(1, 10);
    EXPECT_EQ(Camera().rotation[1], yaw + 10);
    view->CameraCommand(3, 10);
    EXPECT_EQ(Camera().rotation[1], yaw);
}

TEST_F(LifeViewTest, TurningKeepsThePitchBetweenAheadAndStraightDown)
{
    Look(1000, 250, 1000, 20, 135);
    view->Turn(10, 30);
    EXPECT_DOUBLE_EQ(Camera().rotation[1], 145);
    EXPECT_DOUBLE_EQ(Camera().rotation[0], 50);
    view->Turn(-20, 100);
    EXPECT_DOUBLE_EQ(Camera().rotation[1], 125);
    EXPECT_DOUBLE_EQ(Camera().rotation[0], GL3DLifeEngine::kHighestPitch);
    view->Turn(0, -200);
    EXPECT_DOUBLE_EQ(Camera().rotation[0], GL3DLifeEngine::kLowestPitch);
    EXPECT_DOUBLE_EQ(Camera().position[0], 1000); // turning moves nothing
}

TEST_F(LifeViewTest, AClickOnTheFullScreenMapTakesTheCameraThere)
{
    view->SetMapMode(true);
    view->Map().SetSize(100, 100); // the test's window is smaller than a display
    const MapGeometry& map = view->Map().Geometry();
    Look(100, 250, 100, 20, 0);
    // A quarter of the map right of its centre and a quarter up (window y
    // downward): the world's point (0.75, 0.25) of its extent.
    const int x = kGlTestWidth / 2 + static_cast<int>(map.mapWidth / 4);
    const int y = kGlTestHeight - (kGlTestHeight / 2 + static_cast<int>(map.mapHeight / 4));
    view->Click(x, y);
    EXPECT_NEAR(Camera().position[0], 0.75 * map.worldWidth, map.worldWidth / map.mapWidth);
    EXPECT_NEAR(Camera().position[2], 0.25 * map.worldHeight, map.worldHeight / map.mapHeight);
    EXPECT_EQ(Camera().position[1], 250);
    EXPECT_EQ(Camera().rotation[1], 0);
    EXPECT_EQ(view->GetSelected(), -1);
    // Beside the map, nothing moves.
    Look(100, 250, 100, 20, 0);
    view->Click(1, kGlTestHeight / 2);
    EXPECT_EQ(Camera().position[0], 100);
}

TEST_F(LifeViewTest, TheFullScreenMapAndBackRestoresTheMinimap)
{
    const MapGeometry before = view->Map().Geometry();
    EXPECT_EQ(before.mapWidth, static_cast<float>(kGlTestWidth / 4 - 20));
    view->SetMapMode(true);
    EXPECT_TRUE(view->Map().FullScreen());
    EXPECT_EQ(view->Map().Geometry().mapWidth, static_cast<float>(kGlTestHeight - 200));
    EXPECT_STREQ(view->MainMenu().items[4]->caption, "3D View");
    view->SetMapMode(false);
    EXPECT_EQ(view->Map().Geometry().mapWidth, before.mapWidth);
    EXPECT_STREQ(view->MainMenu().items[4]->caption, "Full Screen Map");
}

TEST_F(LifeViewTest, ThePanelStartsHiddenAndPanelAndTitleBarKeepToTheirEdgesOnAResize)
{
    // Nothing selected: the panel rests beyond the right edge from the
    // start, and is never drawn.
    GL3DWindow& panel = view->InfoWindow();
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(panel.rect, panel.closedRect);
    for (int frame = 0; frame < 3; ++frame) {
        view->RenderFrame();
        EXPECT_FALSE(panel.IsDrawn()) << frame;
    }
    EXPECT_EQ(panel.rect.left, kGlTestWidth);

    // A smaller window: the title bar along its top, the panel against its
    // right edge at 0.7 of its height, both of their former size.
    const GL2DRect bar = view->TitleBar().rect;
    const GL2DRect open = panel.openRect;
    view->WindowResized(100, 90);
    const GL2DRect& resizedBar = view->TitleBar().rect;
    EXPECT_EQ(resizedBar.top, 90);
    EXPECT_EQ(resizedBar.Height(), bar.Height());
    EXPECT_EQ(resizedBar.Width(), 120);
    EXPECT_EQ(panel.openRect.right, 100);
    EXPECT_EQ(panel.openRect.Width(), open.Width());
    EXPECT_EQ(panel.openRect.Height(), open.Height());
    EXPECT_EQ((panel.openRect.top + panel.openRect.bottom) / 2, 63);
    EXPECT_EQ(panel.closedRect.left, 100);
    EXPECT_EQ(panel.rect, panel.closedRect);
    view->WindowResized(kGlTestWidth, kGlTestHeight);
}

// Whether the frame shows the colour anywhere (as 8-bit channels, give or
// take one).
bool Shows(const float colour[3])
{
    std::vector<unsigned char> rgba(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (std::abs(rgba[i] - std::lround(colour[0] * 255)) <= 1 &&
            std::abs(rgba[i + 1] - std::lround(colour[1] * 255)) <= 1 &&
            std::abs(rgba[i + 2] - std::lround(colour[2] * 255)) <= 1)
            return true;
    return false;
}

TEST_F(LifeViewTest, TheMapShowsWhatEachSlotHoldsNow)
{
    // The map keeps what it learnt of each slot's object; a slot emptied
    // and filled again (perhaps at the same address) by another kind shows
    // the new one's dot.
    Look(1300, 100, 300, 20, 0); // its dot clear of the object's
    MapView& map = view->Map();
    map.SetSize(100, 100);
    map.centreX = kGlTestWidth / 2;
    map.centreY = kGlTestHeight / 2;
    const int slot = view->PlaceObject(kLifeWeed, 1, 30, 30);
    const auto* weed = dynamic_cast<const GL3DLifeInfo*>(view->ObjectAt(slot));
    ASSERT_NE(weed, nullptr);
    const std::array<float, 3> weedColour = {weed->mapColour[0], weed->mapColour[1], weed->mapColour[2]};
    BeginPixelFrame();
    map.Draw();
    EXPECT_TRUE(Shows(weedColour.data()));
    view->RemoveLifeObject(slot);
    ASSERT_EQ(view->InstantiateLifeObjectAt(view->TemplateSlot(TemplateForKind(kLifeBlock, 1)), slot, 300, 0,
                                            300, false, kLifeBlock, 0),
              slot);
    const auto* block = dynamic_cast<const GL3DLifeInfo*>(view->ObjectAt(slot));
    ASSERT_NE(block, nullptr);
    BeginPixelFrame();
    map.Draw();
    EXPECT_TRUE(Shows(block->mapColour));
    EXPECT_FALSE(Shows(weedColour.data()));
}

// Clicks in the window's own pixels (y downward), at an item's centre.
struct Point {
    int x, y;
};
Point CentreOf(const GL2DRect& r)
{
    return {(r.left + r.right) / 2, kGlTestHeight - (r.top + r.bottom) / 2};
}

TEST_F(LifeViewTest, AClickOnAMenuButtonNeverSelects)
{
    const Point file = CentreOf(view->MainMenu().items[0]->rect);
    EXPECT_EQ(view->Click(file.x, file.y), kClickFile);
    EXPECT_EQ(view->GetSelected(), -1);
    // The file menu slides up; its "exit" then answers -2 when nothing is
    // under it, and closes the menu.
    for (int frame = 0; frame < 40; ++frame)
        view->RenderFrame();
    GL3DButton& exit = *view->FileMenu().items[3];
    const Point exitAt = CentreOf(exit.rect);
    EXPECT_TRUE(view->FileMenu().visible);
    EXPECT_EQ(view->Click(exitAt.x, exitAt.y), kClickExit);
    EXPECT_FALSE(view->FileMenu().visible);
    const Point map = CentreOf(view->MainMenu().items[4]->rect);
    EXPECT_EQ(view->Click(map.x, map.y), kClickMap);
    EXPECT_TRUE(view->MapMode());
    EXPECT_EQ(view->Click(map.x, map.y), kClickMap);
    EXPECT_FALSE(view->MapMode());
}

class PickTest : public LifeViewTest {
protected:
    // Objects straight ahead of a camera on the ground's middle, looking
    // along -z from (2500, 60, 4000), slightly down.
    void SetUp() override
    {
        LifeViewTest::SetUp();
        Look(2500, 60, 4000, 5, 0);
    }
    int Place(int kind, int size, double distance)
    {
        const int slot = view->PlaceObject(kind, size, 250, static_cast<int>((4000 - distance) / 10));
        view->GL3DScene::SetObjectPosition(slot, 2500, 0, 4000 - distance);
        return slot;
    }
};

TEST_F(PickTest, TheNearerOfTwoCreaturesIsPicked)
{
    const int far = Place(kLifeLadyBug, 3, 700);
    const int near = Place(kLifeLadyBug, 3, 400);
    view->RenderFrame();
    const int found = view->Pick(kGlTestWidth / 2, kGlTestHeight / 2 + 8);
    EXPECT_EQ(found, near) << "far " << far;
    EXPECT_EQ(view->Click(kGlTestWidth / 2, kGlTestHeight / 2 + 8), kClickPicked);
    EXPECT_EQ(view->GetSelected(), near);
    LifeSelection record;
    record.kind = kLifeLadyBug;
    EXPECT_TRUE(view->SetSelection(&record));
    EXPECT_EQ(view->Selection().kind, kLifeLadyBug);
    // The camera goes behind what it follows; a removed object is dropped.
    view->RenderFrame();
    EXPECT_NEAR(Camera().position[2], view->ObjectAt(near)->position[2] + 100 + 2 * 60, 1e-6);
    view->RemoveLifeObject(near);
    view->RenderFrame();
    EXPECT_EQ(view->GetSelected(), -1);
}

// Looks with that yaw at the point (x, y, z) from that far back along the
// ground and that high up.
void LookAt(GL3DLifeEngine& view, double x, double y, double z, double back, double height, double yaw = 0)
{
    constexpr double kDegrees = 180 / 3.14159265358979323846;
    GL3DCamera& c = *view.GetCamera();
    c.position[0] = x - std::sin(yaw / kDegrees) * back;
    c.position[1] = height;
    c.position[2] = z + std::cos(yaw / kDegrees) * back;
    c.rotation[0] = std::atan2(height - y, back) * kDegrees;
    c.rotation[1] = yaw;
}

// Looks at the middle of an object's box on the ground.
void AimAt(GL3DLifeEngine& view, int slot, double back, double height)
{
    const GL3DObject& o = *view.ObjectAt(slot);
    LookAt(view, o.position[0] + (o.boundingBox[0] + o.boundingBox[1]) / 2, 0,
           o.position[2] + (o.boundingBox[4] + o.boundingBox[5]) / 2, back, height);
}

TEST_F(PickTest, ADensePatchUnderTheCursorStillPicksOneOfIt)
{
    // Forty weeds on one spot: more hits than a buffer of 32 words holds.
    std::vector<int> patch;
    for (int i = 0; i < 40; ++i)
        patch.push_back(Place(kLifeWeed, 3, 600));
    AimAt(*view, patch[0], 300, 200);
    view->RenderFrame();
    glFinish();
    SaveFrameIfAsked("patch");
    const int picked = view->Pick(kGlTestWidth / 2, kGlTestHeight / 2);
    EXPECT_GE(view->LastPickHits(), 40);
    EXPECT_NE(std::find(patch.begin(), patch.end(), picked), patch.end()) << picked;
}

// The window's pixels (as RGBA words, rows from the bottom) after drawing
// the scene, and where two such frames differ.
std::vector<uint32_t> SceneFrame(GL3DLifeEngine& view)
{
    view.Render();
    glFinish();
    std::vector<uint32_t> pixels(static_cast<size_t>(kGlTestWidth * kGlTestHeight));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
std::vector<bool> Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<bool> mask(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        mask[i] = a[i] != b[i];
    return mask;
}
// The distance in pixels (the larger of across and up) from (x, y) to the
// nearest pixel of the mask; a large number for an empty mask.
int DistanceTo(const std::vector<bool>& mask, int x, int y)
{
    int nearest = 1 << 20;
    for (int v = 0; v < kGlTestHeight; ++v)
        for (int u = 0; u < kGlTestWidth; ++u)
            if (mask[static_cast<size_t>(v * kGlTestWidth + u)])
                nearest = std::min(nearest, std::max(std::abs(u - x), std::abs(v - y)));
    return nearest;
}

TEST_F(PickTest, AClickAFewPixelsBesideACreaturePicksItAndFartherAwayNothing)
{
    Look(2500, 60, 4000, 5, 0);
    const std::vector<uint32_t> ground = SceneFrame(*view);
    const int bug = Place(kLifeLadyBug, 1, 500);
    const std::vector<bool> drawn = Differ(ground, SceneFrame(*view));
    ASSERT_NE(std::find(drawn.begin(), drawn.end(), true), drawn.end()) << "the ladybug is not in view";
    // Along the ladybug's middle row, to the right of it: the first pixel 3,
    // 6 and 8 pixels from its nearest one, and one just out of reach. Pick
    // takes window pixels with y downward.
    int lowest = kGlTestHeight, highest = -1;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i]) {
            lowest = std::min(lowest, static_cast<int>(i) / kGlTestWidth);
            highest = std::max(highest, static_cast<int>(i) / kGlTestWidth);
        }
    const int row = (lowest + highest) / 2;
    int right = 0;
    for (int u = 0; u < kGlTestWidth; ++u)
        if (drawn[static_cast<size_t>(row * kGlTestWidth + u)])
            right = u;
    for (const int reach : {3, 6, GL3DLifeEngine::kPickReach, GL3DLifeEngine::kPickReach + 3}) {
        int x = right;
        while (x < kGlTestWidth - 1 && DistanceTo(drawn, x, row) < reach)
            ++x;
        ASSERT_EQ(DistanceTo(drawn, x, row), reach) << "no pixel that far from the ladybug";
        const int expected = reach <= GL3DLifeEngine::kPickReach ? bug : -1;
        EXPECT_EQ(view->Pick(x, kGlTestHeight - 1 - row), expected) << reach << " pixels away";
    }
}

TEST_F(PickTest, TheCreatureNearestTheCursorWinsOverOneNearerTheEye)
{
    // A far ladybug under the cursor and a near one a few pixels beside it:
    // the far one is picked, though the near one also lies within reach.
    const std::vector<uint32_t> ground = SceneFrame(*view);
    const int far = Place(kLifeLadyBug, 3, 600);
    const std::vector<uint32_t> withFar = SceneFrame(*view);
    const int near = Place(kLifeLadyBug, 3, 400);
    view->GL3DScene::SetObjectPosition(near, 2535, 0, 3600);
    const std::vector<bool> farMask = Differ(ground, withFar);
    const std::vector<bool> nearMask = Differ(withFar, SceneFrame(*view));
    std::optional<std::pair<int, int>> spot;
    for (int v = 0; v < kGlTestHeight && !spot; ++v)
        for (int u = 0; u < kGlTestWidth && !spot; ++u) {
            const int distance = DistanceTo(nearMask, u, v);
            if (farMask[static_cast<size_t>(v * kGlTestWidth + u)] && distance >= 3 &&
                distance < GL3DLifeEngine::kPickReach)
                spot = {{u, v}};
        }
    const auto box = [](const std::vector<bool>& mask) {
        int l = 999, r = -1, b = 999, t = -1;
        for (size_t i = 0; i < mask.size(); ++i)
            if (mask[i]) {
                const int u = static_cast<int>(i) % kGlTestWidth, v = static_cast<int>(i) / kGlTestWidth;
                l = std::min(l, u), r = std::max(r, u), b = std::min(b, v), t = std::max(t, v);
            }
        return std::to_string(l) + ".." + std::to_string(r) + " x " + std::to_string(b) + ".." + std::to_string(t);
    };
    ASSERT_TRUE(spot.has_value()) << "the two ladybugs are not a few pixels apart on screen: far " << box(farMask)
                                  << ", near " << box(nearMask);
    EXPECT_EQ(view->Pick(spot->first, kGlTestHeight - 1 - spot->second), far) << "near " << near;
}

TEST_F(PickTest, AMissDrawsFromTheGeneratorWhatOneLookUnderTheCursorDraws)
{
    // A fountain ahead, whose sprites draw from the simulation's generator
    // as they are drawn, and which is never picked: every box is looked in.
    const int fountain = Place(kLifeEnergySource, 1, 600);
    auto& sprites = dynamic_cast<GL3DLifeFountain&>(*view->ObjectAt(fountain)).particles;
    for (int frame = 0; frame < 3; ++frame) // sprites that die are made anew with drawn speeds
        view->Render();
    const std::vector<GL3DParticle> start = sprites;
    SetRandomSeed(12345);
    EXPECT_EQ(view->Pick(kGlTestWidth / 2, kGlTestHeight / 2), -1);
    const uint32_t afterPick = RandomState();
    sprites = start;
    SetRandomSeed(12345);
    EXPECT_EQ(view->PickInBox(kGlTestWidth / 2, kGlTestHeight / 2, 2), -1);
    EXPECT_NE(RandomState(), 12345u) << "the look drew nothing: the test shows nothing";
    EXPECT_EQ(afterPick, RandomState());
}

// A far distance of 600: the pick's frustum ends there, the drawn one 1000
// further.
class FarPickTest : public PickTest {
protected:
    std::string InitText() const override
    {
        return "fov_angle: 45\nznear: 5\nzFar: 600\nnumber_of_objects: 100\nmin_node_size_limit: 2000\n";
    }
};

TEST_F(FarPickTest, AnObjectBeyondTheFarDistanceIsDrawnButNotPicked)
{
    const int rock = Place(kLifeBlock, 4, 2000);
    // Levels go by the distance to the rock's corner (its position). From
    // 400 up and 570 before the corner the rock is a billboard standing on
    // it; 50 up it, 669 away, it is inside the visibility circle (595 ahead)
    // but beyond the far distance.
    const GL3DObject& o = *view->ObjectAt(rock);
    LookAt(*view, o.position[0], 50, o.position[2], 570, 400, 180);
    view->Render();
    glFinish();
    SaveFrameIfAsked("far");
    const Pixel sand = ReadPixel(2, 2);
    const Pixel centre = ReadPixel(kGlTestWidth / 2, kGlTestHeight / 2);
    EXPECT_NE(centre, sand) << "the rock is drawn";
    EXPECT_EQ(view->Pick(kGlTestWidth / 2, kGlTestHeight / 2), -1);
    // Nearer the corner, the model itself: its middle, 558 away.
    LookAt(*view, o.position[0] + (o.boundingBox[0] + o.boundingBox[1]) / 2, 0, o.position[2] + 290,
           390, 400, 180);
    view->Render();
    glFinish();
    SaveFrameIfAsked("near");
    EXPECT_EQ(view->Pick(kGlTestWidth / 2, kGlTestHeight / 2), rock);
}

} // namespace
