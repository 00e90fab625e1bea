// The batch with a real context: a batch kept from frame to frame, whose
// objects move, change their number of triangles, come and go, draws each
// frame as the same triangles drawn plainly would; so it does in pieces,
// and without buffer objects or several-draws-in-one-call.
#include "extensions.h"
#include "gl3d_batch.h"
#include "gl_extensions.h"
#include "gl_test_env.h"
#include "structure_mgr.h"
#include "texture_mgr.h"
#include "window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A row of thin triangles, each 0.25 wide and 1 high, leaning in turn.
std::unique_ptr<VA> Row(int triangles)
{
    // Positions are packed doubles, nine per triangle. Triangle 0 has corners (0,0), (0.25,0),
    // (0,1) and triangle 1 has (0.25,0), (0.5,1), (0.25,1).
    auto va = std::make_unique<VA>(triangles, 0);
    for (int t = 0; t < triangles; ++t) {
        const double x = 0.25 * t;
        const double corners[3][3] = {{x, 0, 0}, {x + 0.25, t % 2 == 0 ? 0.0 : 1.0, 0}, {x, 1, 0}};
        std::memcpy(&va->positions[static_cast<size_t>(t) * 9], corners, sizeof corners);
    }
    return va;
}

// The model is borrowed: the VA must outlive the entries that point to it. Colours run from 0 to
// 1.
struct Placed {
    const VA* model;
    double x, y;
    float colour[3];
};

std::vector<Pixel> Frame()
{
    std::vector<Pixel> pixels;
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x)
            pixels.push_back(ReadPixel(x, y));
    return pixels;
}

// Both ways of drawing take their placement from here, so a difference between their pixels can't
// come from the placement.
GL3DPlacement At(const Placed& p)
{
    const double position[3] = {p.x, p.y, 0};
    const double rotation[3] = {0, 0, 15};
    return GL3DPlacement::Of(position, rotation).Then(GL3DPlacement::Scale(4, 20, 1));
}

// The same triangles, one glBegin per object.
std::vector<Pixel> Plainly(const std::vector<Placed>& objects)
{
    BeginPixelFrame();
    for (const Placed& p : objects) {
        const GL3DPlacement placement = At(p);
        // The cast truncates, but the colours used here are only 0 and 1, which become exactly 0
        // and 255.
        glColor4ub(static_cast<GLubyte>(p.colour[0] * 255), static_cast<GLubyte>(p.colour[1] * 255),
                   static_cast<GLubyte>(p.colour[2] * 255), 255);
        glBegin(GL_TRIANGLES);
        for (int v = 0; v < p.model->triangleCount * 3; ++v) {
            float corner[3];
            // The corners are transformed here on the CPU, so this path needs neither the batch
            // nor any extension.
            placement.Apply(&p.model->positions[static_cast<size_t>(v) * 3], corner);
            glVertex3fv(corner);
        }
        glEnd();
    }
    return Frame();
}

// The context's extensions, or all of them but buffer objects and
// several draws in one call.
bool withoutBatchExtensions = false;
// The flag is read at each question, so one lookup table serves both test parameters.
bool Advertised(const char* name)
{
    if (withoutBatchExtensions && (std::strcmp(name, "GL_ARB_vertex_buffer_object") == 0 ||
                                   std::strcmp(name, "GL_EXT_multi_draw_arrays") == 0))
        return false;
    return PlatformHasGLExtension(name);
}

// The parameter is true for the context's own extensions and false for a context that seems to
// lack the two the batch can use.
class BatchDrawTest : public EngineDrawTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        EngineDrawTest::SetUp();
        withoutBatchExtensions = !GetParam();
        // Static because the lookup is handed over by address and is used after SetUp has
        // returned.
        static const ExtensionLookup lookup{PlatformGetProcAddress, Advertised};
        SetExtensionLookup(&lookup);
        // Forgets what an earlier test loaded, so that this parameter's answers count.
        ForgetExtensions();
        new TextureMgr();
    }
    void TearDown() override
    {
        SetExtensionLookup(nullptr);
        ForgetExtensions();
        EngineDrawTest::TearDown();
    }
};

TEST_P(BatchDrawTest, AKeptBatchDrawsEveryFrameAsTheTrianglesDrawnPlainly)
{
    const std::unique_ptr<VA> long_ = Row(300); // 900 vertices: more than one piece
    const std::unique_ptr<VA> short_ = Row(2);
    const Placed longRed{long_.get(), 4, 10, {1, 0, 0}};
    const Placed shortGreen{short_.get(), 70, 20, {0, 1, 0}};
    const Placed shortBlue{short_.get(), 20, 80, {0, 0, 1}};
    Placed greenMoved = shortGreen;
    greenMoved.x = 90;
    Placed longerGreen = shortGreen;
    longerGreen.model = long_.get();
    // The order matters: one batch lives through all frames, so each row tests the change from the
    // row before it, such as a moved object, a grown one or a missing first one.
    const struct {
        const char* what;
        std::vector<Placed> objects;
    } frames[] = {
        {"first", {longRed, shortGreen, shortBlue}},
        {"the same again", {longRed, shortGreen, shortBlue}},
        {"one moved", {longRed, greenMoved, shortBlue}},
        {"one with more triangles", {longRed, longerGreen, shortBlue}},
        {"the first gone, the others forward", {longerGreen, shortBlue}},
        {"one left", {shortBlue}},
        {"the first again", {longRed, shortGreen, shortBlue}},
    };
    GL3DBatch batch;
    for (const auto& frame : frames) {
        BeginPixelFrame();
        size_t vertices = 0;
        for (const Placed& p : frame.objects) {
            batch.AddModel(*p.model, p.model->triangleCount, At(p), 0, p.colour, true);
            vertices += static_cast<size_t>(p.model->triangleCount) * 3;
        }
        batch.Flush();
        EXPECT_TRUE(batch.Empty());
        // Read back now, since Plainly begins a new frame in the same window.
        const std::vector<Pixel> batched = Frame();
        // Compared with == inside EXPECT_TRUE so that a failure names the frame instead of
        // printing every pixel.
        EXPECT_TRUE(batched == Plainly(frame.objects)) << frame.what;
        // Division rounded up, so a last piece that is only partly full still counts. The first
        // frame has 900 + 6 + 6 = 912 vertices.
        const size_t pieces = (vertices + GL3DBatch::kPieceVertices - 1) / GL3DBatch::kPieceVertices;
        // With both extensions all pieces go out in one call; without them each piece costs a call
        // of its own.
        EXPECT_EQ(batch.LastDrawCalls(), GetParam() ? 1 : static_cast<int>(pieces)) << frame.what;
    }
}

// Bool() runs the test once with false and once with true.
INSTANTIATE_TEST_SUITE_P(Extensions, BatchDrawTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BuffersAndMultiDraw" : "Neither";
                         });

} // namespace
