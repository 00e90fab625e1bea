#include "geometry.h"

#include "errorlog.h"
#include "large_table.h"
#include "list.h"
#include "record_fields.h"
#include "state_records.h"
#include "taken_cells.h"
#include "world_view.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

WorldView* installedView = nullptr;

struct GeometryState {
    // The installed view when the world began, told of its elements.
    WorldView* view = nullptr;
    int32_t cellSize = 1;
    // log2 of cellSize when it is a power of two (the World module passes 2),
    // else -1: cell look-ups are on every hot path, and a shift is far cheaper
    // than a division.
    int32_t cellShift = 0;
    int32_t worldWidth = 0;
    int32_t worldHeight = 0;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    LargeTable<int32_t> blockArray;
    // The cells that are taken, one bit each. The eyes scan these instead of
    // the block array: at an eighth of a byte per cell they stay in the
    // processor's cache where the block array does not, and most cells along
    // a ray are empty.
    TakenCells taken;
    List elements;
    // Element records, indexed by GEid; allocated once and kept, so placing
    // an element never allocates.
    LargeTable<GridElement> records;
    // What the eyes see of each element, by GEid (ElementLook).
    LargeTable<ElementLook> looks;
    std::unique_ptr<int32_t[]> viewToGEid;
    bool outgrowsCache = false;
    bool initialised = false;
};

GeometryState gGeometry;

// The block array's size from which the cells the eyes met at an animal's
// last look are mostly gone from the cache by its next, so that asking for
// them again pays. Measured in turn with the hint and without: HugeWorld's
// 16 MB array about 8 % faster with it, LargeWorld's 6.3 MB and
// DefaultWorld's 2.9 MB no faster, MediumWorld's 1.4 MB and SmallWorld's
// 0.5 MB 4-8 % slower.
constexpr size_t kCacheBytes = size_t{8} << 20;

int32_t ViewIndex(int32_t viewObjectId)
{
    return viewObjectId % kMaxGraphicsElements;
}

// A free record's kind is kFreeRecord, so a look-up reads the record alone
// (the eyes ask for the owner of everything they see: one cache miss, not
// two). The element list stays the keeper of the ids.
constexpr int32_t kFreeRecord = -1;

GridElement* LiveRecord(int32_t geid)
{
    if (geid < 0 || geid >= kMaxGraphicsElements || !gGeometry.initialised)
        return nullptr;
    GridElement* e = &gGeometry.records[geid];
    return e->kind == kFreeRecord ? nullptr : e;
}

// World units to cell index, truncating toward zero like the division it
// stands for.
inline int32_t CellOf(int32_t v)
{
    return (v >= 0 && gGeometry.cellShift >= 0) ? (v >> gGeometry.cellShift)
                                                : v / gGeometry.cellSize;
}

size_t CellIndex(int32_t column, int32_t row)
{
    return static_cast<size_t>(row) * static_cast<size_t>(gGeometry.gridWidth) +
           static_cast<size_t>(column);
}

struct CellRange {
    int32_t c0, c1, r0, r1;
};

CellRange CellsOf(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const char* fatalMessage)
{
    const CellRange range{CellOf(x0), CellOf(x1), CellOf(y0), CellOf(y1)};
    if (range.c0 < 0 || range.c1 >= gGeometry.gridWidth || range.r0 < 0 ||
        range.r1 >= gGeometry.gridHeight)
        ErrorFatal(fatalMessage);
    return range;
}

void locWriteToBlockArray(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t value)
{
    const CellRange cells =
        CellsOf(x0, y0, x1, y1, "Graphics Module: Out of range in locWriteToBlockArray");
    for (int32_t r = cells.r0; r <= cells.r1; ++r) {
        const size_t rowStart = static_cast<size_t>(r) * static_cast<size_t>(gGeometry.gridWidth);
        int32_t* row = &gGeometry.blockArray[rowStart];
        for (int32_t c = cells.c0; c <= cells.c1; ++c) {
            row[c] = value;
            gGeometry.taken.Set(c, r, value != kNoElement);
        }
    }
}

int32_t locTestBlockArray(int32_t ownId, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          int32_t& hit)
{
    const CellRange cells =
        CellsOf(x0, y0, x1, y1, "Graphics Module: Out of range in locWriteToBlockArray");
    for (int32_t r = cells.r0; r <= cells.r1; ++r) {
        const int32_t *row =
            &gGeometry
                 .blockArray[static_cast<size_t>(r) * static_cast<size_t>(gGeometry.gridWidth)];
        for (int32_t c = cells.c0; c <= cells.c1; ++c) {
            const int32_t cell = row[c];
            if (cell != kNoElement && cell != ownId) {
                hit = cell;
                return 0;
            }
        }
    }
    return 1;
}

int32_t locCheckPlacement(int32_t& hit, int32_t ownId, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1)
{
    if (x1 >= gGeometry.worldWidth || y1 >= gGeometry.worldHeight || x0 < 0 || y0 < 0) {
        hit = kWorldEdge;
        return 0;
    }
    return locTestBlockArray(ownId, x0, y0, x1, y1, hit);
}

// Visits the cells of `a` that `b` does not cover, in rows from the low
// corner and each row from low x to high x, until `visit` returns false:
// false then, else true.
template <class Visit>
bool ForEachCellOutside(const CellRange& a, const CellRange& b, Visit visit)
{
    for (int32_t r = a.r0; r <= a.r1; ++r) {
        const bool rowShared = r >= b.r0 && r <= b.r1;
        const int32_t leftEnd = rowShared ? std::min(a.c1, b.c0 - 1) : a.c1;
        for (int32_t c = a.c0; c <= leftEnd; ++c)
            if (!visit(c, r))
                return false;
        if (rowShared)
            for (int32_t c = std::max(a.c0, b.c1 + 1); c <= a.c1; ++c)
                if (!visit(c, r))
                    return false;
    }
    return true;
}

// Moves an element's footprint to a new rectangle when nothing but the element
// itself and empty cells lie there: false, with `hit` and nothing changed,
// when blocked. The cells both rectangles cover hold the element before and
// after, so only the others are tested and written: many steps of an animal
// change no cell at all, and the first foreign element met in the scan of
// the new rectangle is the same.
bool locMoveFootprint(GridElement& e, int32_t geid, int32_t x0, int32_t y0, int32_t x1,
                      int32_t y1, int32_t& hit)
{
    if (x1 >= gGeometry.worldWidth || y1 >= gGeometry.worldHeight || x0 < 0 || y0 < 0) {
        hit = kWorldEdge;
        return false;
    }
    const char* const outOfRange = "Graphics Module: Out of range in locWriteToBlockArray";
    const CellRange to = CellsOf(x0, y0, x1, y1, outOfRange);
    const CellRange from = CellsOf(e.x0, e.y0, e.x1, e.y1, outOfRange);
    const bool sameCells =
        to.c0 == from.c0 && to.c1 == from.c1 && to.r0 == from.r0 && to.r1 == from.r1;
    if (!sameCells) {
        const bool free = ForEachCellOutside(to, from, [&](int32_t c, int32_t r) {
            const int32_t cell = gGeometry.blockArray[CellIndex(c, r)];
            if (cell == kNoElement || cell == geid)
                return true;
            hit = cell;
            return false;
        });
        if (!free)
            return false;
        ForEachCellOutside(from, to, [](int32_t c, int32_t r) {
            gGeometry.blockArray[CellIndex(c, r)] = kNoElement;
            gGeometry.taken.Set(c, r, false);
            return true;
        });
        ForEachCellOutside(to, from, [geid](int32_t c, int32_t r) {
            gGeometry.blockArray[CellIndex(c, r)] = geid;
            gGeometry.taken.Set(c, r, true);
            return true;
        });
    }
    e.x0 = x0;
    e.y0 = y0;
    e.x1 = x1;
    e.y1 = y1;
    return true;
}

void locClearBlockArray()
{
    const size_t cells =
        static_cast<size_t>(gGeometry.gridWidth) * static_cast<size_t>(gGeometry.gridHeight);
    for (size_t i = 0; i < cells; ++i)
        gGeometry.blockArray[i] = kNoElement;
}

// Gives the element its object in the view, when there is a view.
void locShowInView(int32_t geid, GridElement& e)
{
    e.viewObjectId = gGeometry.view ? gGeometry.view->PlaceObject(static_cast<ElementKind>(e.kind),
                                                                  e.sizeClass, e.x0, e.y0)
                                    : -1;
    if (e.viewObjectId != -1)
        gGeometry.viewToGEid[ViewIndex(e.viewObjectId)] = geid;
}

} // namespace

void SetWorldView(WorldView* view)
{
    installedView = view;
}

void FootprintOf(int32_t kind, int32_t sizeClass, int32_t& w, int32_t& h)
{
    if (kind != kKindBlock && (sizeClass < 1 || sizeClass > 3))
        ErrorFatal("NewGraphics: invalid size");
    switch (kind) {
    case kKindSunPlant:
        w = h = 4 * sizeClass + 2;
        return;
    case kKindWeed:
        w = h = 2 * sizeClass + 2;
        return;
    case kKindAlgae:
        w = h = 2 * sizeClass + 1;
        return;
    case kKindCarnivore:
    case kKindOmnivore:
    case kKindHerbivore:
        w = h = sizeClass + 1;
        return;
    case kKindBlock:
        switch (sizeClass) {
        case 1: w = 14; h = 14; return;
        case 2: w = 40; h = 40; return;
        case 3: w = 80; h = 40; return;
        case 4: w = 40; h = 80; return;
        default: ErrorFatal("NewGraphics: Bad Block Size");
        }
    case kKindCorpse:
        w = h = 2;
        return;
    case kKindEnergySource:
        w = h = 20;
        return;
    default:
        ErrorFatal("Bad switch in locGetObjectSize");
    }
}

uint64_t GridBytes(int32_t cellSize, int32_t width, int32_t height)
{
    const int64_t cell = cellSize < 1 ? 1 : cellSize;
    const uint64_t columns = static_cast<uint64_t>(std::max<int64_t>(width / cell + 1, 0));
    const uint64_t rows = static_cast<uint64_t>(std::max<int64_t>(height / cell + 1, 0));
    const uint64_t cells = columns * rows;
    return cells * sizeof(int32_t) + (cells + 63) / 64 * sizeof(uint64_t);
}

void InitGraphics(int32_t cellSize, int32_t width, int32_t height)
{
    if (gGeometry.initialised)
        ShutdownGraphics();

    gGeometry.view = installedView;
    if (gGeometry.view)
        gGeometry.view->WorldBegins(width, height);

    gGeometry.worldWidth = width;
    gGeometry.worldHeight = height;
    gGeometry.cellSize = cellSize < 1 ? 1 : cellSize;
    gGeometry.cellShift = -1;
    for (int32_t shift = 0; shift < 31; ++shift)
        if ((int32_t{1} << shift) == gGeometry.cellSize)
            gGeometry.cellShift = shift;
    gGeometry.gridWidth = width / gGeometry.cellSize + 1;
    gGeometry.gridHeight = height / gGeometry.cellSize + 1;
    if (gGeometry.gridWidth <= 0 || gGeometry.gridHeight <= 0)
        ErrorFatal("Graphics Module: Could not allocate memory for block array");
    const size_t cells =
        static_cast<size_t>(gGeometry.gridWidth) * static_cast<size_t>(gGeometry.gridHeight);
    gGeometry.blockArray = NewLargeTable<int32_t>(cells);
    if (!gGeometry.blockArray || !gGeometry.taken.Reset(gGeometry.gridWidth, gGeometry.gridHeight))
        ErrorFatal("Graphics Module: Could not allocate memory for block array");
    locClearBlockArray();
    gGeometry.outgrowsCache = cells * sizeof(int32_t) > kCacheBytes;

    if (!gGeometry.records) {
        gGeometry.records = NewLargeTable<GridElement>(kMaxGraphicsElements);
        gGeometry.looks = NewLargeTable<ElementLook>(kMaxGraphicsElements);
        if (!gGeometry.records || !gGeometry.looks)
            ErrorFatal("Graphics Module: Could not allocate memory for element records");
        gGeometry.viewToGEid.reset(new int32_t[kMaxGraphicsElements]);
    }
    for (int32_t i = 0; i < kMaxGraphicsElements; ++i) {
        gGeometry.viewToGEid[i] = kNoElement;
        gGeometry.records[i].kind = kFreeRecord;
    }
    ListInit(gGeometry.elements, kMaxGraphicsElements);
    gGeometry.initialised = true;
}

void ShutdownGraphics()
{
    if (!gGeometry.initialised)
        return;
    gGeometry.blockArray.reset();
    gGeometry.taken.Release();
    uint32_t value = 0;
    int32_t geid = kNoElement;
    ListResetIteration(gGeometry.elements);
    while (ListNext(gGeometry.elements, value, geid) != 0) {
        if (gGeometry.view && gGeometry.records[geid].viewObjectId != -1)
            gGeometry.view->RemoveLifeObject(gGeometry.records[geid].viewObjectId);
    }
    ListRelease(gGeometry.elements);
    if (gGeometry.view)
        gGeometry.view->WorldEnds();
    gGeometry.view = nullptr;
    gGeometry.initialised = false;
}

int32_t PlaceElement(ElementKind kind, int32_t sizeClass, int32_t x, int32_t y, int32_t /*direction*/,
                     int32_t& geid, OwnerCategory ownerCategory, int32_t ownerId,
                     int32_t ownerSize, uint32_t speciesBits)
{
    // The record pool is indexed by GEid, so the stored reference is the slot
    // the list is about to use.
    geid = ListAdd(gGeometry.elements, gGeometry.elements.insertCursor);
    if (geid == -1)
        return 0;

    int32_t w = 0;
    int32_t h = 0;
    FootprintOf(kind, sizeClass, w, h);
    GridElement& e = gGeometry.records[geid];
    e.x0 = x;
    e.y0 = y;
    e.x1 = x + w;
    e.y1 = y + h;

    int32_t hit = kNoElement;
    if (locCheckPlacement(hit, geid, e.x0, e.y0, e.x1, e.y1) == 0) {
        ListDelete(gGeometry.elements, geid);
        return 0;
    }
    locWriteToBlockArray(e.x0, e.y0, e.x1, e.y1, geid);

    e.ownerCategory = ownerCategory;
    e.ownerId = ownerId;
    e.kind = kind;
    e.sizeClass = sizeClass;
    gGeometry.looks[geid] = ElementLook{speciesBits, static_cast<int16_t>(ownerSize),
                                        static_cast<uint8_t>(ownerCategory), 0};
    locShowInView(geid, e);
    return 1;
}

int32_t MoveElement(int32_t geid, int32_t x, int32_t xFraction, int32_t y, int32_t yFraction,
                    int32_t /*direction*/, int32_t& hit)
{
    GridElement* e = LiveRecord(geid);
    if (e == nullptr)
        return 0;
    const int32_t dx = x - e->x0;
    const int32_t dy = y - e->y0;
    if (dx != 0 || dy != 0) {
        if (!locMoveFootprint(*e, geid, e->x0 + dx, e->y0 + dy, e->x1 + dx, e->y1 + dy, hit))
            return 0;
    }
    if (gGeometry.view && e->viewObjectId != -1) {
        const float fx = static_cast<float>(x) + static_cast<float>(xFraction) / 100.0f;
        const float fy = static_cast<float>(y) + static_cast<float>(yFraction) / 100.0f;
        gGeometry.view->MoveObject(e->viewObjectId, fx, fy);
    }
    return 1;
}

int32_t ResizeElement(int32_t geid, int32_t newSizeClass, int32_t newOwnerSize, int32_t& hit,
                      int32_t& newX0, int32_t& newY0)
{
    GridElement* e = LiveRecord(geid);
    if (e == nullptr)
        return 0;
    int32_t w = 0, h = 0, nw = 0, nh = 0;
    FootprintOf(e->kind, e->sizeClass, w, h);
    FootprintOf(e->kind, newSizeClass, nw, nh);
    const int32_t dw = nw - w;
    const int32_t dh = nh - h;
    // Grows about the centre; an odd unit goes to the high side.
    const int32_t nx0 = e->x0 - dw / 2, nx1 = e->x1 + dw - dw / 2;
    const int32_t ny0 = e->y0 - dh / 2, ny1 = e->y1 + dh - dh / 2;
    // The same footprint (plants ask at every stage) covers only its own
    // cells: nothing to test or rewrite.
    if ((dw != 0 || dh != 0) && !locMoveFootprint(*e, geid, nx0, ny0, nx1, ny1, hit))
        return 0;
    e->sizeClass = newSizeClass;
    gGeometry.looks[geid].ownerSize = static_cast<int16_t>(newOwnerSize);
    if (gGeometry.view && e->viewObjectId != -1)
        gGeometry.view->ResizeObject(e->viewObjectId, newSizeClass);
    newX0 = nx0;
    newY0 = ny0;
    return 1;
}

void RemoveElement(int32_t geid)
{
    GridElement* e = LiveRecord(geid);
    if (e == nullptr)
        ErrorFatal("Graphics Module: Attempting to Remove an Invalid GEid");
    locWriteToBlockArray(e->x0, e->y0, e->x1, e->y1, kNoElement);
    if (e->viewObjectId != -1) {
        if (gGeometry.view)
            gGeometry.view->RemoveLifeObject(e->viewObjectId);
        gGeometry.viewToGEid[ViewIndex(e->viewObjectId)] = kNoElement;
    }
    e->kind = kFreeRecord;
    ListDelete(gGeometry.elements, geid);
}

int32_t ElementAt(int32_t x, int32_t y)
{
    if (x < 0 || x >= gGeometry.worldWidth || y < 0 || y >= gGeometry.worldHeight)
        return kWorldEdge;
    return gGeometry
        .blockArray[static_cast<size_t>(CellOf(y)) * static_cast<size_t>(gGeometry.gridWidth) +
                    static_cast<size_t>(CellOf(x))];
}

namespace {

// How many steps from v, moving by D, stay in 0 .. limit - 1 (at most
// `steps`); 0 when the first already leaves.
template <int32_t D>
int32_t StepsInside(int32_t v, int32_t limit, int32_t steps)
{
    if constexpr (D > 0)
        return v < -1 ? 0 : std::min(steps, limit - 1 - v);
    else if constexpr (D < 0)
        return v > limit ? 0 : std::min(steps, v);
    else
        return v < 0 || v >= limit ? 0 : steps;
}

// The first non-empty cell at the points k = 1 .. last of a ray that stays
// inside the world, with `step` = k - 1; -1 when all are empty.
template <int32_t DX, int32_t DY>
int32_t locWalkCells(int32_t x, int32_t y, int32_t last, int32_t& step)
{
    for (int32_t k = 1; k <= last; ++k) {
        x += DX;
        y += DY;
        if (gGeometry.taken.Test(CellOf(x), CellOf(y))) {
            step = k - 1;
            return gGeometry.blockArray[CellIndex(CellOf(x), CellOf(y))];
        }
    }
    return kNoElement;
}

// The same for cells of two units, the size the world is built with, a line
// of cells at a time. A coordinate that moves enters a new cell every second
// point, so the cells of a ray form one straight line of cells (entered at
// points 1, then 2 or 3, then every second point on), or, for a diagonal ray
// whose two coordinates take turns, two lines side by side (points 1, 3, 5,
// ... on the one, 2, 4, 6, ... on the other).
template <int32_t DX, int32_t DY>
int32_t locWalkTwoUnitCells(int32_t x, int32_t y, int32_t last, int32_t& step)
{
    const int32_t x1 = x + DX, y1 = y + DY; // point 1, inside the world
    const int32_t c1 = x1 >> 1, r1 = y1 >> 1;
    // Whether the column (row) changes between points 1 and 2.
    const bool columnFirst = DX != 0 && (x1 & 1) == (DX > 0 ? 1 : 0);
    const bool rowFirst = DY != 0 && (y1 & 1) == (DY > 0 ? 1 : 0);
    if (DX == 0 || DY == 0 || columnFirst == rowFirst) {
        const int32_t second = columnFirst || rowFirst ? 2 : 3; // point entering cell 1
        const int32_t cells = last >= second ? 2 + (last - second) / 2 : 1;
        const int32_t j = gGeometry.taken.FirstTakenOnLine<DX, DY>(c1, r1, cells);
        if (j < 0)
            return kNoElement;
        step = j == 0 ? 0 : second - 1 + 2 * (j - 1);
        return gGeometry.blockArray[CellIndex(c1 + j * DX, r1 + j * DY)];
    }
    const int32_t c2 = c1 + (columnFirst ? DX : 0), r2 = r1 + (rowFirst ? DY : 0); // point 2
    const int32_t odd = gGeometry.taken.FirstTakenOnLine<DX, DY>(c1, r1, (last + 1) / 2);
    // Point 2j + 1 on the first line, 2j + 2 on the second: the second is
    // looked at only as far as the first leaves open.
    const int32_t evenCells = odd >= 0 ? odd : last / 2;
    const int32_t even =
        evenCells > 0 ? gGeometry.taken.FirstTakenOnLine<DX, DY>(c2, r2, evenCells) : -1;
    if (even >= 0) {
        step = 2 * even + 1;
        return gGeometry.blockArray[CellIndex(c2 + even * DX, r2 + even * DY)];
    }
    if (odd >= 0) {
        step = 2 * odd;
        return gGeometry.blockArray[CellIndex(c1 + odd * DX, r1 + odd * DY)];
    }
    return kNoElement;
}

template <int32_t DX, int32_t DY>
int32_t locLookAlong(int32_t x, int32_t y, int32_t steps, int32_t& step)
{
    if (steps < 1)
        return kNoElement;
    // Each coordinate moves one way only, so the points inside the world are
    // the first ones; within them no point needs the edge test.
    const int32_t last = std::min(StepsInside<DX>(x, gGeometry.worldWidth, steps),
                                  StepsInside<DY>(y, gGeometry.worldHeight, steps));
    if (last < 1) {
        step = 0;
        return kWorldEdge;
    }
    int32_t seen = kNoElement;
    if constexpr (DX != 0 || DY != 0) {
        seen = gGeometry.cellShift == 1 ? locWalkTwoUnitCells<DX, DY>(x, y, last, step)
                                : locWalkCells<DX, DY>(x, y, last, step);
    } else {
        seen = locWalkCells<0, 0>(x, y, 1, step); // every point is the same one
    }
    if (seen != kNoElement)
        return seen;
    if (last < steps) {
        step = last; // the next point is past the edge
        return kWorldEdge;
    }
    return kNoElement;
}

} // namespace

template <int32_t DX, int32_t DY>
int32_t ElementAlongRayToward(int32_t x, int32_t y, int32_t steps, int32_t& step)
{
    return locLookAlong<DX, DY>(x, y, steps, step);
}

template int32_t ElementAlongRayToward<-1, -1>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<0, -1>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<1, -1>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<-1, 0>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<0, 0>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<1, 0>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<-1, 1>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<0, 1>(int32_t, int32_t, int32_t, int32_t&);
template int32_t ElementAlongRayToward<1, 1>(int32_t, int32_t, int32_t, int32_t&);

int32_t ElementAlongRay(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t steps,
                        int32_t& step)
{
    switch ((dy + 1) * 3 + (dx + 1)) {
    case 0: return locLookAlong<-1, -1>(x, y, steps, step);
    case 1: return locLookAlong<0, -1>(x, y, steps, step);
    case 2: return locLookAlong<1, -1>(x, y, steps, step);
    case 3: return locLookAlong<-1, 0>(x, y, steps, step);
    case 4: return locLookAlong<0, 0>(x, y, steps, step);
    case 5: return locLookAlong<1, 0>(x, y, steps, step);
    case 6: return locLookAlong<-1, 1>(x, y, steps, step);
    case 7: return locLookAlong<0, 1>(x, y, steps, step);
    case 8: return locLookAlong<1, 1>(x, y, steps, step);
    default: ErrorFatal("Graphics Module: Invalid ray step");
    }
}

void PrefetchElement(int32_t geid, int32_t x, int32_t y)
{
    if (geid < 0 || geid >= kMaxGraphicsElements || !gGeometry.initialised)
        return;
    const GridElement* e = &gGeometry.records[geid];
    __builtin_prefetch(e);
    __builtin_prefetch(reinterpret_cast<const char*>(e + 1) - 1);
    // The rows a move tests and writes (an animal covers two or three), and
    // the taken cells the eyes start in.
    if (x < 0 || x >= gGeometry.worldWidth || y < 0 || y + 4 >= gGeometry.worldHeight)
        return;
    const int32_t column = CellOf(x), row = CellOf(y);
    const int32_t* cell = &gGeometry.blockArray[CellIndex(column, row)];
    __builtin_prefetch(cell);
    __builtin_prefetch(cell + gGeometry.gridWidth);
    __builtin_prefetch(cell + 2 * gGeometry.gridWidth);
    gGeometry.taken.Prefetch(column, row);
}

void PrefetchSeen(int32_t geid, int32_t x, int32_t y)
{
    if (geid < 0 || geid >= kMaxGraphicsElements || !gGeometry.initialised || x < 0 ||
        x >= gGeometry.worldWidth || y < 0 || y >= gGeometry.worldHeight)
        return;
    __builtin_prefetch(&gGeometry.blockArray[CellIndex(CellOf(x), CellOf(y))]);
    __builtin_prefetch(&gGeometry.looks[geid]);
}

bool GridOutgrowsCache()
{
    return gGeometry.outgrowsCache;
}

int32_t ElementOwner(int32_t geid, OwnerCategory& ownerCategory, int32_t& ownerId)
{
    const GridElement* e = LiveRecord(geid);
    if (e == nullptr)
        return 0;
    ownerCategory = static_cast<OwnerCategory>(e->ownerCategory);
    ownerId = e->ownerId;
    return 1;
}

ElementLook LookOf(int32_t geid)
{
    return gGeometry.looks[geid];
}

bool RestoreElementLook(int32_t geid, int32_t ownerSize, uint32_t speciesBits)
{
    if (LiveRecord(geid) == nullptr)
        return false;
    gGeometry.looks[geid].ownerSize = static_cast<int16_t>(ownerSize);
    gGeometry.looks[geid].speciesBits = speciesBits;
    return true;
}

void ElementFootprint(int32_t geid, int32_t& w, int32_t& h)
{
    const GridElement* e = LiveRecord(geid);
    if (e == nullptr)
        ErrorFatal("Graphics Module: Attempting to access an Invalid GEid");
    FootprintOf(e->kind, e->sizeClass, w, h);
}

void GetWorldSize(int32_t& width, int32_t& height)
{
    width = gGeometry.worldWidth;
    height = gGeometry.worldHeight;
}

bool SelectedElement(int32_t& geid)
{
    if (!gGeometry.view)
        return false;
    const int32_t slot = gGeometry.view->SelectedSlot();
    if (slot == -1)
        return false;
    geid = gGeometry.viewToGEid[ViewIndex(slot)];
    return true;
}

void ShowSelection(const CreatureInfo& info)
{
    if (gGeometry.view)
        gGeometry.view->ShowSelection(info);
}

bool GridIsInitialised()
{
    return gGeometry.initialised;
}

int32_t GridCellSize()
{
    return gGeometry.cellSize;
}

int32_t GridWidth()
{
    return gGeometry.gridWidth;
}

int32_t GridHeight()
{
    return gGeometry.gridHeight;
}

int32_t GridCell(int32_t column, int32_t row)
{
    return gGeometry
        .blockArray[static_cast<size_t>(row) * static_cast<size_t>(gGeometry.gridWidth) +
                    static_cast<size_t>(column)];
}

const GridElement* GridElementOf(int32_t geid)
{
    return LiveRecord(geid);
}

int32_t GridElementCount()
{
    return static_cast<int32_t>(ListCount(gGeometry.elements));
}

std::string GridConsistencyProblem()
{
    if (!gGeometry.initialised)
        return {};
    // Every element covers exactly its own cells ...
    size_t covered = 0;
    // Stops once every live element was seen.
    uint32_t seen = 0;
    for (int32_t geid = 0; geid < kMaxGraphicsElements && seen < ListCount(gGeometry.elements);
         ++geid) {
        const GridElement* e = LiveRecord(geid);
        if ((e != nullptr) != ListHas(gGeometry.elements, geid))
            return "element " + std::to_string(geid) + " is listed and free at once";
        if (e == nullptr)
            continue;
        ++seen;
        int32_t w = 0, h = 0;
        FootprintOf(e->kind, e->sizeClass, w, h);
        if (gGeometry.looks[geid].category != e->ownerCategory)
            return "element " + std::to_string(geid) + " looks like another owner's";
        if (e->x1 - e->x0 != w || e->y1 - e->y0 != h)
            return "element " + std::to_string(geid) + " has a rectangle unlike its size";
        if (e->x0 < 0 || e->y0 < 0 || e->x1 >= gGeometry.worldWidth ||
            e->y1 >= gGeometry.worldHeight)
            return "element " + std::to_string(geid) + " lies outside the world";
        for (int32_t r = e->y0 / gGeometry.cellSize; r <= e->y1 / gGeometry.cellSize; ++r)
            for (int32_t c = e->x0 / gGeometry.cellSize; c <= e->x1 / gGeometry.cellSize; ++c) {
                if (GridCell(c, r) != geid)
                    return "cell " + std::to_string(c) + "," + std::to_string(r) +
                           " does not name element " + std::to_string(geid);
                ++covered;
            }
    }
    // ... so any further occupied cell is stale.
    size_t occupied = 0;
    for (int32_t r = 0; r < gGeometry.gridHeight; ++r)
        for (int32_t c = 0; c < gGeometry.gridWidth; ++c) {
            const bool isTaken = GridCell(c, r) != kNoElement;
            occupied += isTaken;
            if (gGeometry.taken.Test(c, r) != isTaken)
                return "cell " + std::to_string(c) + "," + std::to_string(r) +
                       " is marked taken wrongly";
        }
    if (occupied != covered)
        return std::to_string(occupied - covered) + " grid cells name no element covering them";
    return {};
}

template <>
struct StoredFields<GridElement> {
    static constexpr void Walk(auto& walk, auto& e)
    {
        walk(e.viewObjectId, e.x0, e.y0, e.x1, e.y1, e.kind, e.sizeClass, e.ownerCategory,
             e.ownerId);
    }
};

void SaveGridState(StateWriter& out)
{
    SaveList(gGeometry.elements, out);
    for (int32_t geid = 0; geid < gGeometry.elements.capacity; ++geid)
        if (ListHas(gGeometry.elements, geid))
            PutFields(out, gGeometry.records[geid]);
}

bool RestoreGridState(StateReader& in)
{
    std::vector<int32_t> taken;
    if (!RestoreList(gGeometry.elements, in, taken))
        return false;
    for (const int32_t geid : taken) {
        GridElement e{};
        if (!GetFields(in, e) || e.kind == kFreeRecord || e.x0 < 0 || e.y0 < 0 || e.x0 > e.x1 ||
            e.y0 > e.y1 || e.x1 >= gGeometry.worldWidth || e.y1 >= gGeometry.worldHeight)
            return false;
        int32_t hit = kNoElement;
        if (locTestBlockArray(geid, e.x0, e.y0, e.x1, e.y1, hit) == 0)
            return false;
        locWriteToBlockArray(e.x0, e.y0, e.x1, e.y1, geid);
        // The stored view object was another program's (or none).
        locShowInView(geid, e);
        gGeometry.records[geid] = e;
        // The owners restore the rest of the look.
        gGeometry.looks[geid] = ElementLook{0, 0, static_cast<uint8_t>(e.ownerCategory), 0};
    }
    return true;
}
