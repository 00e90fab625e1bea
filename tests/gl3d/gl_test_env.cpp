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

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

} // namespace

std::vector<std::string> TakeMessageBoxes()
{
    std::vector<std::string> taken;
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

void BeginPerspectiveFrame()
{
    glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
