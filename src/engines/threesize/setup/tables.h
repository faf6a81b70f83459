// Where this engine keeps its tables among the instance's block slots.
#pragma once

#include "engines/shared/instance.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/setup/dot_shares.h"

namespace pzn::threesize {

inline constexpr int kJitterSlot = 1;
inline constexpr int kFirstErrorRowSlot = 3;  // large, medium, small rows in 3, 4, 5
inline constexpr int kErrorRowCount = 3;
inline constexpr int kMatrixSlot = 24;
inline constexpr int kMatrixCompanionSlot = 25;
inline constexpr int kTableGroupSlot = 26;  // ramp table
inline constexpr int kThresholdSlot = 27;
inline constexpr int kDotSharesSlot = 29;
inline constexpr int kReplicationSlot = 30;

// The typed views of the slots, for the resource steps and the band.

// 256 thresholds, one per level.
inline int16_t* Thresholds(const HalftoneInstance* instance) {
  return static_cast<int16_t*>(instance->blocks[kThresholdSlot].ptr);
}

// 256 ramp entries, one per level.
inline int16_t* RampTable(const HalftoneInstance* instance) {
  return static_cast<int16_t*>(instance->blocks[kTableGroupSlot].ptr);
}

// 256 dot shares, one per level.
inline DotShare* DotShares(const HalftoneInstance* instance) {
  return static_cast<DotShare*>(instance->blocks[kDotSharesSlot].ptr);
}

// Entry 0: the span, then the curve.
inline int16_t* JitterCurve(const HalftoneInstance* instance) {
  return static_cast<int16_t*>(instance->blocks[kJitterSlot].ptr);
}

// The pattern matrix cells, row by row.
inline uint16_t* MatrixCells(const HalftoneInstance* instance) {
  return static_cast<uint16_t*>(instance->blocks[kMatrixSlot].ptr);
}

// Error row `plane` (0 large, 1 medium, 2 small) as the cell of dot 0.
inline int32_t* ErrorRow(const HalftoneInstance* instance, int plane) {
  return static_cast<int32_t*>(instance->blocks[kFirstErrorRowSlot + plane].ptr) + kErrorRowMargin;
}

// The replicated input row, when pixels are replicated.
inline uint8_t* ReplicationRow(const HalftoneInstance* instance) {
  return static_cast<uint8_t*>(instance->blocks[kReplicationSlot].ptr);
}

}  // namespace pzn::threesize
