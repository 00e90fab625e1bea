/*
 * Checks an exact size lookup on hand-written lists, then real full screen switching on a hidden
 * window. The second test needs a display and uses the first mode that display reports, so success
 * depends on no hard-coded size.
 */
#include "display_modes.h"
#include "window.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayModes, ExactMatchOnlyAndFirstOfEqualSizes)
{
    // The first two entries differ only in their third value, so result 0 shows that the earlier
    // one wins.
    const std::vector<DisplayMode> modes = {{1280, 1024, 32}, {1280, 1024, 16}, {1024, 768, 32}};
    EXPECT_EQ(FindExactDisplayMode(modes, 1280, 1024), 0);
    EXPECT_EQ(FindExactDisplayMode(modes, 1024, 768), 2);
    EXPECT_EQ(FindExactDisplayMode(modes, 1280, 1050), -1); // no nearby mode instead
    EXPECT_EQ(FindExactDisplayMode({}, 1280, 1024), -1);
}

// The virtual X server has exactly one mode, 1280 x 1024.
TEST(DisplayModes, FullScreenSwitchesToAModeTheDisplayHasAndRefusesOthers)
{
    const std::vector<DisplayMode> modes = PlatformDisplayModes();
    ASSERT_FALSE(modes.empty());
    PlatformWindowOptions options;
    options.hidden = true;
    options.width = 1280;
    options.height = 1024;
    PlatformWindow window;
    ASSERT_TRUE(PlatformCreateWindow(options, window)) << PlatformLastError();

    EXPECT_FALSE(PlatformEnterFullscreen(window, 1280, 1050));
    EXPECT_TRUE(PlatformEnterFullscreen(window, modes[0].width, modes[0].height)) << PlatformLastError();
    PlatformLeaveFullscreen(window);
    PlatformDestroyWindow(window);
}

} // namespace
