// The 2D interface with a real context: placement against the current
// viewport, slides carried out frame by frame, menus and their buttons, the
// slots and hit order of the interface, and the 2D pass drawn over a scene,
// with the scene's state left as it was.
#include "bmp_writer.h"
#include "font_mgr.h"
#include "gl2d_rect_print.h"
#include "gl3d_interface.h"
#include "gl_test_env.h"
#include "png_writer.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

using Matrix = std::array<double, 16>;

Matrix ReadMatrix(GLenum which)
{
    Matrix m{};
    glGetDoublev(which, m.data());
    return m;
}

int ReadInt(GLenum which)
{
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

// A red picture, half-transparent in its left quarter (the soft edge) and
// opaque elsewhere.
void WriteSoftEdgedPanel(const char* path)
{
    datakit::Image panel(32, 32, 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            panel.Set(x, y, {255, 0, 0, static_cast<uint8_t>(x < 8 ? 128 : 255)});
    ASSERT_TRUE(datakit::WriteBmpWithOpacity(path, panel));
}

// One frame of the "scene": the whole window blue, then the state a 3D
// scene leaves behind (lighting and depth on, a perspective projection, a
// camera transform, the usual blend factors).
void DrawBlueScene()
{
    BeginPixelFrame();
    // BeginPixelFrame leaves lighting and texturing as they are. An earlier call of this function
    // has left lighting on, and a lit or textured rectangle would not come out as plain blue.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 0, 1);
    glRectf(0, 0, kGlTestWidth, kGlTestHeight);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, -30);
    glRotatef(20, 1, 0, 0);
}

// A snapshot taken by construction: the member initialisers query OpenGL, so an object describes
// the moment it was created and has to be made at the right point between drawing calls. The
// comparison covers the matrices as exact doubles and the stack depths too, so a push without its
// pop shows even when the matrix on top is equal.
struct SceneState {
    Matrix projection = ReadMatrix(GL_PROJECTION_MATRIX);
    Matrix modelview = ReadMatrix(GL_MODELVIEW_MATRIX);
    int projectionDepth = ReadInt(GL_PROJECTION_STACK_DEPTH);
    int modelviewDepth = ReadInt(GL_MODELVIEW_STACK_DEPTH);
    int matrixMode = ReadInt(GL_MATRIX_MODE);
    bool lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    int depthFunc = ReadInt(GL_DEPTH_FUNC);

    bool operator==(const SceneState&) const = default;
};

bool Between(int value, int low, int high)
{
    return low < value && value < high;
}

// The whole window, RGBA, from the bottom row up.
std::vector<uint8_t> ReadFrame()
{
    std::vector<uint8_t> rgba(static_cast<size_t>(kGlTestWidth * kGlTestHeight * 4));
    glReadPixels(0, 0, kGlTestWidth, kGlTestHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The window's pixels as a picture, for a person to look at: written to the
// folder ZOE_SHOT_DIR names, or to the test's own folder.
void WriteShot(const char* name)
{
    const std::vector<uint8_t> rgba = ReadFrame();
    datakit::Image shot(kGlTestWidth, kGlTestHeight, 3);
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x) {
            // The buffer starts with the bottom row and the picture with the top one, so picture
            // row 0 comes from buffer row 127.
            const size_t at = static_cast<size_t>(((kGlTestHeight - 1 - y) * kGlTestWidth + x) * 4);
            shot.Set(x, y, {rgba[at], rgba[at + 1], rgba[at + 2], 255});
        }
    const char* dir = std::getenv("ZOE_SHOT_DIR");
    EXPECT_TRUE(datakit::WritePng(std::filesystem::path(dir != nullptr ? dir : ".") / name, shot));
}

// Windows are placed against the viewport that is current at the call, so a test starts with one
// covering the whole window. The teardown puts it back after tests that shrink it, and switches
// off the lighting and depth test that DrawBlueScene turns on.
class InterfaceDrawTest : public EngineDrawTest {
protected:
    void SetUp() override
    {
        EngineDrawTest::SetUp();
        glViewport(0, 0, kGlTestWidth, kGlTestHeight);
    }
    void TearDown() override
    {
        glViewport(0, 0, kGlTestWidth, kGlTestHeight);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        EngineDrawTest::TearDown();
    }
    // The font file is copied under its new name before the manager is created. The check for an
    // existing manager keeps a second call from copying onto the same file, which copy_file
    // reports as an error.
    FontMgr& Fonts()
    {
        if (FontMgr::GetSingletonPtr() == nullptr) {
            std::filesystem::copy_file(kFont, "Default.ttf");
            new FontMgr();
        }
        return FontMgr::GetSingleton();
    }
};

TEST_F(InterfaceDrawTest, PlacementAndClosedRectanglesFollowTheCurrentViewport)
{
    // A viewport smaller than the window shows that placement goes by the viewport: code 5 puts
    // the 30 wide rectangle at 100 - 30 = 70, not at 128 - 30 = 98.
    glViewport(0, 0, 100, 80);
    GL3DWindow window(0, 0, 0, 0, 0, nullptr);
    window.Anchor(0, 20, 30, 0, 5, 0.5f);
    EXPECT_EQ(window.rect, (GL2DRect{70, 20, 100, 0}));
    EXPECT_EQ(window.openRect, window.rect);
    EXPECT_EQ(window.anchor, 5);
    window.Anchor(3, 20, 33, 0, 4, 0.5f); // not a code: kept as given, anchor unchanged
    EXPECT_EQ(window.rect, (GL2DRect{3, 20, 33, 0}));
    EXPECT_EQ(window.openRect, window.rect);
    EXPECT_EQ(window.anchor, 5);
    window.Anchor(0, 40, 10, 0, 3, 0.25f); // 40 high, centred at 20
    EXPECT_EQ(window.rect, (GL2DRect{90, 40, 100, 0}));
    // The closed rectangle is worked out from {90, 40, 100, 0} and keeps its size: direction 1
    // moves the bottom to the viewport height 80 and so the top to 120, direction 4 moves the
    // right edge to 0 and the left to -10.
    window.SetClosedRect(1);
    EXPECT_EQ(window.closedRect, (GL2DRect{90, 120, 100, 80}));
    window.SetClosedRect(4);
    EXPECT_EQ(window.closedRect, (GL2DRect{-10, 40, 0, 0}));

    // Only the bottom-right corner follows a resize; every window at rest
    // takes its place as its open one.
    GL3DWindow corner(0, 0, 0, 0, 0, nullptr), topLeft(0, 0, 0, 0, 0, nullptr);
    corner.Anchor(0, 20, 30, 0, 5, 0.5f);
    topLeft.Anchor(0, 20, 30, 0, 8, 0.5f);
    // The viewport itself stays 100 by 80; the new size arrives as arguments. The corner window
    // moves to 200 - 30 = 170.
    for (GL3DWindow* w : {&corner, &topLeft})
        w->OnResize(200, 150);
    EXPECT_EQ(corner.rect, (GL2DRect{170, 20, 200, 0}));
    EXPECT_EQ(corner.openRect, corner.rect);
    EXPECT_EQ(topLeft.rect, (GL2DRect{0, 80, 30, 60}));
    EXPECT_EQ(topLeft.openRect, topLeft.rect);
}

TEST_F(InterfaceDrawTest, WindowsSlideAStepAFrameAndJumpWithoutSliding)
{
    GL3DWindow window(0, 0, 0, 0, 0, nullptr);
    window.Anchor(0, 40, 50, 0, 3, 0.5f); // {78, 84, 128, 44}
    window.SetClosedRect(3);              // left edge at 128
    EXPECT_TRUE(window.IsDrawn());
    window.Show(true); // no change, no slide
    EXPECT_TRUE(window.arrived);

    window.Show(false);
    EXPECT_FALSE(window.arrived);
    std::vector<int> lefts;
    // Draw also moves the window by one step. The bound of 10 frames ends the loop if the window
    // fails to arrive. From 78 the left edge goes to 93 and 108; the next step would reach 123
    // with 5 left, less than a step of 15, so it jumps to 128.
    for (int frame = 0; frame < 10 && !window.arrived; ++frame) {
        EXPECT_TRUE(window.IsDrawn()) << "drawn while it slides out";
        window.Draw();
        lefts.push_back(window.rect.left);
    }
    EXPECT_EQ(lefts, (std::vector<int>{93, 108, 128})) << "50 away: two steps, then the snap";
    EXPECT_EQ(window.rect, window.closedRect);
    EXPECT_FALSE(window.IsDrawn());
    window.Show(false);
    EXPECT_TRUE(window.arrived);

    window.Show(true);
    window.Draw();
    EXPECT_EQ(window.rect.left, 113);
    window.Show(false); // turns back from where it is
    window.Draw();
    EXPECT_EQ(window.rect.left, 128);
    EXPECT_TRUE(window.arrived);

    // Without sliding, Show puts the rectangle in its final place itself, so no Draw is needed
    // before the checks.
    window.slides = false;
    window.Show(true);
    EXPECT_EQ(window.rect, window.openRect);
    EXPECT_TRUE(window.IsDrawn());
    window.Show(false);
    EXPECT_EQ(window.rect, window.closedRect);
    EXPECT_FALSE(window.IsDrawn());
}

TEST_F(InterfaceDrawTest, AResizeLeavesTheOpenRectangleOfAHiddenWindow)
{
    // Hidden at the right, as the information panel is between selections.
    GL3DWindow panel(0, 0, 0, 0, 0, nullptr), corner(0, 0, 0, 0, 0, nullptr);
    panel.Anchor(0, 40, 50, 0, 3, 0.5f);
    corner.Anchor(0, 20, 30, 0, 5, 0.5f);
    const GL2DRect panelOpen = panel.openRect;
    // Both windows are fully hidden before the resize, so their current and open rectangles
    // differ. The corner window keeps resting with its left edge at 128 while its target moves to
    // 170, and showing it later slides it there.
    for (GL3DWindow* w : {&panel, &corner}) {
        w->SetClosedRect(3);
        w->Show(false);
        for (int frame = 0; frame < 10 && !w->arrived; ++frame)
            w->Draw();
        w->OnResize(200, 150);
    }
    EXPECT_EQ(panel.openRect, panelOpen);
    EXPECT_EQ(corner.openRect, (GL2DRect{170, 20, 200, 0})) << "the target follows the corner";
    EXPECT_EQ(corner.rect, corner.closedRect) << "a hidden window stays where it rests";
    for (GL3DWindow* w : {&panel, &corner}) {
        w->Show(true);
        for (int frame = 0; frame < 20 && !w->arrived; ++frame)
            w->Draw();
        EXPECT_EQ(w->rect, w->openRect);
    }
}

// An empty menu answers with its own code inside its rectangle; once it has items they alone
// answer, and the space between them gives -1. AddItem returns false when the menu is full, and an
// accepted button takes on the menu's font index.
TEST_F(InterfaceDrawTest, MenusTakeItemsUpToTheirCapacityAndAnswerForThem)
{
    GL3DMenu menu(20, 100, 50, 400, 20, nullptr, 2);
    menu.fontIndex = 3;
    EXPECT_EQ(menu.HitTest(200, 30), 20) << "a menu without items answers itself";
    EXPECT_EQ(menu.HitTest(100, 30), -1);
    ASSERT_TRUE(menu.AddItem(new GL3DButton(1, nullptr, "File")));
    ASSERT_TRUE(menu.AddItem(new GL3DButton(2, nullptr, "Quit")));
    auto refused = std::make_unique<GL3DButton>(3, nullptr, "More");
    EXPECT_FALSE(menu.AddItem(refused.get()));
    EXPECT_FALSE(menu.AddItem(nullptr));
    EXPECT_EQ(menu.itemCount, 2);
    EXPECT_EQ(menu.items[0]->fontIndex, 3);
    EXPECT_EQ(refused->fontIndex, 0);

    // With 10 per character and a line height of 14, File spans 110 to 165 and Quit 180 to 235,
    // both from 25 to 45 in height. The bounds are strict, which is why x = 110 and y = 45 miss.
    menu.LayoutItems(10, 14);
    EXPECT_EQ(menu.items[1]->rect.left - menu.rect.left, 80);
    struct Case {
        int x, y, answer;
    };
    const Case cases[] = {
        {120, 35, 1}, {190, 35, 2},  // on File, on Quit
        {170, 35, -1},               // the menu between them
        {300, 35, -1},               // the menu beyond them
        {110, 35, -1}, {120, 45, -1}, // on File's left and top edges
        {500, 35, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu.HitTest(c.x, c.y), c.answer) << c.x << "," << c.y;

    GL3DMenu column(21, 0, 100, 80, 0, nullptr, 3);
    column.horizontal = false;
    for (int code : {2, 3, 4})
        ASSERT_TRUE(column.AddItem(new GL3DButton(code, nullptr, "item")));
    // Items are 14 high with 5 between them, so the third ends at 57, and the point at height 80
    // lies in the menu but on no item.
    column.LayoutItems(10, 14); // bottoms 5, 24, 43
    EXPECT_EQ(column.HitTest(40, 10), 2);
    EXPECT_EQ(column.HitTest(40, 30), 3);
    EXPECT_EQ(column.HitTest(40, 50), 4);
    EXPECT_EQ(column.HitTest(40, 80), -1);
}

TEST_F(InterfaceDrawTest, AnAttachedMenuSlidesUpAboveItsButtonAndDownAgain)
{
    const Font& font = Fonts().GetFont(0);
    ASSERT_GT(font.charWidth, 0);
    GL3DMenu mainMenu(0, 0, 30, 120, 0, nullptr, 2);
    mainMenu.Anchor(0, 30, 120, 0, 6, 0.5f);
    ASSERT_TRUE(mainMenu.AddItem(new GL3DButton(1, nullptr, "file")));
    ASSERT_TRUE(mainMenu.AddItem(new GL3DButton(8, nullptr, "help")));
    GL3DButton& file = *mainMenu.items[0];
    // AddItem has already laid the item out with the metrics of font 0, without a call to
    // LayoutItems.
    EXPECT_EQ(file.rect, LayoutMenuItem(mainMenu.rect, true, nullptr, 4, font.charWidth, font.height));

    GL3DMenu fileMenu(0, 0, 60, 40, 0, nullptr, 2);
    fileMenu.horizontal = false;
    ASSERT_TRUE(fileMenu.AddItem(new GL3DButton(2, nullptr, "new")));
    ASSERT_TRUE(fileMenu.AddItem(new GL3DButton(-2, nullptr, "exit")));
    // AttachMenu gives the menu its place: open, it starts 5 above the button, keeps its height of
    // 60 and is 40 wider than the button; closed, it has its top at 0. It begins hidden and at
    // rest.
    file.AttachMenu(&fileMenu);
    EXPECT_EQ(file.menu, &fileMenu);
    const GL2DRect open{file.rect.left, file.rect.top + 65, file.rect.right + 40, file.rect.top + 5};
    EXPECT_EQ(fileMenu.openRect, open);
    EXPECT_EQ(fileMenu.rect, (GL2DRect{open.left, 0, open.right, -60})) << "just below the screen";
    EXPECT_EQ(fileMenu.closedRect, fileMenu.rect);
    EXPECT_FALSE(fileMenu.visible);
    EXPECT_TRUE(fileMenu.arrived);

    const int inMenuX = open.left + 20, onNewY = open.bottom + 5 + 7; // the middle of "new"
    EXPECT_EQ(mainMenu.HitTest(inMenuX, onNewY), -1) << "a hidden menu is not asked";
    const int fileX = (file.rect.left + file.rect.right) / 2, fileY = 15;
    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "closing");
        // The hit test has a side effect: a hit on the button toggles its menu. The call is
        // therefore made once per pass, and its answer is the button's own code.
        EXPECT_EQ(mainMenu.HitTest(fileX, fileY), 1);
        EXPECT_EQ(fileMenu.visible, opening);
        const GL2DRect target = opening ? open : fileMenu.closedRect;
        int expectedBottom = fileMenu.rect.bottom;
        for (int frame = 0; frame < 10 && !fileMenu.arrived; ++frame) {
            // The slide is recomputed here by the same rule: a step of 15, then a jump when less
            // than 15 remains. From -60 to 30 are 90, six whole steps, so the jump changes nothing
            // in either direction.
            expectedBottom += opening ? 15 : -15;
            if (std::abs(target.bottom - expectedBottom) < 15)
                expectedBottom = target.bottom;
            mainMenu.Draw(); // the button draws its menu, which lays out its items
            EXPECT_EQ(fileMenu.rect.bottom, expectedBottom) << "frame " << frame + 1;
            if (fileMenu.IsDrawn()) {
                EXPECT_EQ(fileMenu.items[0]->rect.bottom, fileMenu.rect.bottom + 5);
            }
        }
        EXPECT_EQ(fileMenu.rect, target);
        // The question goes from the main menu through the button to the open menu, whose item
        // answers with 2. That answer does not toggle the menu, or the closing pass would open it
        // again.
        EXPECT_EQ(mainMenu.HitTest(inMenuX, onNewY), opening ? 2 : -1);
    }
}

TEST_F(InterfaceDrawTest, TheInterfaceFillsItsSlotsAndAsksWindowsThenMenusThenButtons)
{
    GL3DInterface empty;
    EXPECT_EQ(empty.windowPicture, 0) << "no Window.bmp here";
    EXPECT_TRUE(TakeMessageBoxes().empty());
    for (auto [x, y] : {std::pair{0, 0}, {64, 64}, {127, 127}, {-5, 300}})
        EXPECT_EQ(empty.HitTest(x, y), -1);

    WriteSoftEdgedPanel("Window.bmp");
    GL3DInterface full;
    EXPECT_GE(full.windowPicture, 1);
    // The test owns the elements and the interface refers to them by plain pointers. Adding
    // returns the slot index, or -1 once the 10 window, 5 menu or 5 button slots are taken, so the
    // loops go one past each limit.
    std::vector<std::unique_ptr<GL3DWindow>> windows;
    std::vector<std::unique_ptr<GL3DMenu>> menus;
    std::vector<std::unique_ptr<GL3DButton>> buttons;
    for (int i = 0; i < 11; ++i) {
        windows.push_back(std::make_unique<GL3DWindow>(100 + i, 0, 0, 0, 0, nullptr));
        EXPECT_EQ(full.AddWindow(windows.back().get()), i < 10 ? i : -1) << "window " << i + 1;
    }
    for (int i = 0; i < 6; ++i) {
        menus.push_back(std::make_unique<GL3DMenu>(200 + i, 0, 0, 0, 0, nullptr, 1));
        EXPECT_EQ(full.AddMenu(menus.back().get()), i < 5 ? i : -1) << "menu " << i + 1;
        buttons.push_back(std::make_unique<GL3DButton>(300 + i, nullptr, "b"));
        EXPECT_EQ(full.AddButton(buttons.back().get()), i < 5 ? i : -1) << "button " << i + 1;
    }
    EXPECT_EQ(full.AddWindow(nullptr), -1);
    EXPECT_EQ(full.windows[9], windows[9].get());
    EXPECT_EQ(full.HitTest(50, 50), -1) << "every element is empty";

    // Windows first (a menu in a window slot answers by its rectangle),
    // then menus (by their items), then buttons.
    GL3DInterface ordered;
    GL3DWindow window(10, 0, 60, 60, 0, nullptr);
    GL3DMenu menuAsWindow(11, 60, 60, 120, 0, nullptr, 1);
    menuAsWindow.AddItem(new GL3DButton(12, nullptr, "x"));
    menuAsWindow.LayoutItems(10, 14);
    GL3DMenu menu(20, 0, 120, 120, 0, nullptr, 1);
    menu.AddItem(new GL3DButton(21, nullptr, "item"));
    menu.LayoutItems(10, 14); // {10, 115, 65, 5}
    GL3DMenu opened(30, 0, 0, 0, 0, nullptr, 0);
    GL3DButton button(31, nullptr, "button");
    button.rect = {0, 128, 128, 0};
    button.AttachMenu(&opened); // hidden
    ordered.AddWindow(&window);
    ordered.AddWindow(&menuAsWindow);
    ordered.AddMenu(&menu);
    ordered.AddButton(&button);
    struct Case {
        int x, y, answer;
    };
    // At (90, 90) the windows miss, the menu has no item there and gives -1, and the button
    // covering the whole window answers with 31.
    const Case cases[] = {
        {30, 30, 10},   // the window over the menu's item
        {70, 10, 11},   // the menu in a window slot, on its item
        {30, 90, 21},   // the menu's item above the window
        {90, 90, 31},   // the menu without an item there, then the button
        {125, 125, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ordered.HitTest(c.x, c.y), c.answer) << c.x << "," << c.y;
    // Two of the points reach the button, and each hit toggles its menu, from hidden to shown and
    // back.
    EXPECT_FALSE(opened.visible) << "the button toggled its menu twice";

    // Resizes reach windows and menus.
    window.Anchor(0, 20, 30, 0, 5, 0.5f);
    menu.Anchor(0, 20, 40, 0, 5, 0.5f);
    ordered.OnResize(300, 200);
    EXPECT_EQ(window.rect, (GL2DRect{270, 20, 300, 0}));
    EXPECT_EQ(menu.rect, (GL2DRect{260, 20, 300, 0}));
}

TEST_F(InterfaceDrawTest, AWindowSlidesInOverTheSceneWithItsSoftEdgeBlended)
{
    WriteSoftEdgedPanel("Panel.bmp");
    GL3DInterface interface;
    GL3DWindow window(0, 32, 96, 96, 32, "Panel.bmp");
    ASSERT_GE(window.picture, 1);
    window.SetClosedRect(4); // {-64, 96, 0, 32}
    // With sliding off, the window goes to its closed place at once; with sliding on again,
    // Show(true) starts a slide from there to the open place at left = 32.
    window.slides = false;
    window.Show(false);
    window.slides = true;
    window.Show(true);
    ASSERT_EQ(interface.AddWindow(&window), 0);

    const Pixel blue{0, 0, 255, 255}, red{255, 0, 0, 255};
    auto expectFrame = [&](const char* what) {
        SCOPED_TRACE(what);
        const GL2DRect& r = window.rect;
        // The picture's 32 columns cover 64 pixels, so its 8 half-transparent ones cover the first
        // 16. Half red over blue gives about 128 and 127, well within 64 and 192. Points off the
        // screen are skipped, as the panel is partly outside while it slides.
        for (int local : {4, 10}) { // the soft edge
            const int x = r.left + local;
            if (x < 0 || x >= kGlTestWidth)
                continue;
            const Pixel p = ReadPixel(x, 64);
            EXPECT_TRUE(Between(p[0], 64, 192) && p[1] == 0 && Between(p[2], 64, 192))
                << "blended at local " << local << ": " << p[0] << " " << p[1] << " " << p[2];
        }
        for (int local : {32, 50, 60}) { // the opaque part
            const int x = r.left + local;
            if (x >= 0 && x < kGlTestWidth) {
                EXPECT_EQ(ReadPixel(x, 64), red) << "local " << local;
            }
        }
        for (int x : {r.left - 4, r.right + 4})
            if (x >= 0 && x < kGlTestWidth) {
                EXPECT_EQ(ReadPixel(x, 64), blue) << "beside the window at " << x;
            }
        EXPECT_EQ(ReadPixel(64, 110), blue) << "above the window";
    };

    int expectedLeft = -64, frames = 0;
    while (!window.arrived && frames < 10) {
        DrawBlueScene();
        const SceneState before;
        interface.Draw(1.0f);
        EXPECT_EQ(SceneState(), before) << "the 2D pass leaves the scene's state";
        ++frames;
        // A step leaves less than 15 when fewer than 30 remained before it, so the jump can be
        // predicted: -64, -49, -34, -19, -4, 11, then 21 remain and the window goes to 32.
        expectedLeft = 32 - expectedLeft < 15 + 15 ? 32 : expectedLeft + 15;
        ASSERT_EQ(window.rect.left, expectedLeft) << "frame " << frames;
        expectFrame("sliding in");
    }
    EXPECT_EQ(frames, 6) << "96 pixels: five steps, then the snap";
    expectFrame("at rest");

    WriteShot("interface_slide_in.png");

    // Out to the left again: drawn until it has arrived, then not at all.
    window.Show(false);
    for (frames = 0; !window.arrived && frames < 10; ++frames) {
        DrawBlueScene();
        interface.Draw(1.0f);
        // The frame on which it arrives is checked by its rectangle alone; the extra frame after
        // the loop shows that nothing is drawn at rest.
        if (!window.arrived) {
            expectFrame("sliding out");
        } else {
            EXPECT_EQ(window.rect, window.closedRect);
        }
    }
    DrawBlueScene();
    interface.Draw(1.0f);
    for (int x : {0, 20, 40, 64, 90, 127})
        EXPECT_EQ(ReadPixel(x, 64), blue) << x;
}

TEST_F(InterfaceDrawTest, MenuCaptionsArePrintedInsideTheirButtons)
{
    Fonts();
    // A grey of 60 keeps the red values apart: 0 in the scene, 60 in the menu and near 255 in
    // white glyphs. The limit of 150 in the loop below separates them.
    datakit::Image grey(8, 8, 4, {60, 60, 60, 255});
    ASSERT_TRUE(datakit::WriteBmpWithOpacity("Menu.bmp", grey));
    GL3DInterface interface;
    GL3DMenu menu(0, 0, 30, 120, 0, "Menu.bmp", 2);
    menu.Anchor(0, 30, 120, 0, 8, 0.5f); // top left
    ASSERT_TRUE(menu.AddItem(new GL3DButton(1, nullptr, "file")));
    ASSERT_TRUE(menu.AddItem(new GL3DButton(6, nullptr, "exit")));
    ASSERT_EQ(interface.AddMenu(&menu), 0);
    DrawBlueScene();
    interface.Draw(1.0f);
    WriteShot("interface_menu.png");

    // Anchored at the top left, the menu covers heights 98 to 128 and its items start 5 higher, at
    // 103, so row 100 shows the bare picture.
    EXPECT_EQ(ReadPixel(60, 100), (Pixel{60, 60, 60, 255})) << "the menu's picture";
    EXPECT_EQ(ReadPixel(60, 50), (Pixel{0, 0, 255, 255})) << "the scene below the menu";
    std::array<int, 2> ink{};
    const std::vector<uint8_t> frame = ReadFrame();
    for (int y = 0; y < kGlTestHeight; ++y)
        for (int x = 0; x < kGlTestWidth; ++x) {
            if (frame[static_cast<size_t>((y * kGlTestWidth + x) * 4)] < 150)
                continue; // not the white of a glyph
            int item = -1;
            for (int i = 0; i < menu.itemCount; ++i) {
                const GL2DRect& r = menu.items[static_cast<size_t>(i)]->rect;
                // Left and bottom edges count as inside here, unlike in the hit test, because
                // pixel x covers the span from x to x + 1.
                if (r.left <= x && x < r.right && r.bottom <= y && y < r.top)
                    item = i;
            }
            ASSERT_NE(item, -1) << "text outside every button at " << x << "," << y;
            ++ink[static_cast<size_t>(item)];
        }
    EXPECT_GT(ink[0], 10);
    EXPECT_GT(ink[1], 10);
}

} // namespace
