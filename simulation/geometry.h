#pragma once
#include "element_kind.h"

#include <cstdint>
#include <string>

class StateReader;
class StateWriter;
struct CreatureInfo;

// The world geometry ("Graphics Module"): every object of the ecosystem owns
// one graphics element, an axis-aligned rectangle registered in an occupancy
// grid (the block array). Collisions, sight and placement are answered from
// grid cells alone. Each element is mirrored into the view (world_view.h).

// What owns an element: the population whose records the owner id indexes.
enum OwnerCategory : int32_t {
    kOwnerObstacle = 0, // block or energy source
    kOwnerPlant = 1,
    kOwnerHerbivore = 2,
    kOwnerOmnivore = 3,
    kOwnerCarnivore = 4,
    kOwnerCorpse = 5,
};

constexpr int32_t kMaxGraphicsElements = 200000;
constexpr int32_t kNoElement = -1;  // empty cell, or no id
constexpr int32_t kWorldEdge = -2;  // the world's edge

struct GridElement {
    int32_t viewObjectId;
    int32_t x0, y0;
    int32_t x1, y1;
    int32_t kind; // ElementKind; -1 while the record is free
    int32_t sizeClass;
    int32_t ownerCategory; // OwnerCategory
    int32_t ownerId;
};

// What an eye makes of an element, in one 8-byte record per GEid beside the
// element records (which are four times larger and lead on to the owner's
// record): the owner category, and the owner's size and species bits where
// an eye compares them. Kept by PlaceElement and ResizeElement from what the
// owner hands in.
struct ElementLook {
    uint32_t speciesBits; // an animal's; 0 for every other owner
    int16_t ownerSize;    // a plant's stage or an animal's size; 0 for the others
    uint8_t category;     // OwnerCategory
    uint8_t unused;
};
static_assert(sizeof(ElementLook) == 8);

// Makes the grid for a new world (after shutting down the one before) and
// tells the installed view (world_view.h) that the world begins.
void InitGraphics(int32_t cellSize, int32_t width, int32_t height);
// Bytes InitGraphics allocates for a world of width x height units: the
// block array and the taken-cell bits, which grow with the world's area.
uint64_t GridBytes(int32_t cellSize, int32_t width, int32_t height);
void ShutdownGraphics();
// `ownerSize` and `speciesBits` are what the eyes see of a plant or an
// animal (ElementLook); other owners leave them 0.
int32_t PlaceElement(ElementKind kind, int32_t sizeClass, int32_t x, int32_t y, int32_t direction,
                     int32_t& geid, OwnerCategory ownerCategory, int32_t ownerId,
                     int32_t ownerSize = 0, uint32_t speciesBits = 0);
int32_t MoveElement(int32_t geid, int32_t x, int32_t xFraction, int32_t y, int32_t yFraction,
                    int32_t direction, int32_t& hit);
// The owner's size becomes `newOwnerSize` when the element could take its new
// size class.
int32_t ResizeElement(int32_t geid, int32_t newSizeClass, int32_t newOwnerSize, int32_t& hit,
                      int32_t& newX0, int32_t& newY0);
void RemoveElement(int32_t geid);
int32_t ElementAt(int32_t x, int32_t y);
// Looks at the points (x + k dx, y + k dy) for k = 1 .. steps, as ElementAt
// would, and returns the first answer that is not -1 (a GEid, or -2 at the
// world's edge) with `step` = k - 1; -1 when every point is empty. dx and dy
// are -1, 0 or 1. The animals' eyes look this way.
int32_t ElementAlongRay(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t steps,
                        int32_t& step);
// The same for a step (DX, DY) fixed where it is called (what the eyes use).
template <int32_t DX, int32_t DY>
int32_t ElementAlongRayToward(int32_t x, int32_t y, int32_t steps, int32_t& step);
int32_t ElementOwner(int32_t geid, OwnerCategory& ownerCategory, int32_t& ownerId);
// The look of the element `geid`, which the grid names (no check: the eyes
// ask for every element they meet).
ElementLook LookOf(int32_t geid);
// Sets the owner's part of a live element's look, for a record restored from
// a checkpoint (whose element records leave it out): false for a free GEid.
bool RestoreElementLook(int32_t geid, int32_t ownerSize, uint32_t speciesBits);
// A hint that the element `geid`, standing at (x, y), will soon be moved and
// look around: its record and the cells about it are brought into the cache.
// Changes nothing.
void PrefetchElement(int32_t geid, int32_t x, int32_t y);
// A hint that an eye will soon meet the element `geid` at the point (x, y):
// the cell there and the element's look are brought into the cache. Changes
// nothing, whatever the arguments.
void PrefetchSeen(int32_t geid, int32_t x, int32_t y);
// Whether the block array is too large to stay in the processor's cache, so
// that PrefetchSeen saves more waiting than it costs: decided for each world
// by InitGraphics (where the grid stays in the cache the hint's work is
// pure cost).
bool GridOutgrowsCache();
void ElementFootprint(int32_t geid, int32_t& w, int32_t& h);
void GetWorldSize(int32_t& width, int32_t& height);
// The element whose object the view has selected (kNoElement when it is
// gone); false without a view or a selection.
bool SelectedElement(int32_t& geid);
// Sends the selected creature's facts to the view, if there is one.
void ShowSelection(const CreatureInfo& info);

// Read access for the world's consistency checks, the file reader and writer.
// Size of an element of `kind` at `sizeClass` in world units (fatal for a
// size class or kind the table does not have). Takes the kind as a raw code,
// as stored records hold it, so that it can refuse one outside the table.
void FootprintOf(int32_t kind, int32_t sizeClass, int32_t& w, int32_t& h);

bool GridIsInitialised();
int32_t GridCellSize();
int32_t GridWidth();
int32_t GridHeight();
// The cell at column c, row r of the block array.
int32_t GridCell(int32_t column, int32_t row);
// The element record of a live GEid, or nullptr.
const GridElement* GridElementOf(int32_t geid);
// Number of live elements.
int32_t GridElementCount();
// Checks that every grid cell names the one element whose rectangle covers it
// (or -1) and every element's rectangle lies in the world; returns the first
// problem found, or an empty string. Costs nothing unless called.
std::string GridConsistencyProblem();

// The element list and records for a checkpoint; the grid and the taken
// cells follow from the records. Restoring fills a geometry just made by
// InitGraphics for the same world: false when the bytes describe elements it
// cannot hold.
void SaveGridState(StateWriter& out);
bool RestoreGridState(StateReader& in);
