#pragma once
#include "list.h"

#include <cstdint>

class StateReader;
class StateWriter;

// The world's fixed obstacles, shown as trees and rocks. Trees are laid in
// clusters, rocks along drifting random walks so that they form ridges.
// Placed once when a world is made; afterwards they only obstruct.

constexpr int32_t kMaxBlocks = 5000;

// Four 32-bit fields, in their stored order.
struct Block {
    int32_t GEid;
    int32_t x, y;      // low corner
    int32_t sizeClass; // 1 tree (14 x 14); rocks 2 (40 x 40), 3 (80 x 40), 4 (40 x 80)
};
static_assert(sizeof(Block) == 16);

// Creates the module for a world of the geometry's size and starts the rock
// walker at a random point with a random drift.
void BlocksInit();
// 1 when a block was placed, 0 when 49 candidate places were all taken.
int32_t AddBlock();
void BlocksDestroy();

// Access for the world file and the consistency check.
List& BlockList();
// The record of a listed block, or nullptr.
Block* GetBlock(int32_t id);
// Places a stored block at its stored place: 1, or 0 when its size class is
// not one of the four or the place is taken.
int32_t AddStoredBlock(const Block& stored);

// The candidate corners of a tree (the next of the current cluster's 50) and
// of a rock (about the walker's next point), exposed for tests.
void TreePlacement(int32_t& x, int32_t& y);
void RockPlacement(int32_t& x, int32_t& y);
struct RockWalker {
    int32_t x, y;
    int32_t dx, dy;
};
RockWalker GetRockWalker();

// The list, the records and the placement state for a checkpoint; restoring
// fills a module just made by BlocksInit, after the geometry: false when the
// bytes describe no blocks of it.
void SaveBlocksState(StateWriter& out);
bool RestoreBlocksState(StateReader& in);
