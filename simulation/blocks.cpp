#include "blocks.h"

#include "errorlog.h"
#include "geometry.h"
#include "random.h"

namespace {

constexpr int32_t kPlacementAttempts = 50; // the fiftieth candidate gives up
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

BlocksModule m;

void RestartWalker()
{
    m.walkX = RandomUpTo(m.worldWidth);
    m.walkY = RandomUpTo(m.worldHeight);
    m.walkDx = RandomUpTo(6) - 3;
    m.walkDy = RandomUpTo(6) - 3;
}

} // namespace

void TreePlacement(int32_t& x, int32_t& y)
{
    if (m.treeCount == 0) {
        if (RandomUpTo(5) != 0) {
            m.treeCentreX = RandomUpTo(m.worldWidth);
            m.treeCentreY = RandomUpTo(m.worldHeight);
        } else if (RandomUpTo(1) != 0) {
            // On the world's middle line.
            m.treeCentreX = m.worldWidth / 2;
            m.treeCentreY = RandomUpTo(m.worldHeight);
        } else {
            m.treeCentreX = RandomUpTo(m.worldWidth);
            m.treeCentreY = m.worldHeight / 2;
        }
    }
    x = RandomUpTo(400) + m.treeCentreX - 200;
    y = RandomUpTo(400) + m.treeCentreY - 200;
    // Counted per candidate, placed or not: a cluster is 50 attempts.
    m.treeCount += 1;
    if (m.treeCount == kTreesPerCluster)
        m.treeCount = 0;
}

void RockPlacement(int32_t& x, int32_t& y)
{
    m.walkX += m.walkDx;
    m.walkY += m.walkDy;
    if (m.walkX < 0 || m.walkX >= m.worldWidth || m.walkY < 0 || m.walkY >= m.worldHeight)
        RestartWalker();
    else if (RandomUpTo(9999) < kWalkerJumpsPerTenThousand)
        RestartWalker();

    if (RandomUpTo(9999) < 100) {
        switch (RandomUpTo(3)) {
        case 0:
            if (m.walkDx < 3)
                m.walkDx += 1;
            break;
        case 1:
            if (m.walkDx > -3)
                m.walkDx -= 1;
            break;
        case 2:
            if (m.walkDy < 3)
                m.walkDy += 1;
            break;
        default:
            if (m.walkDy > -3)
                m.walkDy -= 1;
            break;
        }
    }
    x = RandomUpTo(280) + m.walkX - 140;
    y = RandomUpTo(280) + m.walkY - 140;
}

namespace {

bool PlaceBlockElement(Block& block, int32_t id)
{
    return NewGraphics(kKindBlock, block.sizeClass, block.x, block.y, 0, block.GEid,
                       kOwnerObstacle, id) == 1;
}

} // namespace

void BlocksInit()
{
    ListInit(m.blockList, kMaxBlocks);
    GetWorldSize(m.worldWidth, m.worldHeight);
    m.treeCount = 0;
    m.walkDx = RandomUpTo(6) - 3;
    m.walkDy = RandomUpTo(6) - 3;
    m.walkX = RandomUpTo(m.worldWidth);
    m.walkY = RandomUpTo(m.worldHeight);
}

int32_t AddBlock()
{
    const int32_t id = ListAdd(m.blockList, m.blockList.insertCursor);
    if (id == -1)
        ErrorFatal("Too many Blocks!");
    Block& block = m.records[id];
    // Half trees; each rock shape one chance in six.
    block.sizeClass = RandomUpTo(2) == 0 ? 1 : RandomUpTo(3) + 1;
    for (int32_t attempt = 1;; ++attempt) {
        if (block.sizeClass == 1)
            TreePlacement(block.x, block.y);
        else
            RockPlacement(block.x, block.y);
        if (attempt == kPlacementAttempts) {
            ListDelete(m.blockList, id);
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
    ListResetIteration(m.blockList);
    while (ListNext(m.blockList, value, id) != 0)
        RemoveGraphics(m.records[id].GEid);
    ListRelease(m.blockList);
}

List& BlockList()
{
    return m.blockList;
}

Block* GetBlock(int32_t id)
{
    return ListHas(m.blockList, id) ? &m.records[id] : nullptr;
}

int32_t AddStoredBlock(const Block& stored)
{
    if (stored.sizeClass < 1 || stored.sizeClass > 4)
        return 0;
    const int32_t id = ListAdd(m.blockList, m.blockList.insertCursor);
    if (id == -1)
        return 0;
    Block& block = m.records[id];
    block = stored;
    if (!PlaceBlockElement(block, id)) {
        ListDelete(m.blockList, id);
        return 0;
    }
    return 1;
}

RockWalker GetRockWalker()
{
    return RockWalker{m.walkX, m.walkY, m.walkDx, m.walkDy};
}
