/*
 * Creates the world's obstacles, trees in clusters and rocks along a wandering path, and keeps
 * their records. AddBlock picks the shape, then asks TreePlacement or RockPlacement for candidate
 * positions until the geometry accepts one. Both generators keep their state in gBlocks and
 * advance with every candidate, so where a block lands depends on all earlier attempts. BlocksInit
 * must run first, after the geometry has its size.
 */
#include "blocks.h"

#include "errorlog.h"
#include "geometry.h"
#include "random.h"
#include "state_records.h"
#include "world_file.h"

#include <vector>

namespace {

constexpr int32_t kBlockPlacementAttempts = 50; // the fiftieth candidate gives up
constexpr int32_t kTreesPerCluster = 50;
// Chance per ten thousand placements that the walker jumps to a random point
// while still inside the world. Off: ridges end only at the world's edge.
// The draw is made all the same, so the sequence of random numbers stays.
constexpr int32_t kWalkerJumpsPerTenThousand = 0;

struct BlocksModule {
    List blockList;
    // Records indexed by BlockList id.
    Block records[kMaxBlocks];
    int32_t worldWidth = 0;
    int32_t worldHeight = 0;
    int32_t treeCount = 0;
    int32_t treeCentreX = 0;
    int32_t treeCentreY = 0;
    int32_t walkX = 0;
    int32_t walkY = 0;
    int32_t walkDx = 0;
    int32_t walkDy = 0;
};

BlocksModule gBlocks;

// Draws position first and step second, while BlocksInit draws them the other way round. Sharing
// one routine would change the world that a given random sequence produces.
void RestartWalker()
{
    gBlocks.walkX = RandomUpTo(gBlocks.worldWidth);
    gBlocks.walkY = RandomUpTo(gBlocks.worldHeight);
    gBlocks.walkDx = RandomUpTo(6) - 3;
    gBlocks.walkDy = RandomUpTo(6) - 3;
}

} // namespace

void TreePlacement(int32_t& x, int32_t& y)
{
    if (gBlocks.treeCount == 0) {
        // Draws include their upper bound, so five centres in six are anywhere. The remaining
        // sixth is split evenly, one in twelve on each of the two middle lines.
        if (RandomUpTo(5) != 0) {
            gBlocks.treeCentreX = RandomUpTo(gBlocks.worldWidth);
            gBlocks.treeCentreY = RandomUpTo(gBlocks.worldHeight);
        } else if (RandomUpTo(1) != 0) {
            // On the world's middle line.
            gBlocks.treeCentreX = gBlocks.worldWidth / 2;
            gBlocks.treeCentreY = RandomUpTo(gBlocks.worldHeight);
        } else {
            gBlocks.treeCentreX = RandomUpTo(gBlocks.worldWidth);
            gBlocks.treeCentreY = gBlocks.worldHeight / 2;
        }
    }
    // Up to 200 units either side of the centre, without clamping: a centre at x = 100 gives
    // candidates from -100 to 300.
    x = RandomUpTo(400) + gBlocks.treeCentreX - 200;
    y = RandomUpTo(400) + gBlocks.treeCentreY - 200;
    // Counted per candidate, placed or not: a cluster is 50 attempts.
    gBlocks.treeCount += 1;
    if (gBlocks.treeCount == kTreesPerCluster)
        gBlocks.treeCount = 0;
}

void RockPlacement(int32_t& x, int32_t& y)
{
    // The walker moves once per candidate, by -3 to 3 units on each axis. With a step of 0, 0 it
    // stands still and rocks gather around one point until a nudge below changes the step.
    gBlocks.walkX += gBlocks.walkDx;
    gBlocks.walkY += gBlocks.walkDy;
    if (gBlocks.walkX < 0 || gBlocks.walkX >= gBlocks.worldWidth || gBlocks.walkY < 0 ||
        gBlocks.walkY >= gBlocks.worldHeight)
        RestartWalker();
    else if (RandomUpTo(9999) < kWalkerJumpsPerTenThousand)
        RestartWalker();

    // True for 100 of 10000 values, one candidate in a hundred. One of four equally likely nudges
    // then changes one axis by 1; a nudge past 3 or -3 is lost, which keeps the speed bounded.
    if (RandomUpTo(9999) < 100) {
        switch (RandomUpTo(3)) {
        case 0:
            if (gBlocks.walkDx < 3)
                gBlocks.walkDx += 1;
            break;
        case 1:
            if (gBlocks.walkDx > -3)
                gBlocks.walkDx -= 1;
            break;
        case 2:
            if (gBlocks.walkDy < 3)
                gBlocks.walkDy += 1;
            break;
        default:
            if (gBlocks.walkDy > -3)
                gBlocks.walkDy -= 1;
            break;
        }
    }
    x = RandomUpTo(280) + gBlocks.walkX - 140;
    y = RandomUpTo(280) + gBlocks.walkY - 140;
}

namespace {

// The block is passed by reference so that the new element's id lands in its GEid, which
// BlocksDestroy needs later.
bool PlaceBlockElement(Block& block, int32_t id)
{
    return PlaceElement(kKindBlock, block.sizeClass, block.x, block.y, 0, block.GEid,
                        kOwnerObstacle, id) == 1;
}

} // namespace

void BlocksInit()
{
    ListInit(gBlocks.blockList, kMaxBlocks);
    GetWorldSize(gBlocks.worldWidth, gBlocks.worldHeight);
    // A count of 0 makes the first tree candidate choose a centre, so the old centre needs no
    // reset.
    gBlocks.treeCount = 0;
    gBlocks.walkDx = RandomUpTo(6) - 3;
    gBlocks.walkDy = RandomUpTo(6) - 3;
    gBlocks.walkX = RandomUpTo(gBlocks.worldWidth);
    gBlocks.walkY = RandomUpTo(gBlocks.worldHeight);
}

// Returns 1 when placed and 0 when no place was found; a full list is fatal instead.
int32_t AddBlock()
{
    const int32_t id = ListAdd(gBlocks.blockList, gBlocks.blockList.insertCursor);
    if (id == -1)
        ErrorFatal("Too many Blocks!");
    // Class 1 is a tree: 1/3 from the first draw plus 2/3 * 1/4 from the second makes 1/2. Classes
    // 2 to 4 get 2/3 * 1/4 = 1/6 each. The shape is fixed before the loop, so retries change the
    // position alone.
    Block& block = gBlocks.records[id];
    // Half trees; each rock shape one chance in six.
    block.sizeClass = RandomUpTo(2) == 0 ? 1 : RandomUpTo(3) + 1;
    for (int32_t attempt = 1;; ++attempt) {
        if (block.sizeClass == 1)
            TreePlacement(block.x, block.y);
        else
            RockPlacement(block.x, block.y);
        // The fiftieth candidate is drawn but not tried, so 49 are offered to the geometry. It
        // still advances the cluster count or the walker.
        if (attempt == kBlockPlacementAttempts) {
            ListDelete(gBlocks.blockList, id);
            return 0;
        }
        if (PlaceBlockElement(block, id))
            return 1;
    }
}

void BlocksDestroy()
{
    uint32_t value = 0;
    int32_t id = -1;
    ListResetIteration(gBlocks.blockList);
    while (ListNext(gBlocks.blockList, value, id) != 0)
        RemoveElement(gBlocks.records[id].GEid);
    ListRelease(gBlocks.blockList);
}

List& BlockList()
{
    return gBlocks.blockList;
}

Block* GetBlock(int32_t id)
{
    return ListHas(gBlocks.blockList, id) ? &gBlocks.records[id] : nullptr;
}

// Places a block exactly where it was stored, with one try and without touching the tree cluster
// or the walker. The stored GEid is replaced when the element is placed.
int32_t AddStoredBlock(const Block& stored)
{
    if (stored.sizeClass < 1 || stored.sizeClass > 4)
        return 0;
    const int32_t id = ListAdd(gBlocks.blockList, gBlocks.blockList.insertCursor);
    if (id == -1)
        return 0;
    Block& block = gBlocks.records[id];
    block = stored;
    if (!PlaceBlockElement(block, id)) {
        ListDelete(gBlocks.blockList, id);
        return 0;
    }
    return 1;
}

RockWalker GetRockWalker()
{
    return RockWalker{gBlocks.walkX, gBlocks.walkY, gBlocks.walkDx, gBlocks.walkDy};
}

void SaveBlocksState(StateWriter& out)
{
    SaveList(gBlocks.blockList, out);
    for (int32_t id = 0; id < kMaxBlocks; ++id)
        if (ListHas(gBlocks.blockList, id))
            PutFields(out, gBlocks.records[id]);
    // The generators' state is saved too, so that blocks added after a restore continue the same
    // cluster and path.
    for (const int32_t v : {gBlocks.treeCount, gBlocks.treeCentreX, gBlocks.treeCentreY,
                            gBlocks.walkX, gBlocks.walkY, gBlocks.walkDx, gBlocks.walkDy})
        out.I32(v);
}

bool RestoreBlocksState(StateReader& in)
{
    std::vector<int32_t> taken;
    if (!RestoreList(gBlocks.blockList, in, taken))
        return false;
    // Records come in the order they were saved, by ascending id. Each must name an element that
    // the geometry already holds, so the geometry is restored first.
    for (const int32_t id : taken)
        if (!GetFields(in, gBlocks.records[id]) || GridElementOf(gBlocks.records[id].GEid) == nullptr)
            return false;
    for (int32_t* v : {&gBlocks.treeCount, &gBlocks.treeCentreX, &gBlocks.treeCentreY,
                       &gBlocks.walkX, &gBlocks.walkY, &gBlocks.walkDx, &gBlocks.walkDy})
        *v = in.I32();
    return in.Ok();
}
