// Models, composites, billboards, particles and the ground drawn with a real
// context and checked pixel by pixel.
#include "bmp_writer.h"
#include "damaged_copies.h"
#include "gl3d_camera.h"
#include "gl3d_complex_object.h"
#include "gl3d_heightmap.h"
#include "gl3d_particle_system.h"
#include "gl3d_va_object.h"
#include "gl_test_env.h"
#include "model_writer.h"
#include "random.h"
#include "structure_mgr.h"
#include "texture_mgr.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cfloat>

namespace {

using datakit::Image;
using datakit::Model;

// A square of side 2 centred on the origin, in the z = 0 plane, facing +z.
Model Square(int structureId, float red, float green, float blue)
{
    Model m;
    // Templates share geometry by structure id, so a test that wants geometry of its own must pass
    // an id nothing else has loaded.
    m.structureId = structureId;
    m.name = "Square";
    m.colour[0] = red;
    m.colour[1] = green;
    m.colour[2] = blue;
    // The quad becomes two triangles: 6 vertices, so 18 positions, 18 normals and 12 texture
    // coordinates.
    m.AddQuad({-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0});
    return m;
}

// Only the lower-left half of that square.
Model HalfSquare(int structureId, float red, float green, float blue)
{
    // Cutting the arrays to 9, 9 and 6 values keeps three vertices, the quad's first triangle:
    // (-1,-1), (1,-1), (1,1). The point (0.8, -0.8) stays covered and (-0.8, 0.8) does not, which
    // the level test relies on. All three arrays must shrink together or they would disagree on
    // the triangle count.
    Model m = Square(structureId, red, green, blue);
    m.positions.resize(9);
    m.normals.resize(9);
    m.texCoords.resize(6);
    return m;
}

// Returns void because a fatal gtest assertion needs it. A failed write leaves this helper alone,
// so the calling test still runs on and fails again at its load.
void Write(const std::string& path, const Model& m)
{
    std::string error;
    ASSERT_TRUE(datakit::WriteModel(path, m, &error)) << error;
}

// A view in which the square at the origin fills the middle of the window:
// orthographic, x and y from -2 to 2.
void BeginModelFrame()
{
    BeginPixelFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    // The modelview matrix stays current on return, so a caller can follow with glRotated and turn
    // the model, as the billboard test does.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Alpha is left out, so opaque black counts as unlit.
bool Lit(const Pixel& p)
{
    return p[0] + p[1] + p[2] > 0;
}

// Window pixels of the point (x, y) of the orthographic model frame.
int Px(double x)
{
    // For x = 0.8 this is 2.8 / 4, or 70% of the width. Tests pass y through it too, which holds
    // only while the window is as high as it is wide. The value 2 would give the width itself, one
    // past the last pixel.
    return static_cast<int>((x + 2) / 4 * kGlTestWidth);
}

using ModelDrawTest = EngineDrawTest;

TEST_F(ModelDrawTest, EachLevelDrawsItsOwnGeometryAndLevelTwoFallsBackToLevelOne)
{
    // The two files need different structure ids; with one id, level 1 would get level 0's whole
    // square.
    Write("SquareL1.3oc", Square(1, 1, 0, 0));
    Write("SquareL2.3oc", HalfSquare(2, 0, 1, 0));
    GL3DVAObjectTemplate tmpl("SquareL1.3oc");
    ASSERT_TRUE(tmpl.loaded);
    EXPECT_FALSE(tmpl.hasLevels);
    // The name differs from the written file in letter case on purpose. Loading level 1 also fills
    // level 2, which ends up pointing at the same geometry until a file of its own is loaded.
    ASSERT_TRUE(tmpl.Load("squarel2.3OC", 1));
    EXPECT_TRUE(tmpl.hasLevels);
    EXPECT_EQ(tmpl.geometry[2], tmpl.geometry[1]);
    EXPECT_EQ(tmpl.triangleCount[2], 1);
    GL3DVAObject object;
    ASSERT_EQ(tmpl.Instantiate(&object), 1);

    // The colour (like every header field) is the last file's: green.
    const Pixel green{0, 255, 0, 255}, none{0, 0, 0, 0};
    // Level 0 has both triangles, so both corners are lit. Levels 1 and 2 have the first triangle
    // alone, so the upper left stays empty.
    const struct {
        int level;
        Pixel lowerRight, upperLeft;
    } cases[] = {{0, green, green}, {1, green, none}, {2, green, none}};
    for (const auto& c : cases) {
        BeginModelFrame();
        glEnable(GL_TEXTURE_2D); // an untextured model still shows its flat colour
        EXPECT_EQ(object.ShowObj(0, c.level), 1);
        EXPECT_EQ(ReadPixel(Px(0.8), Px(-0.8)), c.lowerRight) << "level " << c.level;
        EXPECT_EQ(ReadPixel(Px(-0.8), Px(0.8)), c.upperLeft) << "level " << c.level;
    }
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(ModelDrawTest, TemplatesWithOneStructureIdShareOneGeometry)
{
    Write("First.3oc", Square(7, 1, 1, 1));
    // Other geometry under the same id, and cut short after its triangle
    // count: the second load reads nothing beyond it.
    Model other = HalfSquare(7, 0, 0, 1);
    std::vector<uint8_t> bytes = datakit::EncodeModel(other);
    // One triangle takes 9 positions and 9 normals at 8 bytes, 144 in all, and 6 texture
    // coordinates, 48. Removing both leaves a file that ends right after the triangle count.
    bytes.resize(bytes.size() - 144 - 48);
    WriteFileBytes("Second.3oc", std::string(bytes.begin(), bytes.end()));

    // The order matters: the first load builds the geometry for id 7, and the cut file is accepted
    // only because that geometry is already there.
    GL3DVAObjectTemplate first("First.3oc");
    GL3DVAObjectTemplate second("Second.3oc");
    ASSERT_TRUE(second.loaded);
    EXPECT_EQ(first.geometry[0], second.geometry[0]);
    EXPECT_EQ(second.triangleCount[0], 2); // what the shared geometry holds
    EXPECT_EQ(second.colour[2], 1.0f);     // the header is the second file's own
    GL3DVAObject object;
    second.Instantiate(&object);
    BeginModelFrame();
    object.ShowObj(0, 0);
    // Blue comes from the second file's header, the vertices from the first file: colour belongs
    // to the template, not to the shared geometry.
    EXPECT_EQ(ReadPixel(Px(0.8), Px(0.8)), (Pixel{0, 0, 255, 255})); // the whole square
}

TEST_F(ModelDrawTest, ATexturedModelFindsItsTextureBesideItWhateverTheLetterCase)
{
    std::filesystem::create_directories("ALifeScene/textures");
    // Image rows count from the top, so rows 8 to 15 are the lower half, and they must appear at
    // the bottom of the square.
    Image picture(16, 16, 3, {255, 255, 0, 255});
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            picture.Set(x, y, {0, 255, 255, 255}); // bottom left quarter
    ASSERT_TRUE(datakit::WriteBmp("ALifeScene/textures/rock.bmp", picture));
    Model rock = Square(3, 1, 0, 0);
    rock.textures.push_back({13, "Rock.BMP"});
    Write("ALifeScene/RockL1.3oc", rock);

    // Backslashes, the leading dot and the case of the picture's name all differ from the path on
    // disk, and the lookup has to bridge them.
    GL3DVAObjectTemplate tmpl(".\\ALifeScene\\RockL1.3oc");
    ASSERT_TRUE(tmpl.loaded);
    ASSERT_EQ(tmpl.textureHandles.size(), 1u);
    // Handles of loaded textures start at 1.
    EXPECT_GE(tmpl.textureHandles[0], 1);
    GL3DVAObject object;
    tmpl.Instantiate(&object);
    BeginModelFrame();
    object.ShowObj(0, 0);
    // The point (-0.6, -0.6) lies 20% into the square from the left and from the bottom, well
    // inside the cyan quarter, so filtering at its edge cannot mix in yellow. The model's red does
    // not tint the picture.
    EXPECT_EQ(ReadPixel(Px(-0.6), Px(-0.6)), (Pixel{0, 255, 255, 255}));
    EXPECT_EQ(ReadPixel(Px(0.6), Px(0.6)), (Pixel{255, 255, 0, 255}));
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(ModelDrawTest, LoadFailuresShowTheirMessageAndLeaveNoGeometry)
{
    // Each case takes a valid model, spoils one thing in it, and names the expected load result
    // and the exact message boxes. An empty list means the file is handled without a message.
    struct Case {
        const char* what;
        void (*spoil)(Model&);
        bool loads;
        std::vector<std::string> boxes;
    };
    // The limits are tested from both sides where it matters: 50 characters load and 51 do not. A
    // missing texture is reported but does not stop the load, unlike the header faults.
    const Case cases[] = {
        {"version 1.25", [](Model& m) { m.version = 1.25f; }, false, {}},
        {"must-be-zero", [](Model& m) { m.mustBeZero = 1; }, false, {}},
        {"51-character name", [](Model& m) { m.name.assign(51, 'n'); }, false,
         {"|ERROR: Name of the object is too long"}},
        {"50-character name", [](Model& m) { m.name.assign(50, 'n'); }, true, {}},
        {"structure id 200", [](Model& m) { m.structureId = 200; }, false,
         {"|ERROR: Structure id of the object is out of range (0..199)"}},
        {"missing texture", [](Model& m) { m.textures.push_back({4, "none.bmp"}); }, true,
         {"|Error in GL3DVAObject: Texture could not be loaded"}},
    };
    // A new id for each case, or a refused file could appear to have geometry left by an earlier
    // one.
    int id = 10;
    for (const Case& c : cases) {
        Model m = Square(id++, 1, 1, 1);
        c.spoil(m);
        Write("m.3oc", m);
        GL3DVAObjectTemplate tmpl("m.3oc");
        EXPECT_EQ(tmpl.loaded, c.loads) << c.what;
        EXPECT_EQ(tmpl.geometry[0] != nullptr, c.loads) << c.what;
        EXPECT_EQ(TakeMessageBoxes(), c.boxes) << c.what;
    }
    GL3DVAObjectTemplate missing("nowhere.3oc");
    EXPECT_FALSE(missing.loaded);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"|couldn't load the object"});
    // The m.3oc on disk is now the last case's, which loads, so the refusal comes from the level:
    // 0 to 2 are the valid ones. It shows no message, as the next check of the boxes proves.
    EXPECT_FALSE(missing.Load("m.3oc", 3));

    // A level drawn while level 0 has no geometry.
    Write("coarse.3oc", Square(40, 1, 1, 1));
    // A template whose first load failed can still take another level.
    ASSERT_TRUE(missing.Load("coarse.3oc", 1));
    GL3DVAObject object;
    missing.Instantiate(&object);
    // Drawing a level without geometry returns 0 and shows the message; level 1 then draws and
    // adds none, so exactly one box is expected.
    EXPECT_EQ(object.ShowObj(0, 0), 0);
    EXPECT_EQ(object.ShowObj(0, 1), 1);
    EXPECT_EQ(TakeMessageBoxes(), std::vector<std::string>{"|In VAObject::ShowObj(): problem with array"});
}

TEST_F(ModelDrawTest, DamagedModelFilesAreRefusedWithoutAHalfBuiltGeometry)
{
    Model m = Square(5, 1, 1, 1);
    m.textures.push_back({2, "t.bmp"});
    m.hasExtraName = true;
    m.extraName = "extra";
    const std::vector<uint8_t> bytes = datakit::EncodeModel(m);
    ASSERT_TRUE(datakit::WriteBmp("t.bmp", Image(2, 2, 3)));
    // Writes one damaged copy, loads it and returns whether it was accepted. Either way it checks
    // the rule under test: an accepted file has 9 position values for each triangle it counts, and
    // a refused one leaves a null geometry.
    auto loadFresh = [](const std::vector<uint8_t>& data) {
        WriteFileBytes("d.3oc", std::string(data.begin(), data.end()));
        // Without this, id 5 would be found from an earlier copy and the damaged vertex data would
        // not be read at all.
        delete StructureMgr::GetSingletonPtr(); // each copy starts with no geometry
        GL3DVAObjectTemplate tmpl("d.3oc");
        const bool whole = tmpl.loaded;
        if (whole) {
            const VA* va = tmpl.geometry[0];
            EXPECT_EQ(va->positions.size(), static_cast<size_t>(va->triangleCount) * 9);
            EXPECT_EQ(tmpl.triangleCount[0], va->triangleCount);
        } else {
            EXPECT_EQ(tmpl.geometry[0], nullptr);
        }
        return whole;
    };
    // The texture coordinates come last in the file: two triangles of 48 bytes. A file that stops
    // exactly before them still loads, so this one length is skipped in the loop and checked on
    // its own below.
    const size_t withoutTexCoords = bytes.size() - 2 * 48;
    ForEachTruncation(bytes, [&](const std::vector<uint8_t>& cut) {
        if (cut.size() != withoutTexCoords) {
            EXPECT_FALSE(loadFresh(cut)) << cut.size();
        }
    });
    EXPECT_TRUE(loadFresh(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(withoutTexCoords))));
    // The bound leaves out the last 384 bytes, the vertex data of two triangles, so the flips stay
    // in what comes before it. The result is ignored because a flipped file may still be valid;
    // the checks inside loadFresh are what count.
    ForEachBitFlip(bytes, bytes.size() - 2 * (144 + 48), [&](const std::vector<uint8_t>& flipped) {
        loadFresh(flipped);
    });
    // Discards the messages of the refused copies; how many there are is not checked.
    TakeMessageBoxes();
}

TEST_F(ModelDrawTest, InstancesCopyTheTemplateAndOwnTheirTables)
{
    Model m = Square(8, 0.5f, 0.25f, 1);
    // With the "_T" that Instantiate appends, the name has 49 characters and must arrive uncut.
    m.name = std::string(47, 'r');
    m.textures.push_back({3, "x.bmp", 1.5, 0.25, 0.5});
    m.reserved[1] = 9;
    std::filesystem::create_directories("m/Textures");
    Write("m/r.3oc", m);
    ASSERT_TRUE(datakit::WriteBmp("m/Textures/x.bmp", Image(2, 2, 3)));
    GL3DVAObjectTemplate tmpl("m/r.3oc");
    ASSERT_GE(tmpl.textureHandles.at(0), 1);
    // Set before Instantiate, since the object takes over the template's values at that moment.
    tmpl.SetId(4);
    tmpl.SetCullFaces(false);
    GL3DVAObject object;
    // Values set beforehand must be gone afterwards: Instantiate resets position and velocity to
    // 0.
    object.position[0] = 7;
    object.velocity[1] = 3;
    ASSERT_EQ(tmpl.Instantiate(&object), 1);
    EXPECT_EQ(object.templateId, 4);
    EXPECT_EQ(std::string(object.GetName()), std::string(47, 'r') + "_T");
    EXPECT_FALSE(object.cullFaces);
    EXPECT_EQ(object.position[0], 0);
    EXPECT_EQ(object.velocity[1], 0);
    EXPECT_EQ(object.colour[1], 0.25f);
    // The box holds a minimum and a maximum for each axis in turn: entry 0 is the lowest x, entry
    // 5 the highest z.
    EXPECT_EQ(object.boundingBox[0], -1);
    EXPECT_EQ(object.boundingBox[5], FLT_MIN); // every z is 0, not above the smallest float
    EXPECT_EQ(object.textureHandles, tmpl.textureHandles);
    EXPECT_EQ(object.textureUOffsets, std::vector<double>{0.25});
    EXPECT_EQ(object.reserved[1], 9);
    // The tables above are copies, but the geometry is the same pointer as the template's.
    EXPECT_EQ(object.geometry[0], tmpl.geometry[0]);
    // Layer 0 is shifted by the texture's offsets.
    EXPECT_EQ(tmpl.geometry[0]->texCoordLayers[0][0], 0.25);
    EXPECT_EQ(tmpl.geometry[0]->texCoordLayers[0][1], 0.5);
}

TEST_F(ModelDrawTest, AnObjectLoadsThePlacementVariantItself)
{
    Model m = Square(9, 1, 1, 1);
    m.withPlacement = true;
    // Entry 0 comes back as position[0] and entry 4 as rotation[1].
    m.placement[0] = 1;
    m.placement[4] = 30;
    Write("placed.3oc", m);
    Write("coarse.3oc", HalfSquare(10, 1, 1, 1));
    GL3DVAObject object;
    ASSERT_TRUE(object.Load("placed.3oc", 0));
    // The second file sets no placement, and loading it must leave the position and rotation of
    // the first in place.
    ASSERT_TRUE(object.Load("coarse.3oc", 1));
    EXPECT_EQ(object.position[0], 1);
    EXPECT_EQ(object.rotation[1], 30);
    EXPECT_EQ(object.triangleCount[1], 1);
    // A name loaded directly carries no "_T"; that comes from Instantiate.
    EXPECT_STREQ(object.GetName(), "Square");
}

TEST_F(ModelDrawTest, PickingNamesAnObjectOnlyWhenItHasAnId)
{
    Write("p.3oc", Square(11, 1, 1, 1));
    GL3DVAObjectTemplate tmpl("p.3oc");
    GL3DVAObject object;
    tmpl.Instantiate(&object);
    for (int id : {-1, 7}) {
        object.SetId(id);
        GLuint hits[16] = {};
        // The buffer has to be handed over before selection mode starts, and glInitNames is
        // ignored outside that mode, so these three calls keep this order.
        glSelectBuffer(16, hits);
        glRenderMode(GL_SELECT);
        glInitNames();
        BeginModelFrame();
        object.ShowObj(0, 0);
        // Going back to render mode returns the number of hits, and it happens before the
        // assertion so that a failure does not leave the context selecting.
        const GLint count = glRenderMode(GL_RENDER);
        ASSERT_EQ(count, 1);
        if (id == -1) {
            EXPECT_EQ(hits[0], 0u); // a hit with no name
        } else {
            EXPECT_EQ(hits[0], 1u); // one name on the stack
            // A hit record is the name count, the nearest and farthest depth, then the names, so
            // the first name is entry 3.
            EXPECT_EQ(hits[3], 7u);
        }
    }
}

TEST_F(ModelDrawTest, CompositeMergesItsPartsAndDrawsThemAtItsOwnPlacement)
{
    Model left = Square(20, 1, 0, 0); // x -1..1
    left.name = "Body";
    Model right = Square(21, 0, 1, 0);
    // Maps x from -1..1 to 0..3: -1 * 1.5 + 1.5 = 0 and 1 * 1.5 + 1.5 = 3. Only every third value
    // is an x, hence the step of 3.
    for (size_t i = 0; i < right.positions.size(); i += 3)
        right.positions[i] = right.positions[i] * 1.5 + 1.5; // x 0..3
    Write("body.3oc", left);
    Write("leg.3oc", right);
    Model coarseLeg = right;
    coarseLeg.structureId = 22;
    coarseLeg.positions.resize(9);
    coarseLeg.normals.resize(9);
    coarseLeg.texCoords.resize(6);
    Write("legL2.3oc", coarseLeg);

    GL3DComplexObjectTemplate composite(2);
    EXPECT_EQ(composite.kind, 3);
    // AddPart returns the slot used and takes over the part; a return of -1 means it did not, and
    // the caller still has to delete it.
    EXPECT_EQ(composite.AddPart(new GL3DVAObjectTemplate("body.3oc")), 0);
    auto* leg = new GL3DVAObjectTemplate("leg.3oc");
    leg->Load("legL2.3oc", 1);
    EXPECT_EQ(composite.AddPart(leg), 1);
    auto* extra = new GL3DVAObjectTemplate("body.3oc");
    EXPECT_EQ(composite.AddPart(extra), -1);
    delete extra; // an extra part stays with the caller
    EXPECT_EQ(TakeMessageBoxes(),
              std::vector<std::string>{"|In ComplexObjTemplate: You are trying to add more object "
                                       "than declared when creating the complex object"});
    // The composite's box is the union of its parts: the body spans -1 to 1 and the leg 0 to 3.
    // The name comes from the first part, and one part with levels is enough to set hasLevels.
    EXPECT_EQ(composite.boundingBox[0], -1);
    EXPECT_EQ(composite.boundingBox[1], 3);
    EXPECT_TRUE(composite.hasLevels);
    EXPECT_STREQ(composite.name, "Body");

    GL3DComplexObject object(composite.GetPartCount());
    ASSERT_EQ(composite.Instantiate(&object), 1);
    ASSERT_EQ(object.partCount, 2);
    object.parts[0]->position[0] = 0.5; // the body's own offset
    object.position[0] = -1;
    object.position[1] = 0.5;
    BeginModelFrame();
    object.ShowObj(0, 0);
    // The body spans x -1.5..0.5 and the leg, drawn after it, x -1..2; both y -0.5..1.5.
    EXPECT_EQ(ReadPixel(Px(-1.3), Px(1.0)), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(Px(1.5), Px(1.0)), (Pixel{0, 255, 0, 255}));
    // Without the composite's shift of 0.5 the parts would reach down to y -1 and light this point
    // at y -0.8.
    EXPECT_FALSE(Lit(ReadPixel(Px(-1.3), Px(-0.8))));
    EXPECT_FALSE(Lit(ReadPixel(Px(1.5), Px(-0.8))));
    EXPECT_EQ(object.parts[0]->position[0], 0.5); // parts keep their own offsets
    EXPECT_EQ(object.parts[1]->position[1], 0);
}

TEST_F(ModelDrawTest, AnIncompleteCompositeInstantiatesThePartsItHas)
{
    Write("body.3oc", Square(23, 1, 0, 0));
    GL3DComplexObjectTemplate composite(3);
    composite.AddPart(new GL3DVAObjectTemplate("body.3oc"));
    GL3DComplexObject object(3);
    ASSERT_EQ(composite.Instantiate(&object), 1);
    // partCount counts the parts present, not the 3 slots reserved; drawing has to cope with the
    // null slots.
    EXPECT_EQ(object.partCount, 1);
    EXPECT_EQ(object.parts[1], nullptr);
    BeginModelFrame();
    object.ShowObj(0, 0);
    EXPECT_EQ(ReadPixel(Px(0), Px(0)), (Pixel{255, 0, 0, 255}));
}

TEST_F(ModelDrawTest, ABillboardIsATexturedTriangleSizedByTheBoxFacingTheViewer)
{
    Image picture(2, 2, 3, {255, 128, 0, 255});
    std::filesystem::create_directories("m/Textures");
    ASSERT_TRUE(datakit::WriteBmp("m/Textures/b.bmp", picture));
    Model m = Square(30, 1, 1, 1);
    m.textures.push_back({6, "b.bmp"});
    Write("m/tree.3oc", m);
    GL3DVAObjectTemplate tmpl("m/tree.3oc");
    GL3DComplexObjectTemplate composite(1);
    composite.AddPart(new GL3DVAObjectTemplate("m/tree.3oc"));
    EXPECT_TRUE(TakeMessageBoxes().empty());
    GL3DVAObject plain;
    tmpl.Instantiate(&plain);
    GL3DComplexObject complex(1);
    composite.Instantiate(&complex);
    // The plain object and the composite must give the same picture, so both go through the base
    // class.
    for (GL3DObject* object : {static_cast<GL3DObject*>(&plain), static_cast<GL3DObject*>(&complex)}) {
        object->position[1] = -1;
        BeginModelFrame();
        // Seen from behind (yaw 180) the triangle is turned to face the viewer.
        glRotated(180, 0, 1, 0);
        object->ShowBillboard(0, 180);
        // Width 2 at the base y -1, apex at y 1 (box height 2).
        EXPECT_EQ(ReadPixel(Px(0), Px(-0.9)), (Pixel{255, 128, 0, 255}));
        // At y 0.8 the triangle is only 0.1 wide on each side of the middle, so the centre is lit
        // and x = ±0.8 is not; a rectangle would light all three.
        EXPECT_EQ(ReadPixel(Px(0), Px(0.8)), (Pixel{255, 128, 0, 255}));
        EXPECT_FALSE(Lit(ReadPixel(Px(0.8), Px(0.8))));
        EXPECT_FALSE(Lit(ReadPixel(Px(-0.8), Px(0.8))));
    }
}

TEST_F(ModelDrawTest, AFountainChangesBetweenFramesAndAnInvisibleOneStandsStill)
{
    Image glow(8, 8, 3, {200, 200, 255, 255});
    // Written before the fountain is built, because its constructor loads the picture.
    ASSERT_TRUE(datakit::WriteBmp("particle.bmp", glow));
    // A fixed seed makes the random throws, and so the frames, repeatable.
    SetRandomSeed(12345);
    GL3DParticleSystem fountain(60);
    EXPECT_EQ(fountain.alphaTexture, 1);
    EXPECT_GE(fountain.textureHandles[0], 1);
    fountain.slowdown = 2;

    // Advances the fountain by 0.02, draws it and returns the window as RGBA bytes. Rows of 4-byte
    // pixels need no padding, so the buffer is exactly width * height * 4.
    auto frame = [&] {
        BeginPixelFrame();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-400, 400, -100, 700, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        fountain.ShowObj(0.02f, 0);
        std::vector<uint8_t> pixels(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
        glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 30; ++i)
        frames.push_back(frame());
    EXPECT_NE(frames[28], frames[29]);
    // Not all bytes are zero: two different frames alone would not show that the later one has
    // something in it.
    EXPECT_NE(std::count(frames[29].begin(), frames[29].end(), 0), static_cast<long>(frames[29].size()));

    fountain.visible = false;
    // A copy, so that a particle moved by the hidden frame would show up in the comparison.
    const std::vector<GL3DParticle> before = fountain.particles;
    const std::vector<uint8_t> hidden = frame();
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), 0), static_cast<long>(hidden.size()));
    EXPECT_EQ(fountain.particles[3].position[1], before[3].position[1]);
}

TEST_F(ModelDrawTest, ParticlesFadeBounceAndAreThrownAgain)
{
    SetRandomSeed(1);
    GL3DParticleSystem fountain(1, "none.bmp");
    GL3DParticle p;
    // Each Advance takes the fade from the life: 1.0, 0.5, 0.0, then -0.5. Only a value below 0
    // causes a new throw, which resets life to 1 and the height to 0.
    p.life = 1.0f;
    p.fade = 0.5f;
    p.position[1] = 10;
    fountain.Advance(p);
    EXPECT_EQ(p.life, 0.5f);
    fountain.Advance(p);
    EXPECT_EQ(p.life, 0.0f); // not yet below 0
    fountain.Advance(p);
    EXPECT_EQ(p.life, 1.0f); // thrown again on the third frame
    EXPECT_EQ(p.position[1], 0.0f);
    EXPECT_EQ(p.colour[2], 0.9f);
    EXPECT_GE(p.speed[1], -100 + 20);

    GL3DParticle falling;
    falling.life = 1;
    falling.position[1] = -1;
    falling.speed[1] = -75;
    falling.gravity[1] = -25; // -100 when it is found below the ground
    fountain.Advance(falling);
    // Gravity is added first, -75 - 25 = -100, then the bounce reverses the speed and keeps nine
    // tenths of it. Bouncing first would give 67.5 - 25 = 42.5.
    EXPECT_EQ(falling.speed[1], 90.0f);
}

TEST_F(ModelDrawTest, TheCameraClearsTheFrameAndLoadsItsViewAfterItsOwnMotion)
{
    GL3DCamera camera;
    camera.position[2] = 10;
    camera.velocity[0] = 2;
    camera.rotation[1] = 90;
    // Green appears in the window only if ApplyView itself clears it.
    glClearColor(0, 1, 0, 1);
    glColor3f(1, 0, 0);
    camera.ApplyView(0.5f);
    EXPECT_EQ(ReadPixel(5, 5), (Pixel{0, 255, 0, 255}));
    // Half a unit of time at speed 2 moves the eye from x 0 to 1, and the matrix must already use
    // the new position.
    EXPECT_EQ(camera.position[0], 1);
    // OpenGL returns the matrix column by column, so one row is m[row], m[4 + row], m[8 + row] and
    // m[12 + row].
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Yaw 90 then the eye at (1, 0, 10): the eye maps to the origin.
    const double eye[3] = {1, 0, 10};
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(m[row] * eye[0] + m[4 + row] * eye[1] + m[8 + row] * eye[2] + m[12 + row], 0, 1e-5);
    // And a point straight ahead (-z turned by the yaw: +x) lies on -z of the view.
    const double ahead[3] = {11, 0, 10};
    EXPECT_NEAR(m[2] * ahead[0] + m[6] * ahead[1] + m[10] * ahead[2] + m[14], -10, 1e-4);
    // The clear colour is context state that outlasts the camera, and other tests expect empty
    // pixels to be zero.
    glClearColor(0, 0, 0, 0);
}

TEST_F(ModelDrawTest, FlatGroundCoversTheLimitsWithTheSandRepeated)
{
    Image sand(4, 4, 3, {0, 0, 255, 255});
    sand.Set(0, 3, {255, 255, 0, 255}); // one corner texel, repeated 20 times each way
    ASSERT_TRUE(datakit::WriteBmp("sand1.bmp", sand));
    GL3DHeightMap nothing;
    BeginPixelFrame();
    nothing.Draw(); // no ground picture and no grid
    EXPECT_FALSE(Lit(ReadPixel(64, 64)));
    EXPECT_EQ(nothing.HeightAt(3, 4), 0);

    // SetGround returns a texture manager handle, so the managers must exist first.
    EnsureResourceManagers();
    GL3DHeightMap ground;
    const double limits[6] = {0, 20000, -20000, 20000, 0, 20000};
    const int handle = ground.SetGround(".\\sand1.bmp", limits);
    ASSERT_GE(handle, 1);
    // The filter settings apply to the bound texture. Nearest filtering keeps each texel's exact
    // colour, which the comparisons below need.
    TextureMgr::GetSingleton().Bind(handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    BeginPixelFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 20000, 0, 20000, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A vertex is scaled first, then turned: (x, y, z) becomes (x, y, -z) and then (x, z, y).
    // World z therefore runs up the window and height becomes depth, visible from -10 to 10.
    glRotated(90, 1, 0, 0); // look down on the x-z plane
    glScaled(1, 1, -1);
    ground.Draw();
    std::vector<uint8_t> pixels(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // ground_ counts the pixels in either sand colour. mostRuns is the largest number of separate
    // yellow stretches in one row, since rows that miss the yellow texel have none.
    int ground_ = 0, mostRuns = 0;
    for (int y = 0; y < kGlTestHeight; ++y) {
        int runs = 0;
        bool inYellow = false;
        for (int x = 0; x < kGlTestWidth; ++x) {
            const uint8_t* p = &pixels[static_cast<size_t>((y * kGlTestWidth + x) * 4)];
            const bool yellow = p[0] == 255 && p[1] == 255 && p[2] == 0;
            ground_ += yellow || (p[0] == 0 && p[1] == 0 && p[2] == 255);
            // Counts a stretch where it begins, so its width in pixels does not matter.
            runs += yellow && !inYellow;
            inYellow = yellow;
        }
        mostRuns = std::max(mostRuns, runs);
    }
    EXPECT_EQ(ground_, kGlTestWidth * kGlTestHeight); // the quad covers the limits
    EXPECT_EQ(mostRuns, 20);                          // the corner texel, twenty times across
}

TEST_F(ModelDrawTest, GridLookupsWrapAndAGivenGridDraws)
{
    GL3DHeightMap terrain;
    std::vector<uint8_t> heights(4 * 4, 0);
    heights[0] = 7;
    heights[1 * 4 + 2] = 9; // column 2, row 1
    std::vector<uint8_t> normals(4 * 4 * 3, 0);
    // Three bytes per cell, and + 1 picks the y part: 3 * 6 + 1 = 19.
    normals[3 * (1 * 4 + 2) + 1] = 255;
    terrain.SetGrid(heights, normals, 4, 0);
    terrain.step = 1;
    EXPECT_EQ(terrain.HeightAt(4, 0), terrain.HeightAt(0, 0));
    EXPECT_EQ(terrain.HeightAt(2, 1), 9);
    // Column -2 wraps to 2 and row 5 to 1, the cell holding 9. A plain % would leave -2 negative
    // and index outside the row.
    EXPECT_EQ(terrain.HeightAt(-2, 5), 9);
    int x = -1, y = -1, z = -1;
    terrain.NormalAt(6, 1, x, y, z);
    EXPECT_EQ(y, 255);
    // Three heights cannot fill a 4 x 4 grid, so the call must leave the earlier grid untouched.
    terrain.SetGrid({1, 2, 3}, {}, 4, 0); // sizes that do not agree are ignored
    EXPECT_EQ(terrain.HeightAt(2, 1), 9);

    BeginPixelFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The window shows -1 to 6 both ways, which leaves a margin round the 4 x 4 grid.
    glOrtho(-1, 6, -1, 6, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(90, 1, 0, 0);
    glScaled(1, 1, -1);
    terrain.Draw();
    EXPECT_TRUE(Lit(ReadPixel(40, 40)));
}

} // namespace
