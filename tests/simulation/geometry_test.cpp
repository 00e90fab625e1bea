/*
 * Pins down how elements occupy the grid: which cells a footprint covers, what blocks a placement,
 * move or resize, and what an installed view is told. Most tests start a world with InitGraphics,
 * act on elements and compare the outcome with cells worked out by hand or with the call log of
 * RecordingView. The world and the installed view are global state, so the fixture clears both
 * after each test. A world keeps the view that was installed when it began, which makes the order
 * of SetWorldView and InitGraphics matter.
 */
#include "geometry.h"
#include "random.h"
#include "temp_dir.h"
#include "world_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that records what the geometry tells it.
struct RecordingView : WorldView {
    std::vector<std::string> calls;
    int32_t nextSlot = 0;
    int32_t selected = -1;
    bool refusePlacement = false;

    void WorldBegins(int32_t w, int32_t h) override { Log("WorldBegins", w, h); }
    void WorldEnds() override { Log("WorldEnds"); }
    int32_t PlaceObject(ElementKind kind, int32_t size, int32_t x, int32_t y) override
    {
        Log("PlaceObject", kind, size, x, y);
        // The view numbers its slots itself, from 0 upward, and a refusal uses none up.
        return refusePlacement ? -1 : nextSlot++;
    }
    void MoveObject(int32_t slot, float x, float y) override
    {
        calls.push_back("MoveObject " + std::to_string(slot) + " " + std::to_string(x) + " " +
                        std::to_string(y));
    }
    void ResizeObject(int32_t slot, int32_t size) override { Log("ResizeObject", slot, size); }
    void RemoveLifeObject(int32_t slot) override { Log("RemoveLifeObject", slot); }
    int32_t SelectedSlot() override { return selected; }
    void ShowSelection(const CreatureInfo& info) override { Log("ShowSelection", info.kind); }

    template <typename... Args>
    void Log(const char* what, Args... args)
    {
        // The fold appends each argument after a space. An ElementKind comes out as its number, as
        // in "PlaceObject 5 1 10 20".
        std::string line = what;
        ((line += " " + std::to_string(args)), ...);
        calls.push_back(line);
    }
};

struct GeometryTest : TempDirTest {
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetWorldView(nullptr);
    }
    void TearDown() override
    {
        // The world goes first: it may still use the view, which is a member of this fixture, and
        // SetWorldView(nullptr) does not detach a running world.
        ShutdownGraphics();
        SetWorldView(nullptr);
        TempDirTest::TearDown();
    }
    // Gives the new element's id, or -1 when placement is refused. The call is compared with 1
    // before geid is read, so the id is the one PlaceElement wrote.
    int32_t Place(int32_t kind, int32_t size, int32_t x, int32_t y, int32_t cat = 1,
                  int32_t owner = 0)
    {
        int32_t geid = -1;
        return PlaceElement(static_cast<ElementKind>(kind), size, x, y, 0, geid,
                            static_cast<OwnerCategory>(cat), owner) == 1
                   ? geid
                   : -1;
    }
    void ExpectConsistent() { EXPECT_EQ(GridConsistencyProblem(), ""); }
    RecordingView view;
};

TEST_F(GeometryTest, GridHasOneCellMoreThanTheWorldDividedByTheCellSize)
{
    struct Case { int32_t cell, w, h, gw, gh; };
    // Each count is the integer quotient plus one: 501 / 2 + 1 = 251 and 10 / 3 + 1 = 4. A cell
    // size of 0 is taken as 1, which gives 10 + 1 = 11.
    const Case cases[] = {{2, 500, 500, 251, 251}, {2, 501, 700, 251, 351}, {0, 10, 20, 11, 21},
                          {3, 10, 9, 4, 4}};
    for (const Case& c : cases) {
        InitGraphics(c.cell, c.w, c.h);
        EXPECT_EQ(GridWidth(), c.gw);
        EXPECT_EQ(GridHeight(), c.gh);
        EXPECT_EQ(GridCellSize(), c.cell < 1 ? 1 : c.cell);
        int32_t w = 0, h = 0;
        GetWorldSize(w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(GeometryTest, SizeTableByKindAndSizeClass)
{
    struct Case { int32_t kind, size, w, h; };
    // Kind 6 has a fourth size class, which is its third turned on its side: 80 by 40 becomes 40
    // by 80.
    const Case cases[] = {
        {0, 1, 6, 6}, {0, 2, 10, 10}, {0, 3, 14, 14}, {1, 1, 4, 4}, {1, 3, 8, 8},
        {2, 1, 3, 3}, {2, 3, 7, 7},   {3, 1, 2, 2},   {4, 2, 3, 3}, {5, 3, 4, 4},
        {6, 1, 14, 14}, {6, 2, 40, 40}, {6, 3, 80, 40}, {6, 4, 40, 80},
        {7, 1, 2, 2}, {7, 3, 2, 2}, {8, 1, 20, 20}, {8, 3, 20, 20},
    };
    for (const Case& c : cases) {
        int32_t w = 0, h = 0;
        FootprintOf(c.kind, c.size, w, h);
        EXPECT_EQ(w, c.w) << c.kind << "/" << c.size;
        EXPECT_EQ(h, c.h) << c.kind << "/" << c.size;
    }
}

TEST_F(GeometryTest, FatalMessagesOfTheSizeTableAndInvalidIds)
{
    InitGraphics(2, 500, 500);
    struct Case { void (*call)(); const char* message; };
    const Case cases[] = {
        {[] { int32_t w, h; FootprintOf(0, 4, w, h); }, "NewGraphics: invalid size"},
        {[] { int32_t w, h; FootprintOf(7, 0, w, h); }, "NewGraphics: invalid size"},
        {[] { int32_t w, h; FootprintOf(6, 5, w, h); }, "NewGraphics: Bad Block Size"},
        {[] { int32_t w, h; FootprintOf(9, 1, w, h); }, "Bad switch in locGetObjectSize"},
        {[] { RemoveElement(3); }, "Graphics Module: Attempting to Remove an Invalid GEid"},
        {[] { int32_t w, h; ElementFootprint(3, w, h); },
         "Graphics Module: Attempting to access an Invalid GEid"},
    };
    for (const Case& c : cases) {
        // The call ends its process, so it runs in a child and leaves this grid as it was. The log
        // the child wrote is then read here, and only its tail is compared.
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), "");
        const std::string log = ReadFileBytes("ErrorLog.txt");
        EXPECT_EQ(log.substr(log.size() - std::string(c.message).size()), c.message);
    }
}

TEST_F(GeometryTest, PlacementCoversItsCellsAndStaysInsideTheWorld)
{
    InitGraphics(2, 500, 500);
    const int32_t sun = Place(0, 3, 10, 10);
    ASSERT_NE(sun, -1);
    const GridElement* e = GridElementOf(sun);
    EXPECT_EQ(e->x1, 24);
    EXPECT_EQ(e->y1, 24);
    // The 14 by 14 element spans 10 to 24 with both ends included, so it covers cells 10 / 2 = 5
    // to 24 / 2 = 12. The loop goes one cell further on each side to see that nothing spills over.
    for (int32_t c = 4; c <= 13; ++c)
        for (int32_t r = 4; r <= 13; ++r)
            EXPECT_EQ(GridCell(c, r), (c >= 5 && c <= 12 && r >= 5 && r <= 12) ? sun : -1);

    // Kind 8 is 20 wide: x1 = x + 20 must stay below the width.
    EXPECT_EQ(Place(8, 1, 480, 100), -1);  // x1 would be 500
    EXPECT_NE(Place(8, 1, 479, 100), -1);  // x1 is 499
    EXPECT_EQ(Place(8, 1, -1, 200), -1);
    EXPECT_EQ(Place(8, 1, 100, 480), -1);
    // Two elements never share a cell: x1 = 10 and x0 = 11 both cover column 5.
    EXPECT_NE(Place(5, 1, 8, 300), -1);   // x 8..10
    EXPECT_EQ(Place(5, 1, 11, 300), -1);
    EXPECT_NE(Place(5, 1, 12, 300), -1);
    EXPECT_EQ(GridElementCount(), 4);
    ExpectConsistent();
}

TEST_F(GeometryTest, LookupsAtTheEdgeInEmptyCellsAndOfOwners)
{
    InitGraphics(2, 500, 400);
    const int32_t source = Place(8, 1, 100, 100, 0, 0);
    const int32_t ant = Place(5, 2, 300, 300, 2, 17);
    struct Case { int32_t x, y, expected; };
    // -2 means outside the world and -1 an empty cell. The source ends at 120, but 121 lies in the
    // same cell, 60, and still finds it; 122 falls in cell 61, which is empty.
    const Case cases[] = {{-1, 0, -2}, {500, 0, -2}, {0, 400, -2}, {0, -1, -2},
                          {499, 399, -1}, {0, 0, -1},  {100, 100, source}, {120, 120, source},
                          {121, 121, source}, {122, 122, -1}, {303, 303, ant}};
    for (const Case& c : cases)
        EXPECT_EQ(ElementAt(c.x, c.y), c.expected) << c.x << "," << c.y;

    OwnerCategory category = static_cast<OwnerCategory>(9);
    int32_t id = 9;
    EXPECT_EQ(ElementOwner(source, category, id), 1);
    EXPECT_EQ(category, 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(ElementOwner(ant, category, id), 1);
    EXPECT_EQ(category, 2);
    EXPECT_EQ(id, 17);
    for (int32_t bad : {-1, -2, 12345})
        EXPECT_EQ(ElementOwner(bad, category, id), 0);
    int32_t w = 0, h = 0;
    ElementFootprint(ant, w, h);
    EXPECT_EQ(w, 3);
}

TEST_F(GeometryTest, MovesShiftTheRectangleOrReportWhatBlocksThem)
{
    InitGraphics(2, 500, 500);
    const int32_t ant = Place(5, 3, 100, 100, 2, 0);     // x, y 100..104: cells 50..52
    const int32_t lowRow = Place(7, 1, 110, 100, 5, 0);  // cells x 55..56, y 50..51
    const int32_t highRow = Place(7, 1, 106, 106, 5, 1); // cells x 53..54, y 53..54
    int32_t hit = 0;
    // Rows are scanned from the low corner first, so the element in the lower
    // row is met first even though the other lies at lower x.
    EXPECT_EQ(MoveElement(ant, 106, 0, 102, 0, 0, hit), 0);
    // At 106, 102 the ant would cover columns 53 to 55 and rows 51 to 53. That meets lowRow at
    // column 55, row 51, and highRow at column 53, row 53.
    EXPECT_EQ(hit, lowRow);
    // Here the ant would cover columns and rows 52 to 54. Cell 52, 52 is its own and does not
    // count as an obstacle, so highRow is what it meets.
    EXPECT_EQ(MoveElement(ant, 104, 0, 104, 0, 0, hit), 0);
    EXPECT_EQ(hit, highRow);
    EXPECT_EQ(GridElementOf(ant)->x0, 100); // nothing changed
    EXPECT_EQ(MoveElement(ant, 496, 0, 100, 0, 0, hit), 0);
    EXPECT_EQ(hit, -2);
    // The number after each coordinate is in hundredths and leaves the grid rectangle alone: x0 is
    // 101, and y1 is 99 + 4 = 103.
    EXPECT_EQ(MoveElement(ant, 101, 50, 99, -50, 0, hit), 1);
    EXPECT_EQ(GridElementOf(ant)->x0, 101);
    EXPECT_EQ(GridElementOf(ant)->y1, 103);
    EXPECT_EQ(ElementAt(100, 104), -1); // row 52 is free again
    EXPECT_EQ(ElementAt(105, 103), ant);
    EXPECT_EQ(MoveElement(777, 1, 0, 1, 0, 0, hit), 0);
    ExpectConsistent();
}

TEST_F(GeometryTest, ResizeGrowsAboutTheCentreWithTheOddUnitOnTheHighSide)
{
    InitGraphics(2, 500, 500);
    // The widths of classes 1 to 3 are 2, 3 and 4. Going from 1 to 3 adds one unit on each side,
    // so 100..102 becomes 99..103, while 1 to 2 puts its single unit on the high side. Shrinking
    // from 3 to 1 takes one unit off each end of 100..104.
    struct Case { int32_t from, to, x0, x1; };
    // Kind 3 at x 100: class 1 is 2 wide (100..102).
    const Case cases[] = {{1, 2, 100, 103}, {1, 3, 99, 103}, {1, 1, 100, 102}, {3, 1, 101, 103}};
    for (const Case& c : cases) {
        const int32_t spider = Place(3, c.from, 100, 100, 4, 0);
        ASSERT_NE(spider, -1);
        int32_t hit = 0, nx = -1, ny = -1;
        const int32_t before = GridElementOf(spider)->x0;
        ASSERT_EQ(ResizeElement(spider, c.to, 0, hit, nx, ny), 1);
        const GridElement* e = GridElementOf(spider);
        EXPECT_EQ(e->x0 - before + 100, c.x0) << c.from << "->" << c.to;
        EXPECT_EQ(e->x1 - before + 100, c.x1) << c.from << "->" << c.to;
        EXPECT_EQ(nx, e->x0);
        EXPECT_EQ(ny, e->y0);
        EXPECT_EQ(e->sizeClass, c.to);
        ExpectConsistent();
        RemoveElement(spider);
    }
    // A blocked resize changes nothing.
    const int32_t spider = Place(3, 1, 100, 100, 4, 0);
    const int32_t corpse = Place(7, 1, 96, 100, 5, 0); // cells 48..49
    int32_t hit = 0, nx = -1, ny = -1;
    // Class 3 would stretch the spider to 99..103, and 99 falls in cell 49, the corpse's last
    // column.
    EXPECT_EQ(ResizeElement(spider, 3, 0, hit, nx, ny), 0);
    EXPECT_EQ(hit, corpse);
    EXPECT_EQ(nx, -1);
    EXPECT_EQ(GridElementOf(spider)->sizeClass, 1);
    const int32_t edge = Place(3, 1, 0, 0, 4, 0);
    EXPECT_EQ(ResizeElement(edge, 3, 0, hit, nx, ny), 0);
    EXPECT_EQ(hit, -2);
    EXPECT_EQ(ResizeElement(4242, 2, 0, hit, nx, ny), 0);
    ExpectConsistent();
}

TEST_F(GeometryTest, RemovalFreesTheCellsAndAFullElementListRefusesPlacement)
{
    InitGraphics(2, 2000, 2000);
    std::vector<int32_t> ids;
    // A corpse covers two cells each way and the step of 4 is two cells, so neighbours touch
    // without sharing one. The element list has to fill up before the world runs out of room.
    for (int32_t y = 0; y + 2 < 2000 && static_cast<int32_t>(ids.size()) < kMaxGraphicsElements;
         y += 4)
        for (int32_t x = 0; x + 2 < 2000 && static_cast<int32_t>(ids.size()) < kMaxGraphicsElements;
             x += 4)
            ids.push_back(Place(7, 1, x, y, 5, 0));
    ASSERT_EQ(GridElementCount(), kMaxGraphicsElements);
    int32_t geid = 5;
    EXPECT_EQ(PlaceElement(kKindCorpse, 1, 1998 - 4, 1998 - 4, 0, geid, kOwnerCorpse, 0), 0);
    EXPECT_EQ(geid, -1);
    // The list's cursor rests on the last slot filled: only freeing it helps.
    RemoveElement(ids[10]);
    // Entry 10 stood at x 10 * 4 = 40 in the first row. Its cells are free again, yet a placement
    // there still fails, so the refusal comes from the element list and not from the grid.
    EXPECT_EQ(ElementAt(40, 0), -1);
    EXPECT_EQ(Place(7, 1, 40, 0, 5, 0), -1);
    RemoveElement(ids.back());
    EXPECT_EQ(Place(7, 1, 40, 0, 5, 0), ids.back());
    ExpectConsistent();
}

TEST_F(GeometryTest, WithoutAViewEveryOperationWorksAndNoViewCallIsMade)
{
    InitGraphics(2, 500, 500);
    const int32_t a = Place(5, 1, 10, 10);
    int32_t hit = 0, nx = 0, ny = 0, selected = 0;
    EXPECT_EQ(MoveElement(a, 11, 0, 10, 0, 0, hit), 1);
    EXPECT_EQ(ResizeElement(a, 2, 0, hit, nx, ny), 1);
    ShowSelection(CreatureInfo{});
    EXPECT_FALSE(SelectedElement(selected));
    RemoveElement(a);
    ShutdownGraphics();
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(GeometryTest, EveryChangeReachesTheInstalledView)
{
    SetWorldView(&view);
    InitGraphics(2, 500, 400);
    const int32_t a = Place(5, 1, 10, 20);
    const int32_t b = Place(0, 2, 50, 50);
    int32_t hit = 0, nx = 0, ny = 0;
    MoveElement(a, 10, 25, 20, -50, 0, hit);
    MoveElement(a, 12, 0, 21, 0, 0, hit);
    MoveElement(a, 49, 0, 50, 0, 0, hit); // blocked: the view hears nothing
    ResizeElement(a, 3, 0, hit, nx, ny);
    CreatureInfo info;
    info.kind = kKindHerbivore;
    ShowSelection(info);
    int32_t selected = -1;
    EXPECT_FALSE(SelectedElement(selected));
    view.selected = 1; // the view's slot of element b
    EXPECT_TRUE(SelectedElement(selected));
    EXPECT_EQ(selected, b);
    RemoveElement(b);
    EXPECT_TRUE(SelectedElement(selected));
    EXPECT_EQ(selected, kNoElement); // its element is gone
    // The next world begins after the last one ended.
    InitGraphics(2, 300, 200);
    ShutdownGraphics();
    const std::vector<std::string> expected = {
        "WorldBegins 500 400",
        "PlaceObject 5 1 10 20",
        "PlaceObject 0 2 50 50",
        "MoveObject 0 10.250000 19.500000",
        "MoveObject 0 12.000000 21.000000",
        "ResizeObject 0 3",
        "ShowSelection 5",
        "RemoveLifeObject 1",
        "RemoveLifeObject 0",
        "WorldEnds",
        "WorldBegins 300 200",
        "WorldEnds",
    };
    EXPECT_EQ(view.calls, expected);
}

TEST_F(GeometryTest, AViewInstalledDuringAWorldSeesTheNextOne)
{
    InitGraphics(2, 500, 500);
    Place(5, 1, 10, 10);
    // The running world began without a view, so neither the placement at 40, 40 nor the shutdown
    // is reported to this one.
    SetWorldView(&view);
    Place(5, 1, 40, 40);
    ShutdownGraphics();
    EXPECT_TRUE(view.calls.empty());
    InitGraphics(2, 300, 200);
    Place(5, 1, 10, 10);
    SetWorldView(nullptr); // gone from the world after this one
    ShutdownGraphics();
    const std::vector<std::string> expected = {"WorldBegins 300 200", "PlaceObject 5 1 10 10",
                                               "RemoveLifeObject 0", "WorldEnds"};
    EXPECT_EQ(view.calls, expected);
}

TEST_F(GeometryTest, ElementTheViewCouldNotCreateStillOccupiesTheGrid)
{
    SetWorldView(&view);
    InitGraphics(2, 500, 500);
    view.refusePlacement = true;
    const int32_t a = Place(5, 1, 10, 10);
    ASSERT_NE(a, -1);
    EXPECT_EQ(GridElementOf(a)->viewObjectId, -1);
    EXPECT_EQ(ElementAt(10, 10), a);
    int32_t hit = 0;
    // Drops the world's start and the refused placement, leaving only what the move and the
    // removal might report. With a viewObjectId of -1 there is no object to address, so both stay
    // silent.
    view.calls.clear();
    EXPECT_EQ(MoveElement(a, 12, 0, 10, 0, 0, hit), 1);
    RemoveElement(a);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(GeometryTest, RandomOperationsKeepGridAndRecordsInAgreement)
{
    InitGraphics(2, 300, 200);
    SetRandomSeed(99);
    std::vector<int32_t> live;
    for (int step = 0; step < 20000; ++step) {
        // 0 to 2 place, 3 to 7 move, 8 resizes and 9 removes. Kind 6 is not resized here: an 8
        // drawn for it removes the element instead. With nothing live, any draw places.
        const int32_t op = RandomUpTo(9);
        if (op <= 2 || live.empty()) {
            const int32_t kind = RandomUpTo(8);
            const int32_t size = 1 + RandomUpTo(kind == 6 ? 3 : 2);
            // Corners run from -5 to 305 and from -5 to 205 in a world of 300 by 200, so attempts
            // can fall outside as well as collide. Either way Place gives -1 and nothing is
            // recorded as live.
            const int32_t geid = Place(kind, size, RandomUpTo(310) - 5, RandomUpTo(210) - 5);
            if (geid != -1)
                live.push_back(geid);
        } else {
            const size_t pick = static_cast<size_t>(RandomUpTo(static_cast<int32_t>(live.size()) - 1));
            const int32_t geid = live[pick];
            const GridElement* e = GridElementOf(geid);
            int32_t hit = 0, nx = 0, ny = 0;
            if (op <= 7) {
                MoveElement(geid, e->x0 + RandomUpTo(4) - 2, 0, e->y0 + RandomUpTo(4) - 2, 0, 0, hit);
            } else if (op == 8 && e->kind != 6) {
                ResizeElement(geid, 1 + RandomUpTo(2), 0, hit, nx, ny);
            } else {
                RemoveElement(geid);
                // The id has to leave this vector together with its element, or a later step would
                // look up a removed one and the final count would not match.
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
            }
        }
        if (step % 1000 == 0) {
            ASSERT_EQ(GridConsistencyProblem(), "") << "step " << step;
        }
    }
    EXPECT_EQ(GridElementCount(), static_cast<int32_t>(live.size()));
    ExpectConsistent();
}

} // namespace
