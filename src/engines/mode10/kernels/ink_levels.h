// What the dot decisions need of an ink amount, gathered from the coverage
// and threshold tables when the resource sequence completes, so that the
// per-dot tests of the amount become single loads. A record is four words,
// so that the records of a dot's inks load as vectors and transpose into
// one vector a field.
#pragma once

#include <cstdint>

#include "engines/mode10/setup/table_layout.h"

namespace pzn::mode10 {

// Bit 4 of an ink's history records a small-dot amount at the newest dot.
constexpr uint32_t kHistoryNewest = 0x10;

// Above any total a dot can gather (255 plus an error cell over 32, so
// below 2^26 + 256), and far enough below 2^31 that neither the threshold
// modulation nor the comparison with a total can overflow.
constexpr int32_t kNoSmallDotThreshold = 1 << 30;

// Bits of InkLevel::flags besides the history bit.
constexpr uint32_t kLightSpreadFlag = 1u << 31;
constexpr int kSmallAmountShift = 16;
constexpr uint32_t kSmallAmountMask = 0xFF;

struct alignas(16) InkLevel {
  uint32_t largeMediumCells;
  // What the own cell over 32 must exceed for the total to reach the
  // small-dot threshold: the threshold less 1 and the amount's total, the
  // threshold being kNoSmallDotThreshold where the amount has no small dots,
  // so that no total reaches it. The threshold's modulation adds to it.
  int32_t smallDotLimit;
  // Eight times the amount's total, as the dense spread's largest weight
  // takes it.
  int32_t eightTotal;
  // kHistoryNewest where the amount has small dots; kLightSpreadFlag (the
  // sign bit, so that a shift makes it a mask) where the light spreads
  // apply, the dense spread taking the error whatever the dot otherwise
  // (the amount has large or medium dots, or many small ones); the
  // small-dot amount (at most 255) from bit kSmallAmountShift.
  uint32_t flags;
};
static_assert(sizeof(InkLevel) == 16);

inline uint32_t HistoryBit(const InkLevel& level) { return level.flags & kHistoryNewest; }
inline uint32_t NearSpread(const InkLevel& level) {
  return (level.flags & kLightSpreadFlag) == 0 ? 1 : 0;
}
inline uint32_t SmallAmount(const InkLevel& level) {
  return level.flags >> kSmallAmountShift & kSmallAmountMask;
}

struct InkLevelTable {
  // Of the diffused inks.
  InkLevel diffused[kLevels];
  // Of ink 2, dithered in all three sizes: smallDotLimit holds the cells
  // of all sizes, and nothing diffuses (eightTotal and flags are 0).
  InkLevel dithered[kLevels];
};

// thresholds holds the small-dot threshold of each amount.
void BuildInkLevels(const CoverageTables& coverage, const int16_t* thresholds,
                    InkLevelTable* levels);

}  // namespace pzn::mode10
