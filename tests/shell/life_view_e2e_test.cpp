// The living world on screen: the installed program on a small world, used
// with real clicks and key presses under the virtual X server, each step
// checked on a screenshot (colours where the ground, the plants, the
// fountains, the overlay, the map, the menus and the panel must be).
// With ZOE_SHOT_DIR set, the screenshots are kept there.
#include "installed_program.h"
#include "net.h"
#include "png_writer.h"
#include "random.h"
#include "world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

namespace {

namespace fs = std::filesystem;
using datakit::Image;
using datakit::Rgba;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

int Count(const Image& shot, const ScreenBox& box, const std::function<bool(const Rgba&)>& test)
{
    int n = 0;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, shot.height); ++y)
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, shot.width); ++x)
            n += test(shot.Get(x, y)) ? 1 : 0;
    return n;
}

// A check of a later shot: more than that many pixels of the box changed.
std::function<bool(const Image&)> ChangedFrom(const Image& before, const ScreenBox& box, int pixels)
{
    return [&before, box, pixels](const Image& now) { return Changed(before, now, box) > pixels; };
}

// The information panel's name, light cyan on its dark glass.
bool PanelName(const Rgba& p) { return p[0] > 110 && p[0] < 200 && p[1] > 200 && p[2] > 225; }

// Pixels of the panel's name colour in one shot and not in the other, in a
// box.
int NameChanged(const Image& a, const Image& b, const ScreenBox& box)
{
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            n += PanelName(a.Get(x, y)) != PanelName(b.Get(x, y)) ? 1 : 0;
    return n;
}
bool Sand(const Rgba& p) { return p[0] > 150 && p[0] >= p[1] && p[1] > p[2] && p[0] - p[2] < 110; }
bool Leafy(const Rgba& p) { return p[1] > p[0] + 15 && p[1] > p[2] + 15; }
bool Glow(const Rgba& p) { return p[2] > p[0] + 25 && p[2] > 150; } // the fountains' blue sprites
bool MapGreen(const Rgba& p) { return p[1] > 120 && p[0] < 40 && p[2] < 40; }
// Creatures on the sand: the ladybugs' red shells and the ants' red-brown
// bodies; corpses and rocks are grey, plants green, the sand yellow.
bool Creature(const Rgba& p) { return p[0] > 40 && p[0] * 5 > p[1] * 9 && p[0] * 5 > p[2] * 9; }
bool MapOutline(const Rgba& p) { return p[0] == 51 && p[1] == 51 && p[2] == 51; }
bool White(const Rgba& p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; } // captions

// The 3D view under the title bar and above the menu, left of the minimap.
const ScreenBox kGround{0, kHeight / 8, kWidth - kWidth / 4 - 10, kHeight - 40};
// The minimap's window, bottom right; the information panel, right, a
// third high, its middle at 0.3 of the height from the top.
const ScreenBox kMinimap{kWidth - kWidth / 4 + 10, kHeight - kWidth / 4 + 10, kWidth - 10, kHeight - 10};
constexpr int kPanelTop = kHeight * 3 / 10 - kHeight / 6;
// Where the panel writes the kind's name, and below it the four lines of an
// animal's details (age, energy, generation, size), which nothing else has.
const ScreenBox kPanelName{kWidth - kWidth * 3 / 10 + 20, kPanelTop + 5, kWidth - 20, kPanelTop + 50};
const ScreenBox kPanelDetails{kWidth - kWidth * 3 / 10 + 20, kPanelTop + 60, kWidth - 20, kPanelTop + 160};

class LiveWorld : public ZoetropicaProgram {
protected:
    void SetUp() override
    {
        ZoetropicaProgram::SetUp();
        // The same small world every time, so that its fountains stand where
        // the start camera sees them.
        NET_Init();
        SetRandomSeed(4);
        World_Init();
        // Many creatures, well fed, so that the camera sees some near.
        WorldParams params = SmallWorldParams();
        params.StartNumAnimals = 200;
        params.StartNumPlants = 400;
        World_New(&params);
        ASSERT_TRUE(World_Save("EndToEnd"));
        World_Shutdown();
        fs::remove("ErrorLog.txt");
    }

    Image Shot(const char* name)
    {
        Image shot = input.Screenshot();
        EXPECT_EQ(shot.width, kWidth);
        if (const char* dir = std::getenv("ZOE_SHOT_DIR"))
            datakit::WritePng(fs::path(dir) / (std::string(name) + ".png"), shot);
        return shot;
    }

    // Shots until one passes the check (the program draws at its own pace,
    // slower under a sanitizer or on a small machine); the last one either way.
    Image WaitForShot(const char* name, const std::function<bool(const Image&)>& check,
                      std::chrono::seconds timeout = 60s)
    {
        return ZoetropicaProgram::WaitForShot(input, name, check, timeout);
    }

    // A creature that stands still between two shots, so that it is still
    // there when a click arrives however slow the machine, away from the
    // spots tried: the middle of its coloured pixels (not the edge of a leg)
    // and their box, in the later shot. The information panel, right, is
    // left out.
    struct CreatureSpot {
        int x, y;
        ScreenBox box;
        Image shot;
    };
    std::optional<CreatureSpot> FindStillCreature(const std::vector<std::pair<int, int>>& tried)
    {
        const Image before = Shot("looking");
        // A while, and frames drawn in it, however slowly they come.
        std::this_thread::sleep_for(400ms);
        const Image now = NextFrame(input, before);
        const auto still = [&](int x, int y) { return Creature(before.Get(x, y)) && Creature(now.Get(x, y)); };
        const int right = std::min(kGround.x1, kPanelName.x0 - 20) - 10;
        for (int y = kGround.y1 - 60; y > kGround.y0 + 40; y -= 3)
            for (int x = kGround.x0 + 150; x < right; x += 3) {
                const bool fresh = std::none_of(tried.begin(), tried.end(), [&](const auto& t) {
                    return std::abs(t.first - x) < 40 && std::abs(t.second - y) < 40;
                });
                if (!fresh || !still(x, y))
                    continue;
                int count = 0, sumX = 0, sumY = 0;
                ScreenBox box{x, y, x + 1, y + 1};
                for (int v = y - 8; v <= y + 8; ++v)
                    for (int u = x - 8; u <= x + 8; ++u)
                        if (still(u, v)) {
                            ++count, sumX += u, sumY += v;
                            box = {std::min(box.x0, u), std::min(box.y0, v), std::max(box.x1, u + 1),
                                   std::max(box.y1, v + 1)};
                        }
                if (count >= 10 && still(sumX / count, sumY / count))
                    return CreatureSpot{sumX / count, sumY / count, box, now};
            }
        return std::nullopt;
    }

    // Clicks at (x, y); whether the information panel then shows an
    // animal: its name and four details (a rock's or a corpse's gives its
    // name alone). The click picked something when the panel's name changes
    // from the shot before: it slides in, or names what was picked instead
    // of what was. Only the name's colour is compared, so that the scene
    // beside the panel changing is not taken for it, nor an earlier panel
    // for this click's.
    bool ClickShowsAnAnimalsPanel(int x, int y, const Image& before)
    {
        input.ClickAt(x, y);
        const ScreenBox sliding{kPanelName.x0, kPanelName.y0, kWidth, kPanelName.y1};
        const auto nameChanged = [&](const Image& shot) { return NameChanged(before, shot, sliding) > 50; };
        if (!nameChanged(WaitForShot("panel", nameChanged, 10s)))
            return false;
        const Image in =
            WaitForShot("panel", [&](const Image& shot) { return Count(shot, kPanelName, PanelName) > 100; });
        return Count(in, kPanelName, PanelName) > 100 && Count(in, kPanelDetails, White) > 300;
    }

    // Still creatures, each clicked where `clickAt` says (nowhere: the next
    // one), until a click shows an animal's panel, for up to two minutes (a
    // loaded machine draws slowly, and creatures walk off); whether one did.
    // Every creature is tried once; once none is left untried, they have
    // walked on and every spot may be tried again.
    bool ClickCreaturesUntilOneIsPicked(
        const std::function<std::optional<std::pair<int, int>>(const CreatureSpot&)>& clickAt)
    {
        std::vector<std::pair<int, int>> tried;
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (std::chrono::steady_clock::now() < end) {
            const std::optional<CreatureSpot> spot = FindStillCreature(tried);
            if (!spot) {
                tried.clear();
                continue;
            }
            tried.emplace_back(spot->x, spot->y);
            const std::optional<std::pair<int, int>> at = clickAt(*spot);
            if (at && ClickShowsAnAnimalsPanel(at->first, at->second, spot->shot))
                return true;
        }
        return false;
    }

    // The runs of bright text in the main menu's row, left to right: the
    // captions "file", "option", "help", "|" and the map's.
    std::vector<ScreenBox> MenuCaptions(const Image& shot)
    {
        const int y0 = kHeight - 28, y1 = kHeight - 2;
        std::vector<ScreenBox> runs;
        int gap = 100;
        for (int x = 0; x < kWidth * 2 / 3; ++x) {
            const bool ink = Count(shot, {x, y0, x + 1, y1}, [](const Rgba& p) {
                                 return p[0] > 220 && p[1] > 220 && p[2] > 220;
                             }) > 0;
            if (ink) {
                if (gap > 12)
                    runs.push_back({x, y0, x + 1, y1});
                runs.back().x1 = x + 1;
                gap = 0;
            } else {
                ++gap;
            }
        }
        return runs;
    }
    void Click(const ScreenBox& b) { input.ClickAt((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2); }

    XInputDriver input;
};

TEST_F(LiveWorld, AUserWatchesPicksMapsMovesAndSaves)
{
    RunningProgram program;
    const auto window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value());

    // The world, its title and, once 50 rounds have run, its statistics,
    // which go on counting.
    const Image first = Shot("start");
    Image shot = WaitForShot("running", ChangedFrom(first, kStatisticValues, 0));
    ASSERT_GT(Changed(first, shot, kStatisticValues), 0) << "the statistics never changed";
    const Image earlier = shot;
    shot = WaitForShot("running", ChangedFrom(earlier, kStatisticValues, 0));
    EXPECT_GT(Changed(earlier, shot, kStatisticValues), 0) << "the statistics do not count";
    EXPECT_GT(Count(shot, kStatisticValues, Red), 50);
    EXPECT_GT(Count(shot, kTitle, Red), 500) << "no red title";
    EXPECT_GT(Count(shot, kGround, Sand), kWidth * kHeight / 5) << "no sand ground";
    EXPECT_GT(Count(shot, kGround, Leafy), 200) << "no plants";
    EXPECT_GT(Count(shot, kGround, Glow), 20) << "no fountains";
    EXPECT_GT(Count(shot, kMinimap, MapGreen), 10) << "no dots on the minimap";

    // "file" slides the file menu up above the main menu.
    const std::vector<ScreenBox> captions = MenuCaptions(shot);
    ASSERT_GE(captions.size(), 5u) << "the main menu's captions are not where they belong";
    const ScreenBox fileMenu{0, kHeight - 170, 120, kHeight - 35};
    Click(captions[0]);
    const Image menuOpen = WaitForShot("file-menu", ChangedFrom(shot, fileMenu, 500));
    EXPECT_GT(Changed(shot, menuOpen, fileMenu), 500) << "the file menu did not come up";

    // A creature on the sand, the nearest first, clicked in its middle.
    const bool picked = ClickCreaturesUntilOneIsPicked(
        [](const CreatureSpot& spot) { return std::optional<std::pair<int, int>>{{spot.x, spot.y}}; });
    EXPECT_TRUE(picked) << "no click on a creature showed its panel with its name and details";
    input.HoldKeyOnWindow(*window, "Down", 300ms); // leave the creature

    // The full-screen map shows the whole world; "3D View" returns.
    const ScreenBox outline{95, 150, 106, 800};
    Click(captions[4]);
    const Image map = WaitForShot("full-screen-map", [&](const Image& now) { return Count(now, outline, MapOutline) > 300; });
    EXPECT_GT(Count(map, outline, MapOutline), 300) << "no map outline";
    EXPECT_GT(Count(map, {100, 100, kWidth - 100, kHeight - 100}, MapGreen), 30) << "no dots";
    input.ClickAt(captions[4].x0 + 20, (captions[4].y0 + captions[4].y1) / 2);
    const Image back = WaitForShot("3d-again", [&](const Image& now) { return Count(now, outline, MapOutline) < 10; });
    EXPECT_LT(Count(back, outline, MapOutline), 10);
    EXPECT_GT(Count(back, kGround, Sand), kWidth * kHeight / 5);

    // The arrow keys move the camera.
    const Image moved =
        HoldKeyUntil(input, *window, "Up", "moved", ChangedFrom(back, kGround, kWidth * kHeight / 20));
    EXPECT_GT(Changed(back, moved, kGround), kWidth * kHeight / 20) << "the picture did not change";

    // "new" opens the New World dialog; OK builds a new world that appears.
    ChooseFromFileMenu(input, FileEntry::New);
    const auto newWorld = input.WaitForWindow("New World", 30s);
    ASSERT_TRUE(newWorld.has_value()) << "no New World dialog";
    input.KeyOnWindow(*newWorld, "Return");
    WaitUntilGone(input, "New World", 120s);
    const Image fresh = WaitForShot("new-world", [](const Image& now) {
        return Count(now, kGround, Sand) > kWidth * kHeight / 5 && Count(now, kGround, Leafy) > 200;
    });
    EXPECT_FALSE(input.WindowExists("New World"));
    EXPECT_GT(Count(fresh, kGround, Sand), kWidth * kHeight / 5) << "the new world is not shown";
    EXPECT_GT(Count(fresh, kGround, Leafy), 200);

    // Escape offers the Save dialog; saving writes a world that loads (over
    // the world of that name, which the dialog asks about first).
    const auto save = EscapeToTheSaveDialog(input);
    ASSERT_TRUE(save.has_value());
    input.KeyOnWindow(*save, "Return");
    const auto replace = input.WaitForWindow("REPLACE WORLD", 30s);
    ASSERT_TRUE(replace.has_value());
    input.KeyOnWindow(*replace, "Return");
    EXPECT_EQ(program.WaitForExit(60s), 0);
    ExpectCleanErrorLog();
    NET_Init();
    ASSERT_TRUE(World_Load("EndToEnd")) << World_LastLoadProblem();
    EXPECT_EQ(World_Header().params.WorldSizeX, 500);
    World_Shutdown();
}

TEST_F(LiveWorld, AClickAFewPixelsBesideACreaturePicksIt)
{
    RunningProgram program;
    const auto window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value()) << "the main window never appeared";

    // Right of a still creature, on the middle row of its coloured pixels,
    // where the shot shows nothing but sand all about the click: no head,
    // leg or shadow, no plant. A pick of the pixels under the cursor alone
    // finds nothing there.
    const auto bareSand = [](const Image& shot, int x, int y) {
        return Count(shot, {x - 4, y - 4, x + 5, y + 5}, Sand) == 81 &&
               Count(shot, {x - 10, y - 10, x + 11, y + 11}, Leafy) == 0;
    };
    const bool picked = ClickCreaturesUntilOneIsPicked([&](const CreatureSpot& spot) {
        // The first pixel right of it with bare sand four pixels all about
        // it: nothing is drawn under the cursor or near it.
        int x = spot.box.x1;
        while (x < spot.box.x1 + 12 && !bareSand(spot.shot, x, spot.y))
            ++x;
        return bareSand(spot.shot, x, spot.y) ? std::optional<std::pair<int, int>>{{x, spot.y}} : std::nullopt;
    });
    EXPECT_TRUE(picked) << "no click beside a creature showed its panel";
    EndWithoutSaving(program, input);
}

// The middle of the camera's dark blue mark on the full-screen map (left of
// the key, which shows the mark too), or nothing.
std::optional<std::pair<int, int>> CameraMark(const Image& shot)
{
    long count = 0, sumX = 0, sumY = 0;
    for (int y = 100; y < kHeight - 100; ++y)
        for (int x = 100; x < kWidth - kWidth / 5; ++x) {
            const Rgba p = shot.Get(x, y);
            if (p[0] < 5 && p[1] < 5 && p[2] > 120 && p[2] < 136)
                ++count, sumX += x, sumY += y;
        }
    if (count < 20)
        return std::nullopt;
    return std::pair<int, int>{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

TEST_F(LiveWorld, TheWheelZoomsDraggingTurnsAndAClickOnTheMapTakesTheCameraThere)
{
    RunningProgram program;
    const auto window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value()) << "the main window never appeared";
    constexpr int kMuch = kWidth * kHeight / 20;

    // On the full-screen map, a click puts the camera's mark where it was
    // clicked; "3D View" returns to the view from there.
    const std::vector<ScreenBox> captions = MenuCaptions(Shot("mouse-start"));
    ASSERT_GE(captions.size(), 5u);
    Click(captions[4]);
    const Image map = WaitForShot("mouse-map", [](const Image& now) { return CameraMark(now).has_value(); });
    const auto markBefore = CameraMark(map);
    ASSERT_TRUE(markBefore.has_value()) << "no camera mark on the map";
    // Across the map from where the mark is.
    const std::pair<int, int> target{markBefore->first < kWidth / 2 ? 800 : 400,
                                     markBefore->second < kHeight / 2 ? 700 : 300};
    input.ClickAt(target.first, target.second);
    const Image moved = WaitForShot("map-click", [&](const Image& now) {
        const auto mark = CameraMark(now);
        return mark && std::abs(mark->first - target.first) < 8 && std::abs(mark->second - target.second) < 8;
    });
    const auto markAfter = CameraMark(moved);
    ASSERT_TRUE(markAfter.has_value());
    EXPECT_NEAR(markAfter->first, target.first, 8);
    EXPECT_NEAR(markAfter->second, target.second, 8);

    input.ClickAt(captions[4].x0 + 20, (captions[4].y0 + captions[4].y1) / 2);
    WaitForShot("3d-again", [](const Image& now) { return !CameraMark(now).has_value(); });

    // The wheel towards the user: the camera rises, the picture changes.
    const Image before = Shot("mouse-before");
    input.ScrollAt(kWidth / 2, kHeight / 2, -5);
    const Image farther = WaitForShot("wheel", ChangedFrom(before, kGround, kMuch), 20s);
    EXPECT_GT(Changed(before, farther, kGround), kMuch) << "the wheel did not move the camera";

    // A drag from bare sand near the bottom, a long way right: the view
    // turns (the press picks nothing there, so no creature is followed).
    int pressX = kWidth / 3, pressY = kHeight - 120;
    while (pressX < kWidth / 2 && Count(farther, {pressX - 10, pressY - 10, pressX + 10, pressY + 10}, Sand) < 400)
        pressX += 20;
    input.DragFrom(pressX, pressY, pressX + 300, pressY);
    const Image turned = WaitForShot("drag", ChangedFrom(farther, kGround, kMuch), 20s);
    EXPECT_GT(Changed(farther, turned, kGround), kMuch) << "dragging did not turn the view";
    EXPECT_LT(Count(turned, kPanelName, PanelName), 20) << "the press picked something";
    EndWithoutSaving(program, input);
}

// The live graph's window (its box at 1280 x 1024, y downward) and its
// legend, the three rows under its top; each line's colour, as the legend's
// swatches and the plotted lines show it.
const ScreenBox kGraph{20, 143, 704, 819};
const ScreenBox kGraphLegend{20, 143, 704, 240};
const ScreenBox kGraphPlots{80, 240, 700, 810};
bool GraphGlass(const Rgba& p) { return p[0] < 60 && p[1] < 60 && p[2] < 60 && std::abs(p[0] - p[2]) < 25; }
const Rgba kGraphLines[] = {{89, 153, 255, 255}, {255, 77, 64, 255},   {242, 217, 51, 255},
                            {77, 217, 77, 255},  {242, 115, 242, 255}, {230, 230, 230, 255}};
std::function<bool(const Rgba&)> Near(const Rgba& c)
{
    return [c](const Rgba& p) {
        return std::abs(p[0] - c[0]) < 30 && std::abs(p[1] - c[1]) < 30 && std::abs(p[2] - c[2]) < 30;
    };
}

TEST_F(LiveWorld, GShowsTheLiveGraphWithItsLegendAndHidesItAgain)
{
    RunningProgram program;
    const auto window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value()) << "no program, or its main window never appeared";
    // A few counts of the statistics, so that the graph has a history.
    Image before = Shot("graph-before");
    for (int counts = 0; counts < 3; ++counts)
        before = WaitForShot("graph-before", [&](const Image& now) { return Changed(before, now, kStatisticValues) > 0; });
    const int area = (kGraph.x1 - kGraph.x0) * (kGraph.y1 - kGraph.y0);
    EXPECT_LT(Count(before, kGraph, GraphGlass), area / 4) << "the world is dark where the graph goes";

    input.KeyOnWindow(*window, "g");
    const Image graph =
        WaitForShot("live-graph", [&](const Image& now) { return Count(now, kGraph, GraphGlass) > area / 2; });
    EXPECT_GT(Count(graph, kGraph, GraphGlass), area / 2) << "no graph window";
    EXPECT_GT(Changed(before, graph, kGraph), area / 2);
    for (const Rgba& colour : kGraphLines)
        EXPECT_GT(Count(graph, kGraphLegend, Near(colour)), 40)
            << "the legend lacks the colour " << int{colour[0]} << "," << int{colour[1]} << "," << int{colour[2]};
    // The animals and the plants are plotted along the days.
    EXPECT_GT(Count(graph, kGraphPlots, Near(kGraphLines[0])), 50) << "no herbivores plotted";
    EXPECT_GT(Count(graph, kGraphPlots, Near(kGraphLines[3])), 50) << "no plants plotted";

    input.KeyOnWindow(*window, "g");
    const Image gone =
        WaitForShot("graph-gone", [&](const Image& now) { return Count(now, kGraph, GraphGlass) < area / 4; });
    EXPECT_LT(Count(gone, kGraph, GraphGlass), area / 4) << "G did not hide the graph";

    EndWithoutSaving(program, input);
    ExpectCleanErrorLog();
}

// The full-screen map's legend, right of the map; its grey row for the
// species it does not name, and the ants' dark blue dots.
const ScreenBox kMapLegend{1056, 100, kWidth, 700};
const ScreenBox kWholeMap{100, 100, 1052, kHeight - 100};
bool OtherSpeciesGrey(const Rgba& p)
{
    return std::abs(p[0] - 115) < 6 && std::abs(p[1] - 115) < 6 && std::abs(p[2] - 115) < 6;
}
bool AntBlue(const Rgba& p) { return p[2] > 130 && p[2] < 170 && p[0] < 30 && p[1] < 30; }

TEST_F(LiveWorld, CColoursTheMapByTheAnimalsSpeciesWithTheirLegend)
{
    RunningProgram program;
    const auto window = StartShowingTheWorld(program, input);
    ASSERT_TRUE(window.has_value()) << "no program, or its main window never appeared";
    const Image first = Shot("census-start");
    const Image counted =
        WaitForShot("census-start", [&](const Image& now) { return Changed(first, now, kStatisticValues) > 0; });
    const std::vector<ScreenBox> captions = MenuCaptions(counted);
    ASSERT_GE(captions.size(), 5u) << "the main menu's captions are not where they belong";
    Click(captions[4]);
    const ScreenBox outline{95, 150, 106, 800};
    const Image kinds = WaitForShot("map-by-kind", [&](const Image& now) { return Count(now, outline, MapOutline) > 300; });
    ASSERT_GT(Count(kinds, kWholeMap, AntBlue), 20) << "no ants on the map";
    EXPECT_LT(Count(kinds, kMapLegend, OtherSpeciesGrey), 5);

    // The legend is longer: a row for each of the largest species (once the
    // census has counted them), and one for the other species.
    const auto legendRows = [](const Image& shot) {
        return Count(shot, kMapLegend, [](const Rgba& p) { return p[0] < 40 && p[1] < 40 && p[2] < 40; });
    };
    input.KeyOnWindow(*window, "c");
    const Image bySpecies = WaitForShot("map-by-species", [&](const Image& now) {
        return Count(now, kMapLegend, OtherSpeciesGrey) > 30 && legendRows(now) > legendRows(kinds);
    });
    EXPECT_GT(Count(bySpecies, kMapLegend, OtherSpeciesGrey), 30) << "the legend has no row for the other species";
    EXPECT_LT(Count(bySpecies, kWholeMap, AntBlue), Count(kinds, kWholeMap, AntBlue) / 5)
        << "the ants keep their kind's colour";
    EXPECT_GT(legendRows(bySpecies), legendRows(kinds));

    input.KeyOnWindow(*window, "c");
    const Image again = WaitForShot("map-by-kind-again", [&](const Image& now) { return Count(now, kWholeMap, AntBlue) > 20; });
    EXPECT_GT(Count(again, kWholeMap, AntBlue), 20) << "C did not bring the kinds' colours back";

    EndWithoutSaving(program, input);
    ExpectCleanErrorLog();
}

} // namespace
