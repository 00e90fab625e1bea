/*
 * Two checks of the platform layer: one draws into a hidden window and reads pixels back, the
 * other catches a message box in a hook.
 */
#include "message_box.h"
#include "window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

TEST(PlatformWindow, GivesACompatibilityContextThatDrawsAndResolvesEntryPoints)
{
    PlatformWindowOptions options;
    options.hidden = true;
    options.width = 64;
    options.height = 32;
    PlatformWindow window;
    // An ASSERT, because the GL calls below need the context this creates.
    ASSERT_TRUE(PlatformCreateWindow(options, window)) << PlatformLastError();

    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Immediate mode is there: a compatibility profile.
    glBegin(GL_QUADS);
    glColor3f(0.0f, 1.0f, 0.0f);
    glVertex2f(-1, -1);
    glVertex2f(0, -1);
    glVertex2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
    unsigned char left[4] = {}, right[4] = {};
    // The quad spans x from -1 to 0, which is pixels 0 to 31 of 64: x 8 lies inside it and is
    // green, x 56 outside and keeps the red of the clear.
    glReadPixels(8, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
    glReadPixels(56, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
    EXPECT_EQ(left[1], 255);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[0], 255);

    EXPECT_NE(PlatformGetProcAddress("glActiveTextureARB"), nullptr);
    PlatformDestroyWindow(window);
}

TEST(PlatformMessageBox, HookSeesCaptionAndText)
{
    std::string seen;
    SetMessageBoxHook([&](const std::string& caption, const std::string& text) {
        seen = caption + "|" + text;
    });
    PlatformMessageBox("FILE ACCESS PROBLEM", "Couldn't load file.");
    // The hook holds a reference to the local string, so it has to go before the test returns.
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(seen, "FILE ACCESS PROBLEM|Couldn't load file.");
}

} // namespace
