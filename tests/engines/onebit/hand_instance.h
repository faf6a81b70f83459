// A mode-11 instance with hand-made tables in test-owned memory, as the
// resource sequence would leave it, for driving the row kernels directly.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engines/onebit/onebit.h"
#include "engines/onebit/setup/tables.h"
#include "engines/shared/instance.h"
#include "halftone/engine.h"
#include "support/halftone_records.h"

namespace pzn::testing {

class HandInstance {
 public:
  // width is the band limit; the matrix is width x height cells of value 0.
  HandInstance(int32_t hRes, int32_t vRes, int32_t width, int32_t matrixWidth = 4,
               int32_t matrixHeight = 1)
      : errorRow(static_cast<size_t>(width) + 2 * onebit::kMarginCells, 0),
        matrix(static_cast<size_t>(matrixWidth) * matrixHeight, 0) {
    std::memset(&instance, 0, sizeof instance);
    instance.mode = kModeOneBit;
    instance.bandLimits = EngineOfMode(kModeOneBit)->bandLimits;
    instance.params = pzn::testing::OneInkParams().Resolution(hRes, vRes).RowWidth(width);
    instance.matrixWidth = matrixWidth;
    instance.matrixHeight = matrixHeight;
    instance.matrixCells = matrixWidth * matrixHeight;
    // Identity tables: level L is node L at full weight, black level L.
    for (int i = 0; i < 256; ++i) {
      nodeWeights[2 * i] = static_cast<uint8_t>(i);
      nodeWeights[2 * i + 1] = 255;
      blackLevels[i] = static_cast<int16_t>(i);
    }
    ramp.fill(255);
    thresholds.fill(128);
    SetLimits(37, 20, 5, 2);
    Attach();
    Mode11CompleteSequence(&instance);
  }
  HandInstance(const HandInstance&) = delete;
  HandInstance& operator=(const HandInstance&) = delete;

  void SetLimits(int32_t t1, int32_t t2, int32_t t3, int32_t t4) {
    instance.spreadLimits[0] = t1;
    instance.spreadLimits[1] = t2;
    instance.spreadLimits[2] = t3;
    instance.spreadLimits[3] = t4;
  }
  void SetMatrixCell(int32_t row, int32_t column, uint16_t value) {
    matrix[static_cast<size_t>(row) * instance.matrixWidth + column] = value;
  }
  void SetNode(uint8_t level, uint8_t node, uint8_t weight) {
    nodeWeights[2 * level] = node;
    nodeWeights[2 * level + 1] = weight;
  }
  // Error cell of dot x.
  int32_t& Cell(int32_t x) { return errorRow[onebit::kMarginCells + x]; }
  void ClearErrors() { std::fill(errorRow.begin(), errorRow.end(), 0); }

  HalftoneInstance instance;
  std::vector<int32_t> errorRow;
  std::vector<uint16_t> matrix;
  std::array<uint8_t, 512> nodeWeights;
  std::array<int16_t, 256> blackLevels;
  std::array<int16_t, 256> ramp;
  std::array<int16_t, 256> thresholds;

 private:
  void View(int slot, void* ptr) { instance.blocks[slot] = MemBlock{0, ptr, 0}; }
  void Attach() {
    View(onebit::kBlackLevelSlot, blackLevels.data());
    View(onebit::kErrorRowSlot, errorRow.data());
    View(onebit::kMatrixSlot, matrix.data());
    View(onebit::kRampSlot, ramp.data());
    View(onebit::kThresholdSlot, thresholds.data());
    View(onebit::kNodeWeightSlot, nodeWeights.data());
  }
};

}  // namespace pzn::testing
