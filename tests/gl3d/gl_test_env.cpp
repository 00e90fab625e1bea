/*
 * Keeps one window and its OpenGL context alive for the whole program and gives tests a known
 * drawing state. While the environment is up, message boxes go into a shared list, which
 * TakeMessageBoxes hands out and empties. The fixture empties that list before and after a test
 * and switches texturing off at the end, because the next test draws in the same context.
 */
#include "gl_test_env.h"

#include "message_box.h"
#include "window.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> boxes;

class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        PlatformWindowOptions options;
        options.hidden = true;
        options.width = kGlTestWidth;
        options.height = kGlTestHeight;
        ASSERT_TRUE(PlatformCreateWindow(options, window_)) << PlatformLastError();
        SetMessageBoxHook([](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + "|" + text);
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        PlatformDestroyWindow(window_);
    }

private:
    PlatformWindow window_;
};

// GoogleTest owns the environment and deletes it; initialising this constant is what registers it,
// before main runs the tests.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

} // namespace

std::vector<std::string> TakeMessageBoxes()
{
    std::vector<std::string> taken;
    // The swap leaves the shared list empty, so a second call in a row returns nothing.
    taken.swap(boxes);
    return taken;
}

Pixel ReadPixel(int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void BeginPixelFrame()
{
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kGlTestWidth, 0, kGlTestHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

#include "gl3d_object.h"

void EngineDrawTest::SetUp()
{
    TempDirTest::SetUp();
    // Boxes left over from earlier would otherwise be counted against this test.
    TakeMessageBoxes();
}

void EngineDrawTest::TearDown()
{
    ReleaseEngineManagers();
    TakeMessageBoxes();
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    TempDirTest::TearDown();
}

void DrawTexturedWindowQuad()
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(kGlTestWidth, 0);
    glTexCoord2f(1, 1);
    glVertex2f(kGlTestWidth, kGlTestHeight);
    glTexCoord2f(0, 1);
    glVertex2f(0, kGlTestHeight);
    glEnd();
}
