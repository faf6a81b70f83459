// Block slots of the four-ink engine and the layout of the tables it keeps
// in them.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::mode10 {

constexpr int kLevels = 256;
constexpr int kGridNodes = 32;

// Slot 1 holds the resampled grid of the first table copy, slot 2 that of
// the second.
constexpr int kGridSlot[2] = {1, 2};
// The error rows take slots 3 to 6 but are one block, interleaved: the
// cells of the four inks at one dot lie side by side, so that one dot's
// cells of every ink are read and written together.
constexpr int kErrorRowSlot = 3;
constexpr int kErrorRowCount = 4;
constexpr int kErrorLanes = kErrorRowCount;
constexpr int kMatrixSlot = 24;
constexpr int kCellCountSlot = 25;
constexpr int kCoverageSlot = 26;
constexpr int kThresholdSlot = 27;
constexpr int kNodeWeightSlot = 28;
constexpr int kDotSplitSlot = 29;
constexpr int kInkLevelSlot = 30;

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

inline uint16_t* CellCountTable(const HalftoneInstance& in) {
  return static_cast<uint16_t*>(in.blocks[kCellCountSlot].ptr);
}
inline CoverageTables* Coverage(const HalftoneInstance& in) {
  return static_cast<CoverageTables*>(in.blocks[kCoverageSlot].ptr);
}
inline int16_t* ThresholdTable(const HalftoneInstance& in) {
  return static_cast<int16_t*>(in.blocks[kThresholdSlot].ptr);
}
inline uint8_t* NodeWeightTable(const HalftoneInstance& in) {
  return static_cast<uint8_t*>(in.blocks[kNodeWeightSlot].ptr);
}
inline DotSplit* DotSplits(const HalftoneInstance& in) {
  return static_cast<DotSplit*>(in.blocks[kDotSplitSlot].ptr);
}
inline const uint16_t* MatrixCells(const HalftoneInstance& in) {
  return static_cast<const uint16_t*>(in.blocks[kMatrixSlot].ptr);
}
// The first cell of the interleaved error rows, margin included.
inline int32_t* ErrorCells(const HalftoneInstance& in) {
  return static_cast<int32_t*>(in.blocks[kErrorRowSlot].ptr);
}

}  // namespace pzn::mode10
