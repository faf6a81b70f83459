// Ink levels of a block from its pixels: two dithered fetches from the
// resampled tables per pixel, and one pair of fetches for a flat block,
// whose levels are smoothed with those of a similar flat block before it.
#pragma once

#include <cstdint>

#include "engines/blocked/block/fetch.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/table_layout.h"

namespace pzn::blocked {

constexpr int kInkBytes = 7;  // node byte 7 carries no ink

// Encoded ink levels (0 .. 255) by position (BlockPosition order) and ink
// byte.
struct BlockLevels {
  uint8_t level[4][kInkBytes];
  // All four positions share one set of levels.
  bool flat;
};

// The table nodes a block's lookup reads, found ahead of the reads: a
// flat block reads the pair of its mean pixel, any other block a pair per
// position.
struct BlockNodes {
  const uint8_t* pair[4][2];  // first and second node choice, by position
  bool flat;
};

class OneBitLevelLookup {
 public:
  explicit OneBitLevelLookup(const BlockJob& job);

  // Finds the nodes of the block at node threshold `threshold` (even,
  // 0 .. 126) and asks for them: the tables are too large for the near
  // caches, and a run of blocks planned before it is looked up has its
  // nodes on the way while the blocks before are worked on.
  void Plan(const BlockPixels& block, int32_t threshold, BlockNodes& nodes) const;

  // The levels of a planned block; the low bits of `averageBits` round
  // them. Blocks must be looked up in order.
  void Lookup(const BlockPixels& block, const BlockNodes& nodes, int32_t averageBits,
              BlockLevels& levels);

  // Plan and lookup of one block.
  void Lookup(const BlockPixels& block, int32_t threshold, int32_t averageBits,
              BlockLevels& levels) {
    BlockNodes nodes;
    Plan(block, threshold, nodes);
    Lookup(block, nodes, averageBits, levels);
  }

 private:
  const uint8_t* Table(uint8_t attribute) const {
    return tables_[attribute == kFirstTableAttribute ? 0 : 1];
  }
  void PlanPixel(const uint8_t* table, const uint8_t pixel[4], int32_t threshold,
                 const uint8_t* pair[2]) const;
  void LookupFlat(const BlockPixels& block, const BlockNodes& nodes, int32_t averageBits,
                  uint8_t level[kInkBytes]);

  const uint8_t* tables_[2];
  const LevelSplitEntry* split_;
  bool previousFlat_ = false;
  uint8_t storedTopLeft_[4] = {};
  uint8_t storedLevels_[kInkBytes] = {};
};

}  // namespace pzn::blocked
