// Block slots of the four-ink engine: which slot holds which table, and
// the accessors the setup and the band code read them through.
#pragma once

#include <cstdint>

#include "engines/mode10/setup/table_layout.h"
#include "engines/shared/instance.h"

namespace pzn::mode10 {

struct InkLevelTable;

// Slot 1 holds the resampled grid of the first table copy, slot 2 that of
// the second.
constexpr int kGridSlot[2] = {1, 2};
// The error rows take slots 3 to 6 but are one interleaved block.
constexpr int kErrorRowSlot = 3;
constexpr int kErrorRowCount = kErrorLanes;
constexpr int kMatrixSlot = 24;
constexpr int kCellCountSlot = 25;
constexpr int kCoverageSlot = 26;
constexpr int kThresholdSlot = 27;
constexpr int kNodeWeightSlot = 28;
constexpr int kDotSplitSlot = 29;
constexpr int kInkLevelSlot = 30;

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
inline InkLevelTable* InkLevels(const HalftoneInstance& in) {
  return static_cast<InkLevelTable*>(in.blocks[kInkLevelSlot].ptr);
}
inline const uint16_t* MatrixCells(const HalftoneInstance& in) {
  return static_cast<const uint16_t*>(in.blocks[kMatrixSlot].ptr);
}
// The first cell of the interleaved error rows, margin included.
inline int32_t* ErrorCells(const HalftoneInstance& in) {
  return static_cast<int32_t*>(in.blocks[kErrorRowSlot].ptr);
}

}  // namespace pzn::mode10
