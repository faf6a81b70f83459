// One ink's dot decision: large and medium dots from the ordered dither, a
// small dot where the small-dot amount and the error it has gathered reach
// the threshold, and the small-dot error carried on to the neighbours.
#pragma once

#include <cstdint>

#include "engines/mode10/plane_writer.h"
#include "engines/mode10/spread_patterns.h"
#include "engines/mode10/tables.h"

namespace pzn::mode10 {

// Bit 4 records a small-dot amount at the newest dot; after five dots
// without one the history is empty and the ink stops diffusing.
constexpr uint32_t kHistoryStart = 0x10;
constexpr uint32_t kHistoryNewest = 0x10;

struct SmallDotInk {
  int32_t* cells;
  int32_t carry;
  uint32_t history;
};

// A blank dot prints nothing, and the error waiting for it is dropped.
inline void SkipBlankDot(SmallDotInk& ink, uint32_t x) {
  ink.cells[x] = ink.carry;
  ink.carry = 0;
}

// Spreads with the classes for light inks (K3 to K5), which reach further,
// and returns the new carry. Rare where inks are dense, so kept out of line;
// the carry goes by value so that the caller's stays in a register.
int32_t SpreadLightInkError(int32_t* cell, int32_t error, uint32_t small, bool oddCell,
                            int32_t carry);

inline uint32_t DiffuseSmallDots(SmallDotInk& ink, uint32_t x, uint32_t cell, uint32_t level,
                                 int32_t threshold, bool oddCell, const CoverageTables& coverage) {
  constexpr uint32_t kSmallDotClassLimit = 15;
  constexpr int32_t kFullDot = 255;
  constexpr int32_t kErrorScale = 32;
  const uint32_t largeMedium = coverage.largeMediumCells[level];
  const uint32_t smallTotal = coverage.smallTotal[level];
  const uint32_t small = LowHalf(smallTotal);
  int32_t* errorCell = ink.cells + x;
  ink.history = ink.history >> 1 | (small != 0 ? kHistoryNewest : 0);
  const uint32_t large = cell < LowHalf(largeMedium) ? 1 : 0;
  // Large counts are within large plus medium counts: this is 1 for large
  // dots too.
  const uint32_t largeOrMedium = cell < HighHalf(largeMedium) ? 1 : 0;
  const uint32_t largeMediumCode = large * (kLarge - kMedium) + largeOrMedium * kMedium;
  if (ink.history == 0) {
    *errorCell = ink.carry;
    ink.carry = 0;
    return largeMediumCode;
  }
  const int32_t total = static_cast<int32_t>(HighHalf(smallTotal)) + *errorCell / kErrorScale;
  // In 0/1 arithmetic rather than branches: the threshold test is a coin
  // toss. The sign bit of threshold - 1 - total is set when total reaches it.
  const uint32_t reached = static_cast<uint32_t>(threshold - 1 - total) >> 31;
  const uint32_t smallDot = reached & (largeOrMedium ^ 1) & (small != 0 ? 1 : 0);
  const uint32_t printed = largeOrMedium | smallDot;
  const int32_t error = total - kFullDot * static_cast<int32_t>(printed);
  const bool fullClass = (HighHalf(largeMedium) != 0) | (small > kSmallDotClassLimit);
  if (fullClass || printed == 0) {
    SpreadK1OrK2(errorCell, error, !fullClass, &ink.carry);
  } else {
    ink.carry = SpreadLightInkError(errorCell, error, small, oddCell, ink.carry);
  }
  return largeMediumCode | smallDot * kSmall;
}

}  // namespace pzn::mode10
