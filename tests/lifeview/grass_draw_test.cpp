// The swaying plants' vertex program drawn with a real context: the installed
// program bends a tall model with the wind, keeps its texture, is fed the
// wind and the matrices, follows the picking pass, and fails cleanly.
#include "bmp_writer.h"
#include "errorlog.h"
#include "extensions.h"
#include "gl3d_va_object.h"
#include "gl_test_env.h"
#include "grass_shader.h"
#include "model_writer.h"
#include "random.h"
#include "window.h"

#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A blade of grass as a plant model is drawn: the vertex-array drawing with
// the swaying bracket around its draw call.
class SwayingModel : public GL3DVAObject {
public:
    // The base class's ShowObj gets to the DrawArrays override below, which opens the swaying
    // bracket; this method closes it once the base has returned. The base's result is held in a
    // local so that the closing call can run before it is passed on.
    int ShowObj(float frameTime, int level) override
    {
        const int shown = GL3DVAObject::ShowObj(frameTime, level);
        if (sway)
            EndSwayingDraw(handles);
        return shown;
    }

    // Filled from GrassShader::Handles(). The program behind them goes away with the shader, so a
    // swaying draw needs that shader to be still alive.
    GrassShaderHandles handles;
    // The higher this is, the less the same wind bends the plant.
    float stiffness = 4.0f;
    bool sway = false;

protected:
    void DrawArrays(int level) override
    {
        // BeginSwayingDraw takes the matrices current at this moment and sets the colour to white,
        // so it is called here, right before the draw call, and not at the top of ShowObj.
        if (sway)
            BeginSwayingDraw(handles, stiffness);
        GL3DVAObject::DrawArrays(level);
    }
};

// The blade: 40 wide, 120 tall, a grid of 4 x 12 squares standing on y = 0.
constexpr double kBladeWidth = 40, kBladeHeight = 120;

// Builds the blade from 48 quads instead of one, because a vertex program moves vertices only: the
// rows in between are what lets the blade curve. The textured and the plain blade get different
// structure ids.
datakit::Model Blade(bool textured)
{
    datakit::Model m;
    m.structureId = textured ? 2 : 1;
    m.name = "Blade";
    m.colour[0] = 0;
    m.colour[1] = 1;
    m.colour[2] = 0;
    if (textured)
        m.textures.push_back({1, "stripes.bmp"});
    const int columns = 4, rows = 12;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            // The width is a double, so the division keeps its fraction. Column 1 runs from x 10
            // to 20, and row 11 from y 110 to 120.
            const double x0 = kBladeWidth * col / columns, x1 = kBladeWidth * (col + 1) / columns;
            const double y0 = kBladeHeight * row / rows, y1 = kBladeHeight * (row + 1) / rows;
            // Spreads the texture once over the whole blade: the corner (40, 120) maps to (1, 1),
            // and x = 20 to the middle of the picture.
            auto uv = [&](double x, double y) {
                return datakit::Vec2{x / kBladeWidth, y / kBladeHeight};
            };
            m.AddQuad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, uv(x0, y0), uv(x1, y0),
                      uv(x1, y1), uv(x0, y1));
        }
    return m;
}

// Model units -20..140 across and -10..150 up fill the window.
constexpr double kLeft = -20, kRight = 140, kBottom = -10, kTop = 150;

// Model x to window column, rounded towards zero: -20 gives 0, 60 gives half the window width, and
// 140 gives the width itself, one past the last column.
int PixelX(double x)
{
    return static_cast<int>((x - kLeft) / (kRight - kLeft) * kGlTestWidth);
}
int PixelY(double y)
{
    return static_cast<int>((y - kBottom) / (kTop - kBottom) * kGlTestHeight);
}

// Multiplies onto the current matrix without loading the identity first, so the picking test can
// put its pick matrix in front. The caller selects the projection matrix beforehand.
void ModelProjection()
{
    glOrtho(kLeft, kRight, kBottom, kTop, -1000, 1000);
}

void BeginBladeFrame()
{
    BeginPixelFrame();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ModelProjection();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

using Frame = std::vector<unsigned char>;

Frame ReadFrame()
{
    // Four bytes a pixel, bottom row first. With RGBA each row is a multiple of four bytes long,
    // so the default pack alignment adds no padding.
    Frame rgba(static_cast<size_t>(kGlTestWidth) * kGlTestHeight * 4);
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The first of a pixel's four bytes. The position is not checked, and the pointer is good only as
// long as the frame is.
const unsigned char* At(const Frame& frame, int x, int y)
{
    return &frame[(static_cast<size_t>(y) * kGlTestWidth + x) * 4];
}

// Any colour other than black counts as lit; alpha is left out.
bool Lit(const Frame& frame, int x, int y)
{
    const unsigned char* p = At(frame, x, y);
    return p[0] + p[1] + p[2] > 0;
}

// Pixels lit in one frame and not in the other.
int CoverageDifference(const Frame& a, const Frame& b)
{
    // Compares coverage, not colour: a pixel going from red to blue does not count. Where the
    // blade moves aside, both the pixels it leaves and those it newly covers are counted.
    int differing = 0;
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x)
            differing += Lit(a, x, y) != Lit(b, x, y);
    return differing;
}

// Mean x of the lit pixels of one window row (-1 when none is lit).
double RowCentre(const Frame& frame, int y)
{
    // Pixels 10 to 19 lit give 145 / 10 = 14.5, so the result can fall between two columns.
    double sum = 0;
    int count = 0;
    for (int x = 0; x < kGlTestWidth; ++x)
        if (Lit(frame, x, y)) {
            sum += x;
            ++count;
        }
    return count == 0 ? -1 : sum / count;
}

// A wind whose next swaying draw sends this intensity (the gust waits).
GrassWind WindOf(float intensity)
{
    // The gust sits at the crest or the trough of its sine, around a base of 0.2. For 2.6 the
    // phase is half pi and the amplitude 2.4, so 0.2 + 2.4 = 2.6; for 0 the phase is minus half pi
    // and the amplitude 0.2, so 0.2 - 0.2 = 0. The long wait keeps a new gust from replacing these
    // values.
    GrassWind wind;
    wind.gustWait = 100.0f;
    const float halfPi = 1.5707964f;
    wind.gustPhase = intensity >= 0.2f ? halfPi : -halfPi;
    wind.gustAmplitude = std::fabs(intensity - 0.2f);
    return wind;
}

// Counts the word "LOGGED" in the log, which stands for one entry each time it occurs.
int LoggedEntries()
{
    const std::string log = ReadFileBytes("ErrorLog.txt");
    int count = 0;
    for (size_t at = log.find("LOGGED"); at != std::string::npos; at = log.find("LOGGED", at + 1))
        ++count;
    return count;
}

// 0 means that no program is bound and drawing is fixed-function.
GLint CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

class GrassDrawTest : public EngineDrawTest {
protected:
    void SetUp() override
    {
        EngineDrawTest::SetUp();
        ErrorLogOpen();
        const char* dist = std::getenv("ZOE_DIST_DIR");
        // copy_file fails when the target already exists, so each test has to start in a directory
        // without the program file.
        fs::copy_file(fs::path(dist != nullptr ? dist : "dist") / "cg_grass.cg", "cg_grass.cg");
        SetRandomSeed(1);
        // The wind is global state; resetting it keeps one test's wind out of the next.
        TheGrassWind() = GrassWind{};
    }

    // The blade model, textured with red on its left half and blue on its right.
    void LoadBlade(bool textured)
    {
        // Takes the blade the way of a real plant: written to disk, loaded as a template, then
        // instantiated into the model. A failed ASSERT leaves this helper only, not the test that
        // called it.
        std::string error;
        if (textured) {
            fs::create_directories("plants/Textures");
            // The picture starts out all blue; the loop then paints columns 0 to 7 red.
            datakit::Image stripes(16, 16, 3, {0, 0, 255, 255});
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    stripes.Set(x, y, {255, 0, 0, 255});
            ASSERT_TRUE(datakit::WriteBmp("plants/Textures/stripes.bmp", stripes));
        }
        fs::create_directories("plants");
        ASSERT_TRUE(datakit::WriteModel("plants/blade.3oc", Blade(textured), &error)) << error;
        // The template is held by the fixture, so it stays alive while the model made from it is
        // drawn.
        blade_ = std::make_unique<GL3DVAObjectTemplate>("plants/blade.3oc");
        ASSERT_TRUE(blade_->loaded);
        ASSERT_TRUE(TakeMessageBoxes().empty());
        ASSERT_EQ(blade_->Instantiate(&model), 1);
    }

    // One frame of the blade, swaying with this stiffness and intensity or
    // (sway false) as an ordinary model.
    Frame Draw(bool sway, float stiffness = 4.0f, float intensity = 0.0f)
    {
        // Each frame gets a fresh wind with its phase back at the start, so two calls with the
        // same arguments can be compared pixel by pixel.
        TheGrassWind() = WindOf(intensity);
        model.sway = sway;
        model.stiffness = stiffness;
        BeginBladeFrame();
        model.ShowObj(0, 0);
        return ReadFrame();
    }

    SwayingModel model;

private:
    std::unique_ptr<GL3DVAObjectTemplate> blade_;
};

} // namespace

TEST_F(GrassDrawTest, TheWindBendsTheTopMoreThanTheFootAndLessTheStifferThePlant)
{
    GrassShader shader;
    ASSERT_TRUE(shader.Init()) << VPLastError();
    model.handles = shader.Handles();
    LoadBlade(false);
    const Frame still = Draw(false);

    // The order matters: each case may move no more pixels than the one before. The ranges leave
    // room for differences in rasterising, except where nothing may move at all.
    const struct {
        const char* what;
        float stiffness, intensity;
        int minDifference, maxDifference; // lit pixels moved
    } cases[] = {
        {"a gust on a weed", 4.0f, 2.6f, 1200, 6000},
        {"the same gust on a tree", 30.0f, 2.6f, 150, 1200},
        {"no intensity", 4.0f, 0.0f, 0, 0},
        {"far too stiff to bend", 1e9f, 2.6f, 0, 0},
    };
    // Larger than the pixel counts allowed below, so the first case has nothing to beat.
    int previous = 1 << 30;
    for (const auto& c : cases) {
        const Frame swaying = Draw(true, c.stiffness, c.intensity);
        const int moved = CoverageDifference(still, swaying);
        EXPECT_GE(moved, c.minDifference) << c.what;
        EXPECT_LE(moved, c.maxDifference) << c.what;
        // Not strictly less, since the last two cases both move 0 pixels.
        EXPECT_LE(moved, previous) << c.what << ": bends less than the case before";
        previous = moved;
        // The foot stays where it is; the higher up, the farther the blade leans.
        auto shift = [&](double height) {
            // Sideways shift of the blade's middle at a height, in pixels. The absolute value
            // makes the wind's direction irrelevant.
            return std::fabs(RowCentre(swaying, PixelY(height)) - RowCentre(still, PixelY(height)));
        };
        EXPECT_LE(shift(2), 0.5) << c.what;
        // Cases that may stand still are left out, as they could not lean a pixel farther at
        // height 80 than at 10.
        if (c.minDifference > 0) {
            EXPECT_GT(shift(80), shift(10) + 1) << c.what;
        }
        // Fixed-function drawing again afterwards.
        EXPECT_EQ(CurrentProgram(), 0) << c.what;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GrassDrawTest, ATexturedPlantKeepsItsTextureWhileItSways)
{
    GrassShader shader;
    ASSERT_TRUE(shader.Init()) << VPLastError();
    model.handles = shader.Handles();
    LoadBlade(true);
    const Frame still = Draw(false);
    // Still air: the very picture of the ordinary model.
    EXPECT_TRUE(Draw(true, 4.0f, 0.0f) == still);

    const Frame swaying = Draw(true, 4.0f, 2.6f);
    // Without a clear bend, the colour checks below would say nothing about a swaying plant.
    ASSERT_GT(CoverageDifference(still, swaying), 1500);
    // Only the texture's red and blue show, never the white the plant is
    // drawn in nor its flat green; left red, right blue along the foot.
    int red = 0, blue = 0;
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x) {
            const unsigned char* p = At(swaying, x, y);
            // White and the flat green both have green in them, while red, blue and the black
            // background have none.
            ASSERT_EQ(p[1], 0) << x << ", " << y;
            red += p[0] > 200;
            blue += p[2] > 200;
        }
    EXPECT_GT(red, 500);
    EXPECT_GT(blue, 500);
    // Close to the foot the blade hardly moves, so the upright position can be used. x = 5 is 5 /
    // 40 = 0.125 across, texture column 2 and red; x = 35 is 0.875, column 14 and blue.
    EXPECT_GT(At(swaying, PixelX(5), PixelY(2))[0], 200);
    EXPECT_GT(At(swaying, PixelX(35), PixelY(2))[2], 200);
}

TEST_F(GrassDrawTest, TheProgramIsFedTheWindTheStiffnessAndTheCurrentMatrices)
{
    auto getUniformLocation =
        reinterpret_cast<PFNGLGETUNIFORMLOCATIONPROC>(PlatformGetProcAddress("glGetUniformLocation"));
    auto getUniform = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(PlatformGetProcAddress("glGetUniformfv"));
    auto isProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(PlatformGetProcAddress("glIsProgram"));
    // Declared outside the block so that the program can be asked about after the shader is
    // destroyed.
    GLint program = 0;
    {
        GrassShader shader;
        ASSERT_TRUE(shader.Init());
        EXPECT_TRUE(shader.Available());
        const GrassShaderHandles& h = shader.Handles();
        EXPECT_EQ(h.profile, VPProfile::ArbVertex);
        for (VPParameter* p : {h.constants, h.modelViewProj, h.modelViewIT, h.modelView})
            EXPECT_NE(p, nullptr);

        // Off-centre bounds, a shift and a turn make matrices that differ from their transposes,
        // so a mixed-up order would show.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 3, -2, 2, -5, 5);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(1, 2, 3);
        glRotatef(30, 0, 1, 0);
        float modelView[16], projection[16], mvp[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        // The expected product comes from the runtime's own function, so the comparison below is
        // about which matrices reach the program, not about the multiplication.
        VPComposeStateMatrix(VPMatrix::ModelViewProjection, VPTransform::Identity, modelView,
                             projection, mvp);

        TheGrassWind() = WindOf(1.5f);
        // A colour other than white, so that the white found below must come from
        // BeginSwayingDraw.
        glColor3f(0, 1, 0);
        BeginSwayingDraw(h, 7.5f);
        program = CurrentProgram();
        ASSERT_NE(program, 0);
        float constants[4], colour[4], matrix[16];
        getUniform(static_cast<GLuint>(program), getUniformLocation(program, "Constants"), constants);
        EXPECT_FLOAT_EQ(constants[0], 0.0002f); // the phase after this draw's step
        EXPECT_FLOAT_EQ(constants[1], 7.5f);
        EXPECT_FLOAT_EQ(constants[2], 1.5f);
        EXPECT_FLOAT_EQ(constants[3], 0.0f);
        // The step is stored in the global wind as well as sent, so the next draw goes on from it.
        EXPECT_FLOAT_EQ(TheGrassWind().phase, 0.0002f);
        const struct {
            const char* name;
            const float* expected;
        } matrices[] = {{"ModelViewProj", mvp}, {"ModelView", modelView}};
        for (const auto& m : matrices) {
            getUniform(static_cast<GLuint>(program), getUniformLocation(program, m.name), matrix);
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(matrix[i], m.expected[i], 1e-6f) << m.name << " " << i;
        }
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2], 3.0f) << "drawn in white";
        EndSwayingDraw(h);
        EXPECT_EQ(CurrentProgram(), 0);
        // Ending the draw unbinds the program but does not delete it. GL keeps a deleted program
        // while it is still current, so the check after the block also needs it unbound.
        EXPECT_EQ(isProgram(static_cast<GLuint>(program)), GL_TRUE);
    }
    // Gone with the shader.
    EXPECT_EQ(isProgram(static_cast<GLuint>(program)), GL_FALSE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GrassDrawTest, PickingHitsThePlantWhereItHasBentTo)
{
    GrassShader shader;
    ASSERT_TRUE(shader.Init());
    model.handles = shader.Handles();
    model.id = 7;
    LoadBlade(false);
    // A point away from the upright blade that the bent blade covers.
    const Frame still = Draw(false);
    const Frame swaying = Draw(true, 4.0f, 2.6f);
    // Finds the first pixel, from height 50 upwards, that the bent blade covers and that has unlit
    // pixels two columns to either side in the upright frame. That margin is wider than the 3 x 3
    // pick region, which reaches one pixel out.
    int px = -1, py = -1;
    for (int y = PixelY(50); y < kGlTestHeight && px < 0; ++y)
        for (int x = 2; x < kGlTestWidth - 2 && px < 0; ++x)
            if (Lit(swaying, x, y) && !Lit(still, x - 2, y) && !Lit(still, x + 2, y)) {
                px = x;
                py = y;
            }
    ASSERT_GE(px, 0) << "the blade did not bend";

    for (const bool sway : {false, true}) {
        // The same wind as in the frame searched above, so the blade bends to the same place.
        TheGrassWind() = WindOf(2.6f);
        model.sway = sway;
        GLuint hits[64] = {};
        // GL wants the selection buffer set before select mode is entered.
        glSelectBuffer(64, hits);
        glRenderMode(GL_SELECT);
        glInitNames();
        GLint viewport[4] = {0, 0, kGlTestWidth, kGlTestHeight};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The pick matrix has to come before the model projection. Adding 0.5 aims at the pixel's
        // centre.
        gluPickMatrix(px + 0.5, py + 0.5, 3, 3, viewport);
        ModelProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        model.ShowObj(0, 0);
        // Leaving select mode returns the number of hit records.
        const GLint count = glRenderMode(GL_RENDER);
        ASSERT_EQ(count, sway ? 1 : 0) << (sway ? "swaying" : "still");
        if (sway) {
            // A hit record holds the number of names, the nearest and farthest depth, then the
            // names, so index 3 is the first name: the model's id.
            EXPECT_EQ(hits[3], 7u);
        }
    }
}

TEST_F(GrassDrawTest, AProgramThatCannotBeUsedIsLoggedOnceAndNothingSways)
{
    LoadBlade(false);
    const Frame before = Draw(false);
    // One case for each stage that can fail: reading the file, compiling, linking and looking up
    // the parameters.
    const struct {
        const char* what;
        const char* file;
        const char* source; // nullptr: the file is not there
        const char* logged; // part of the one logged line
    } cases[] = {
        {"missing", "absent.cg", nullptr, "absent.cg"},
        {"syntax error", "broken.cg", "#version 120\nvoid main() { gl_Position = ; }\n", "compile"},
        {"no main", "nomain.cg", "#version 120\nuniform vec4 Constants;\n", "link"},
        {"a parameter missing", "fewer.cg",
         "#version 120\nuniform mat4 ModelViewProj, ModelViewIT, ModelView;\n"
         "void main() { gl_Position = ModelViewProj * gl_Vertex; }\n",
         "\"Constants\""},
    };
    for (const auto& c : cases) {
        // Starts the log afresh, so each case counts its own entry.
        ErrorLogOpen();
        if (c.source != nullptr)
            WriteFileBytes(c.file, c.source);
        {
            GrassShader shader;
            EXPECT_FALSE(shader.Init(c.file)) << c.what;
            EXPECT_FALSE(shader.Available()) << c.what;
            EXPECT_EQ(shader.Handles().program, nullptr) << c.what;
            EXPECT_EQ(shader.Handles().constants, nullptr) << c.what;

            EXPECT_EQ(LoggedEntries(), 1) << c.what;
            const std::string log = ReadFileBytes("ErrorLog.txt");
            const std::string entry = log.substr(log.find("LOGGED"));
            // The message must fit on one line, even when it passes on what the GLSL compiler
            // said.
            const std::string message = entry.substr(entry.find('\n') + 1); // after the time stamp
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find("Grass shader: "), std::string::npos) << c.what;
            EXPECT_NE(message.find(c.logged), std::string::npos) << c.what << ": " << message;

            // The handles it gives do nothing, and the frame is as before.
            model.handles = shader.Handles();
            EXPECT_TRUE(Draw(true, 4.0f, 2.6f) == before) << c.what;
            EXPECT_EQ(CurrentProgram(), 0) << c.what;
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        }
        EXPECT_EQ(LoggedEntries(), 1) << c.what << ": nothing more when released";
    }
}

TEST_F(GrassDrawTest, WithoutVertexProgramsNothingCallsTheRuntime)
{
    LoadBlade(false);
    const Frame plain = Draw(false);
    for (const bool advertised : {false, true}) {
        // Entry points can still be found, but every extension is reported as absent.
        ExtensionLookup lookup{PlatformGetProcAddress, [](const char*) { return false; }};
        if (!advertised)
            SetExtensionLookup(&lookup);
        // Taken before the shader exists and compared after it is gone, so that creating, drawing
        // and releasing are all covered.
        const unsigned long callsBefore = VPCallCount();
        {
            GrassShader shader;
            EXPECT_EQ(shader.Init(), advertised);
            EXPECT_EQ(shader.Available(), advertised);
            // A plant given these handles draws as an ordinary model.
            model.handles = shader.Handles();
            const Frame drawn = Draw(true, 4.0f, 2.6f);
            if (!advertised) {
                EXPECT_TRUE(drawn == plain);
                EXPECT_EQ(TheGrassWind().phase, 0.0f) << "the wind stands still";
            }
        }
        // Put back before the local lookup goes out of scope, and after the shader has been
        // released under it.
        SetExtensionLookup(nullptr);
        // The advertised round proves that the counter does move, which gives the unchanged count
        // of the other round its meaning.
        if (advertised)
            EXPECT_GT(VPCallCount(), callsBefore);
        else
            EXPECT_EQ(VPCallCount(), callsBefore) << "the runtime was called";
        // Having no vertex programs is not an error, so nothing is logged.
        EXPECT_EQ(LoggedEntries(), 0);
    }
}
