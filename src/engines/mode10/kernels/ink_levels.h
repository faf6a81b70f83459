// What the small-dot diffusion needs of an ink amount, gathered per row
// from the coverage and threshold tables so that the per-dot tests of the
// amount become single loads.
#pragma once

#include <cstdint>

#include "engines/mode10/setup/tables.h"
#include "engines/shared/instance.h"

namespace pzn::mode10 {

// Bit 4 of an ink's history records a small-dot amount at the newest dot.
constexpr uint32_t kHistoryNewest = 0x10;

// Above any total a dot can gather (255 plus an error cell over 32, so
// below 2^26 + 256), and far enough below 2^31 that neither the threshold
// modulation nor the comparison with a total can overflow.
constexpr int32_t kNoSmallDotThreshold = 1 << 30;

struct InkLevel {
  uint32_t largeMediumCells;
  // The small-dot threshold, or kNoSmallDotThreshold where the amount has
  // no small dots, so that no total reaches it.
  int32_t smallDotThreshold;
  int32_t total;
  // The history bit of the newest dot where the amount has small dots.
  uint32_t historyBit;
  uint32_t small;
  // 1 where the dense spread takes the error whatever the dot: the amount has
  // large or medium dots, or many small ones.
  uint32_t nearSpread;
};

void BuildInkLevels(const HalftoneInstance& in, InkLevel levels[kLevels]);

}  // namespace pzn::mode10
