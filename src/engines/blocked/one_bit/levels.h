// Ink levels of a block from its pixels: two dithered fetches from the
// resampled tables per pixel, and one pair of fetches for a flat block,
// whose levels are smoothed with those of a similar flat block before it.
#pragma once

#include <cstdint>

#include "engines/blocked/block/fetch.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/tables.h"

namespace pzn::blocked {

constexpr int kInkBytes = 7;  // node byte 7 carries no ink

// Encoded ink levels (0 .. 255) by position (BlockPosition order) and ink
// byte.
struct BlockLevels {
  uint8_t level[4][kInkBytes];
  // All four positions share one set of levels.
  bool flat;
};

class OneBitLevelLookup {
 public:
  explicit OneBitLevelLookup(const BlockJob& job);

  // `threshold` (even, 0 .. 126) dithers the node choice; the low bits of
  // `averageBits` round the levels.
  void Lookup(const BlockPixels& block, int32_t threshold, int32_t averageBits,
              BlockLevels& levels);

 private:
  const uint8_t* Table(uint8_t attribute) const {
    return tables_[attribute == kFirstTableAttribute ? 0 : 1];
  }
  void LookupFlat(const BlockPixels& block, int32_t threshold, int32_t averageBits,
                  uint8_t level[kInkBytes]);

  const uint8_t* tables_[2];
  const LevelSplitEntry* split_;
  bool previousFlat_ = false;
  uint8_t storedTopLeft_[4] = {};
  uint8_t storedLevels_[kInkBytes] = {};
};

}  // namespace pzn::blocked
