// The rules of the 2D interface that need no picture: strict hit tests,
// placement against a viewport, closed rectangles off its edges, the slide
// of 15 pixels a frame with its snap, the layout of menu items, and button
// captions.
#include "gl3d_button.h"
#include "gl3d_menu.h"
#include "gl3d_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl2d_rect_print.h"

namespace {

// A miss gives -1, a hit the element's code. Points on an edge miss, so two elements that share an
// edge both leave it out, and a rectangle without width or height cannot be hit. The button,
// having no menu, must answer like the plain object.
TEST(InterfaceRules, HitTestsAreStrictOnEveryEdge)
{
    const GL2DObject panel(7, {10, 50, 100, 20}); // left, top, right, bottom
    GL3DButton button(9, nullptr, "file");
    button.rect = panel.rect;
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {
        {11, 21, true},   {99, 49, true},   {55, 35, true},  // just inside each corner, middle
        {10, 35, false},  {100, 35, false},                  // on the left and right edges
        {55, 20, false},  {55, 50, false},                   // on the bottom and top edges
        {10, 20, false},  {100, 50, false},                  // on two corners
        {5, 35, false},   {55, 60, false},  {-1, -1, false}, // outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(panel.HitTest(c.x, c.y), c.inside ? 7 : -1);
        EXPECT_EQ(button.HitTest(c.x, c.y), c.inside ? 9 : -1); // no menu to ask
    }
}

TEST(InterfaceRules, AnchorCodesPlaceTheSizeAgainstTheViewport)
{
    const GL2DViewport viewport{0, 0, 800, 600};
    struct Case {
        int mode;
        float scale;
        GL2DRect size, expected;
    };
    // Only the size of the given rectangle counts: 100 wide, 40 high.
    const GL2DRect size{30, 90, 130, 50};
    // Code 3 puts the rectangle at the right edge with its centre at scale times the viewport
    // height: 600 * 0.7 = 420, and 20 to either side gives 440 and 400. The other codes name
    // corners: 5 bottom right, 6 bottom left, 7 top right, 8 top left. A scale of 0 shows that the
    // result may leave the viewport.
    const Case cases[] = {
        {3, 0.7f, size, {700, 440, 800, 400}},  // centred at 420
        {3, 0.5f, {0, 41, 100, 0}, {700, 320, 800, 280}}, // odd height: 41 / 2 = 20
        {3, 0.0f, size, {700, 20, 800, -20}},
        {5, 0.5f, size, {700, 40, 800, 0}},
        {6, 0.5f, size, {0, 40, 100, 0}},
        {7, 0.5f, size, {700, 600, 800, 560}},
        {8, 0.5f, size, {0, 600, 100, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Filled with -9 so that an edge left unwritten would show up in the comparison.
        GL2DRect placed{-9, -9, -9, -9};
        EXPECT_TRUE(AnchorRect(c.size, c.mode, c.scale, viewport, placed));
        EXPECT_EQ(placed, c.expected);
    }
    // Truncation of the centre: 601 x 0.5 = 300.5, so 320.5 and 280.5.
    GL2DRect placed;
    ASSERT_TRUE(AnchorRect(size, 3, 0.5f, {0, 0, 800, 601}, placed));
    EXPECT_EQ(placed, (GL2DRect{700, 320, 800, 280}));
    // For these codes AnchorRect returns false and leaves the output alone, so a caller can keep
    // the rectangle it already had.
    for (int other : {0, 1, 2, 4, 9, -5}) {
        SCOPED_TRACE(other);
        GL2DRect untouched{1, 2, 3, 4};
        EXPECT_FALSE(AnchorRect(size, other, 0.5f, viewport, untouched));
        EXPECT_EQ(untouched, (GL2DRect{1, 2, 3, 4}));
    }
}

TEST(InterfaceRules, ClosedRectanglesLieJustOffTheViewport)
{
    const GL2DViewport viewport{0, 0, 800, 600};
    const GL2DRect open{700, 440, 800, 400};
    struct Case {
        int direction;
        GL2DRect expected;
    };
    // The size and the position on the other axis stay as they are. Directions 0 and 5 give the
    // open rectangle back, so open and closed places coincide and there is nothing to slide.
    const Case cases[] = {
        {1, {700, 640, 800, 600}},  // up: bottom at the viewport height
        {2, {700, 0, 800, -40}},    // down: top at 0
        {3, {800, 440, 900, 400}},  // right: left at the viewport width
        {4, {-100, 440, 0, 400}},   // left: right at 0
        {0, open},
        {5, open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        const GL2DRect closed = ClosedRect(open, c.direction, viewport);
        EXPECT_EQ(closed, c.expected);
    }
}

TEST(InterfaceRules, SlidesMoveAStepAFrameAndSnapWhenLessThanAStepRemains)
{
    struct Case {
        const char* what;
        GL2DRect start, target;
        int stepX, stepY;
        std::vector<GL2DRect> frames; // rect after each frame; arrived after the last
    };
    // Each axis takes its step first and jumps to the target if less than a step is then left.
    // Down by 45 still has 15 left after two frames, so the third is a full step. With both axes,
    // x goes from 0 to -20, has 10 left, less than 20, and lands on -30; y goes to 50, has 10
    // left, not less than 10, and needs a second frame.
    const Case cases[] = {
        {"down by 45, a multiple of the step", {0, 40, 100, 0}, {0, -5, 100, -45}, 15, 15,
         {{0, 25, 100, -15}, {0, 10, 100, -30}, {0, -5, 100, -45}}},
        {"down by 40: snaps when 10 remain", {0, 40, 100, 0}, {0, 0, 100, -40}, 15, 15,
         {{0, 25, 100, -15}, {0, 0, 100, -40}}},
        {"up by 10: less than a step at once", {0, 40, 100, 0}, {0, 50, 100, 10}, 15, 15,
         {{0, 50, 100, 10}}},
        {"right by 100", {700, 440, 800, 400}, {800, 440, 900, 400}, 15, 15,
         {{715, 440, 815, 400}, {730, 440, 830, 400}, {745, 440, 845, 400}, {760, 440, 860, 400},
          {775, 440, 875, 400}, {800, 440, 900, 400}}},
        {"both axes, other steps: x snaps first", {0, 40, 100, 0}, {-30, 60, 70, 20}, 20, 10,
         {{-30, 50, 70, 10}, {-30, 60, 70, 20}}},
        {"a step of zero moves a pixel", {0, 40, 100, 0}, {2, 40, 102, 0}, 0, 15,
         {{1, 40, 101, 0}, {2, 40, 102, 0}}},
        {"already there", {5, 40, 105, 0}, {5, 40, 105, 0}, 15, 15, {{5, 40, 105, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GL2DRect rect = c.start;
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            const bool arrived = SlideStep(rect, c.target, c.stepX, c.stepY);
            EXPECT_EQ(rect, c.frames[frame]) << "frame " << frame + 1;
            // True is due on the frame that reaches the target and no earlier; a rectangle that
            // starts on its target gets it on the first call.
            EXPECT_EQ(arrived, frame + 1 == c.frames.size()) << "frame " << frame + 1;
        }
    }
}

TEST(InterfaceRules, MenuItemsFollowOneAnotherInRowsAndColumns)
{
    const GL2DRect row{100, 50, 400, 20}, column{100, 300, 180, 100};
    struct Item {
        const char* caption;
        GL2DRect expected;
    };
    struct Case {
        const char* what;
        GL2DRect menu;
        bool horizontal;
        float charWidth, height;
        std::vector<Item> items;
    };
    // A row item starts 10 from the menu's left edge or 15 after the item before it, and is 15
    // wider than its text: 3 * 7.5 + 15 = 37.5 becomes 37, so abc ends at 147. Column items share
    // one width, whatever their caption, and stack 5 apart.
    const Case cases[] = {
        // File, then Quit 10 + 40 + 15 + 15 = 80 right of the menu's left edge.
        {"File and Quit in a row", row, true, 10, 14,
         {{"File", {110, 45, 165, 25}}, {"Quit", {180, 45, 235, 25}}}},
        {"widths are truncated", row, true, 7.5f, 14,
         {{"abc", {110, 45, 147, 25}}, {"", {162, 45, 177, 25}}, {"de", {192, 45, 222, 25}}}},
        {"a column from the bottom up", column, false, 10, 14,
         {{"new", {110, 119, 175, 105}}, {"save", {110, 138, 175, 124}},
          {"a much longer caption", {110, 157, 175, 143}}}},
        {"heights are truncated", column, false, 10, 14.6f,
         {{"new", {110, 119, 175, 105}}, {"save", {110, 138, 175, 124}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null pointer marks the first item; later ones are placed from the rectangle before
        // them, which must stay valid, so the results are kept in an array.
        const GL2DRect* previous = nullptr;
        GL2DRect laid[4];
        for (size_t i = 0; i < c.items.size(); ++i) {
            laid[i] = LayoutMenuItem(c.menu, c.horizontal, previous,
                                     std::string(c.items[i].caption).size(), c.charWidth, c.height);
            EXPECT_EQ(laid[i], c.items[i].expected) << c.items[i].caption;
            previous = &laid[i];
        }
    }
}

TEST(InterfaceRules, CaptionsHoldAtMost263CharactersAndCanBeChanged)
{
    const std::string longText(300, 'x');
    GL3DButton button(6, nullptr, longText.c_str());
    EXPECT_EQ(std::string(button.caption), std::string(263, 'x'));
    button.SetCaption("3D View");
    EXPECT_STREQ(button.caption, "3D View");
    // The source lies inside the button's own caption, so SetCaption has to cope with text that
    // overlaps what it writes.
    button.SetCaption(button.caption + 3); // a caption's own tail
    EXPECT_STREQ(button.caption, "View");
    // Null counts as an empty caption, in SetCaption and in the constructor alike.
    button.SetCaption(nullptr);
    EXPECT_STREQ(button.caption, "");
    EXPECT_STREQ(GL3DButton(0, nullptr, nullptr).caption, "");
    EXPECT_EQ(button.fontIndex, 0);
    EXPECT_EQ(button.menu, nullptr);
}

} // namespace
