// Block slots of a mode-11 instance.
#pragma once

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

}  // namespace pzn::onebit
