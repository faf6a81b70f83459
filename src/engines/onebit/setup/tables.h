// Block slots of a mode-11 instance.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::onebit {

constexpr int kBlackLevelSlot = 1;
constexpr int kErrorRowSlot = 3;
constexpr int kMatrixSlot = 24;
constexpr int kMatrixCompanionSlot = 25;
constexpr int kRampSlot = 26;
constexpr int kThresholdSlot = 27;
constexpr int kNodeWeightSlot = 28;

// Cells before dot 0 in the error row; the cell of dot x is kMarginCells + x.
constexpr int kMarginCells = 40;

// The typed views of the slots, for the resource steps and the band.

inline int16_t* BlackLevels(const HalftoneInstance* instance) {
  return static_cast<int16_t*>(instance->blocks[kBlackLevelSlot].ptr);
}
inline uint8_t* NodeWeights(const HalftoneInstance* instance) {
  return static_cast<uint8_t*>(instance->blocks[kNodeWeightSlot].ptr);
}
inline int16_t* RampTable(const HalftoneInstance* instance) {
  return static_cast<int16_t*>(instance->blocks[kRampSlot].ptr);
}
inline int16_t* Thresholds(const HalftoneInstance* instance) {
  return static_cast<int16_t*>(instance->blocks[kThresholdSlot].ptr);
}
// The pattern matrix cells, row by row.
inline uint16_t* MatrixCells(const HalftoneInstance* instance) {
  return static_cast<uint16_t*>(instance->blocks[kMatrixSlot].ptr);
}
// The error row from its first margin cell.
inline int32_t* ErrorRowCells(const HalftoneInstance* instance) {
  return static_cast<int32_t*>(instance->blocks[kErrorRowSlot].ptr);
}

}  // namespace pzn::onebit
