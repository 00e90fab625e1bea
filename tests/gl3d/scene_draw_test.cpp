// The scene with a real context: its configuration at construction, the
// object and template tables, cameras, and frames drawn from generated
// models, checked pixel by pixel.
#include "bmp_writer.h"
#include "frame_png.h"
#include "gl3d_camera.h"
#include "gl3d_scene.h"
#include "gl3d_va_object.h"
#include "gl_test_env.h"
#include "model_writer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using datakit::Image;
using datakit::Model;

class SceneTest : public EngineDrawTest {
protected:
    void SetUp() override
    {
        EngineDrawTest::SetUp();
        // The scene makes the font manager, which loads "default.TTF".
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "default.TTF");
    }
    void TearDown() override
    {
        scene.reset(); // deletes the managers itself
        for (GL3DObjectTemplate* t : templates)
            delete t;
        templates.clear();
        EngineDrawTest::TearDown();
    }

    GL3DScene& Make(const std::string& initText)
    {
        if (!initText.empty())
            WriteFileBytes("Init.txt", initText);
        scene = std::make_unique<GL3DScene>();
        return *scene;
    }

    // A template from one model file per level; kept for the test's life.
    GL3DVAObjectTemplate* Template(const std::string& name, const std::vector<Model>& levels)
    {
        fs::create_directories("models");
        std::vector<std::string> files;
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string file = "models/" + name + std::to_string(i) + ".3oc";
            EXPECT_TRUE(datakit::WriteModel(file, levels[i]));
            files.push_back(file);
        }
        auto* t = new GL3DVAObjectTemplate(files[0].c_str());
        for (size_t i = 1; i < files.size(); ++i)
            t->Load(files[i].c_str(), static_cast<int>(i));
        templates.push_back(t);
        return t;
    }

    std::unique_ptr<GL3DScene> scene;
    std::vector<GL3DObjectTemplate*> templates;
};

// A rectangle x0..x1 by y0..y1 in the z = 0 plane, facing +z.
Model Rectangle(int structureId, double x0, double x1, double y0, double y1, float red = 1,
                float green = 0, float blue = 0)
{
    Model m;
    m.structureId = structureId;
    m.name = "Rect" + std::to_string(structureId);
    m.colour[0] = red;
    m.colour[1] = green;
    m.colour[2] = blue;
    m.AddQuad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0});
    return m;
}

TEST_F(SceneTest, WithoutInitTxtTheDefaultsStandAndTheErrorIsRecorded)
{
    GL3DScene& s = Make("");
    EXPECT_EQ(s.GetLastError(), "ERROR in GL3DSCENE: Init.txt could not be open.");
    EXPECT_TRUE(s.HasError());
    EXPECT_EQ(s.ObjectCapacity(), 500);
    EXPECT_EQ(s.GetSceneLimits()[0], -20000);
    EXPECT_DOUBLE_EQ(s.DepthRange(), 5000 - 0.1);
    EXPECT_EQ(s.GetCamera(), nullptr); // the camera list's head, no camera
    EXPECT_EQ(s.DistanceFromCamsq(3, 4), 25); // the head stands at the origin
}

TEST_F(SceneTest, CamerasAreNumberedFromOne)
{
    GL3DScene& s = Make("number_of_objects: 4\n");
    EXPECT_EQ(s.GetLastError(), "No Error");
    auto* first = new GL3DCamera();
    auto* second = new GL3DCamera();
    second->position[0] = 10;
    s.AddCamera(first);
    s.AddCamera(second);
    s.SelectCamera(2);
    EXPECT_EQ(s.GetCamera(), second);
    EXPECT_EQ(s.DistanceFromCamsq(10, 7), 49);
    s.SelectCamera(1);
    EXPECT_EQ(s.GetCamera(), first);
    s.SelectCamera(3); // beyond the list: none
    EXPECT_EQ(s.GetCamera(), nullptr);
    EXPECT_EQ(s.DistanceFromCamsq(10, 7), 0);
    EXPECT_EQ(s.GetLastError(), "ERROR in GL3DScene::DistanceFromCamsq: No Camera selected");
    EXPECT_FALSE(s.UpdateMidFrustum());
    EXPECT_EQ(s.GetLastError(), "Error in GL3DScene::UpdateMidFrustum: No Camera Selected");
    EXPECT_FALSE(s.HasError()); // these only record
    s.SelectCamera(2);
    s.RemoveCamera(1); // the second camera, the current one
    EXPECT_EQ(s.GetCamera(), nullptr);
}

TEST_F(SceneTest, AddObjectFollowsItsHintAndGrowsWhenFull)
{
    GL3DScene& s = Make("number_of_objects: 3\n");
    auto add = [&]() { return s.AddObject(new GL3DObject()); };
    EXPECT_EQ(add(), 0);
    EXPECT_EQ(add(), 1);
    EXPECT_EQ(add(), 2);
    EXPECT_EQ(s.NextFreeObject(), 3);
    s.RemoveObject(1);
    // The hint stands at the end: the table grows, and the object takes the
    // first new slot although slot 1 is free.
    EXPECT_EQ(add(), 3);
    EXPECT_GT(s.ObjectCapacity(), 3);
    const int capacity = s.ObjectCapacity();
    for (int slot = 4; slot < capacity; ++slot)
        EXPECT_EQ(add(), slot);
    // Full to the end: the hint wrapped back to the free slot 1.
    EXPECT_EQ(s.NextFreeObject(), 1);
    EXPECT_EQ(add(), 1);
    EXPECT_EQ(s.NextFreeObject(), capacity);
    EXPECT_EQ(s.ObjectAt(1)->GetId(), 1); // the slot is the object's number
    GL3DObject extra; // refused: the caller keeps it
    EXPECT_EQ(s.AddObjectAt(&extra, 2), -1);
}

TEST_F(SceneTest, FillingALargeTableGrowsItGeometrically)
{
    GL3DScene& s = Make("number_of_objects: 1\n");
    int grows = 0;
    int capacity = s.ObjectCapacity();
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(s.AddObject(new GL3DObject()), i);
        if (s.ObjectCapacity() != capacity) {
            ++grows;
            capacity = s.ObjectCapacity();
        }
    }
    EXPECT_LT(grows, 40); // by 5 at a time it would be about 4000
}

TEST_F(SceneTest, ReplaceObjectKeepsTheSlotOrChangesNothing)
{
    GL3DScene& s = Make("number_of_objects: 4\n");
    const int plain = s.AddTemplate(Template("plain", {Rectangle(1, -1, 1, -1, 1)}));
    Model see = Rectangle(2, -1, 1, -1, 1);
    see.alphaTexture = 1;
    const int seeThrough = s.AddTemplate(Template("see", {see}));
    const int bigger = s.AddTemplate(Template("big", {Rectangle(3, -2, 2, -2, 2)}));
    EXPECT_EQ((std::vector<int>{plain, seeThrough, bigger}), (std::vector<int>{0, 1, 2}));
    TakeMessageBoxes();

    const int slot = s.InstantiateObject(plain, 5, 6, 7);
    ASSERT_EQ(slot, 0);
    s.SetObjectRotation(slot, 10, 20, 30);
    GL3DObject* before = s.ObjectAt(slot);

    EXPECT_FALSE(s.ReplaceObject(slot, seeThrough));
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{
        "|Error in GL3DScene::ReplaceObject: When Replacing an object with another, both must have "
        "same transparency"});
    EXPECT_EQ(s.ObjectAt(slot), before);

    EXPECT_FALSE(s.ReplaceObject(slot, 17)); // no such template: nothing is lost
    EXPECT_EQ(TakeMessageBoxes(),
              std::vector<std::string>{"|Instantiate Object Error: Trying to add an object that doesn't Exist"});
    EXPECT_EQ(s.ObjectAt(slot), before);

    EXPECT_TRUE(s.ReplaceObject(slot, bigger));
    GL3DObject* after = s.ObjectAt(slot);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetId(), slot);
    EXPECT_EQ(after->templateId, bigger);
    EXPECT_EQ(after->position[0], 5);
    EXPECT_EQ(after->position[2], 7);
    EXPECT_EQ(after->rotation[1], 0); // a fresh placement
}

TEST_F(SceneTest, InstantiatingNothingOrAnUnknownKindShowsItsMessage)
{
    GL3DScene& s = Make("number_of_objects: 2\n");
    EXPECT_EQ(s.InstantiateTemplate(nullptr, 0, 0, 0), -1);
    GL3DObjectTemplate base; // kind 4, made by nobody
    EXPECT_EQ(s.InstantiateTemplate(&base, 0, 0, 0), -1);
    EXPECT_EQ(TakeMessageBoxes(),
              (std::vector<std::string>{"|Instantiate Object Error: Trying to add an object that doesn't Exist",
                                        "|Currently Not Supported"}));
    EXPECT_EQ(s.ObjectAt(0), nullptr);
}

// Frames seen by a camera at (0, 100, 0) looking along -z, with a depth
// range of 10000: the coarser levels begin at ground distances of about
// 1768 (T0), 2500 (T1) and 3536 (T2).
class SceneFrameTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        GL3DScene& s = Make("znear: 5\nzFar: 10005\nColor: 0 0 0.5 1\nnumber_of_objects: 8\n"
                            "scene_limit_x_min: -20000\nscene_limit_z_min: -20000\n"
                            "scene_limit_x_max: 20000\nscene_limit_z_max: 20000\n");
        auto* camera = new GL3DCamera();
        camera->position[1] = 100;
        s.AddCamera(camera);
        s.SelectCamera(1);
        s.InitGL();
        s.Reshape(kGlTestWidth, kGlTestHeight);
    }
    void TearDown() override
    {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_COLOR_MATERIAL);
        SceneTest::TearDown();
    }
    // One object of the template at that distance straight ahead, at the
    // camera's height, drawn alone.
    void DrawAt(int templateNumber, double distance)
    {
        scene->RemoveAllObjects();
        scene->Tree().Build();
        ASSERT_NE(scene->InstantiateObject(templateNumber, 0, 100, -distance), -1);
        glColor3f(1, 1, 1);
        scene->Render();
        glFinish();
    }
    // Which of the left, right, upper and lower points around the centre
    // show something other than the clear colour.
    std::string Lit()
    {
        auto lit = [](int x, int y) {
            const Pixel p = ReadPixel(x, y);
            return p[0] > 40 || p[1] > 40 ? '#' : '.';
        };
        return {lit(40, 64), lit(88, 64), lit(60, 84), lit(60, 44)};
    }
};

TEST_F(SceneFrameTest, ObjectsAreDrawnFinerTheNearerTheyAre)
{
    // Levels told apart by shape (a square, its left half, its right half);
    // each is sized for the distance it is seen at (0.3 of it on each side).
    // The distances keep clear of the quadtree's node edges, where a flat
    // object would touch an edge and be listed in no leaf.
    struct Case {
        double distance;
        const char* lit; // left, right, up, down
    } cases[] = {{1000, "####"}, {2000, "#.##"}, {3000, ".#.."}, {5200, "..#."}, {10500, "...."}};
    for (const Case& c : cases) {
        const double h = 0.3 * c.distance;
        const int t = scene->AddTemplate(Template("levels" + std::to_string(static_cast<int>(c.distance)),
                                                  {Rectangle(10 + scene->TemplateCount() * 3, -h, h, -h, h),
                                                   Rectangle(11 + scene->TemplateCount() * 3, -h, 0, -h, h),
                                                   Rectangle(12 + scene->TemplateCount() * 3, 0, h, -h, h)}));
        DrawAt(t, c.distance);
        SaveFrameIfAsked(std::to_string(static_cast<int>(c.distance)));
        EXPECT_EQ(Lit(), c.lit) << "at " << c.distance;
    }
}

TEST_F(SceneFrameTest, TransparentObjectsBlendFarOverNear)
{
    // Two half-transparent squares, red far and green near, both within T0.
    fs::create_directories("models/Textures");
    Image red(4, 4, 4, {255, 0, 0, 128});
    Image green(4, 4, 4, {0, 255, 0, 128});
    ASSERT_TRUE(datakit::WriteBmpWithOpacity("models/Textures/red.bmp", red));
    ASSERT_TRUE(datakit::WriteBmpWithOpacity("models/Textures/green.bmp", green));
    Model far = Rectangle(30, -400, 400, -400, 400);
    far.alphaTexture = 1;
    far.textures.push_back({1, "red.bmp"});
    Model near = Rectangle(31, -100, 100, -100, 100);
    near.alphaTexture = 1;
    near.textures.push_back({2, "green.bmp"});
    const int farTemplate = scene->AddTemplate(Template("far", {far}));
    const int nearTemplate = scene->AddTemplate(Template("near", {near}));
    // The near one is filed first, so only the sorting puts the far one first.
    scene->InstantiateObject(nearTemplate, 0, 100, -600);
    scene->InstantiateObject(farTemplate, 0, 100, -1200);
    scene->Render();
    glFinish();
    SaveFrameIfAsked("blend");
    const Pixel overlap = ReadPixel(64, 64);
    const Pixel farOnly = ReadPixel(64, 105);
    // Green over (red over blue): red still shows through the green.
    EXPECT_GT(overlap[1], 100) << overlap[0] << " " << overlap[1] << " " << overlap[2];
    EXPECT_GT(overlap[0], 40) << overlap[0] << " " << overlap[1] << " " << overlap[2];
    EXPECT_GT(farOnly[0], 100);
    EXPECT_EQ(farOnly[1], 0);
}

TEST_F(SceneFrameTest, ReshapeReadsTheViewportBack)
{
    scene->Reshape(100, 0); // a height of 0 counts as 1
    EXPECT_EQ(scene->ViewportWidth(), 100);
    EXPECT_EQ(scene->ViewportHeight(), 1);
    scene->Reshape(kGlTestWidth, kGlTestHeight);
    EXPECT_EQ(scene->ViewportHeight(), kGlTestHeight);
}

} // namespace
