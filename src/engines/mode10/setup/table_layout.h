// The layout of the tables the four-ink engine keeps, as the kernels read
// them: sizes, the error rows' lanes and margin, and the table records.
#pragma once

#include <cstdint>

namespace pzn::mode10 {

constexpr int kLevels = 256;
constexpr int kGridNodes = 32;

// The error rows are one block, interleaved: the cells of the four inks at
// one dot lie side by side, so that one dot's cells of every ink are read
// and written together.
constexpr int kErrorLanes = 4;

// Error cells of dot x are at kErrorMargin + x of each error row: in the
// interleaved rows, at kErrorLanes * (kErrorMargin + x) plus the ink's lane.
constexpr int kErrorMargin = 40;

// Each ink's place among a dot's error cells; ink 2 is dithered without
// error and its cells stay 0.
constexpr int kInk0ErrorLane = 0;
constexpr int kInk1ErrorLane = 1;
constexpr int kInk3ErrorLane = 3;

// Amounts out of 255 of each dot size for one ink amount.
struct DotSplit {
  uint16_t small;
  uint16_t medium;
  uint16_t large;
};

// Per ink amount: cell counts of large dots (low half) and of large plus
// medium dots (high half); cells of all three sizes; the small-dot amount
// (low half) and the total amount (high half).
struct CoverageTables {
  uint32_t largeMediumCells[kLevels];
  uint32_t allDotCells[kLevels];
  uint32_t smallTotal[kLevels];
};

inline uint32_t LowHalf(uint32_t v) { return v & 0xFFFFu; }
inline uint32_t HighHalf(uint32_t v) { return v >> 16; }

}  // namespace pzn::mode10
