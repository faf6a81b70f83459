// A mode-8 instance built by hand around the one-bit kernel: resampled
// tables, level split, thresholds and error rows, without the resource
// steps.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engines/blocked/band.h"
#include "engines/blocked/block/random.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/tables.h"
#include "engines/shared/shared_records.h"
#include "support/halftone_records.h"

namespace pzn::blocked {

// Two resampled tables, shared by all tests (8 MB each).
inline std::vector<uint8_t>& DenseTable(int table) {
  static std::vector<uint8_t> tables[2] = {std::vector<uint8_t>(kDenseNodeCount * kDenseNodeBytes),
                                           std::vector<uint8_t>(kDenseNodeCount * kDenseNodeBytes)};
  return tables[table];
}

// Every node of the table holds `inkBytes`.
inline void FillUniform(int table, const std::array<uint8_t, 8>& inkBytes) {
  uint8_t* p = DenseTable(table).data();
  for (uint32_t node = 0; node < kDenseNodeCount; ++node) {
    std::memcpy(p + node * kDenseNodeBytes, inkBytes.data(), kDenseNodeBytes);
  }
}

inline void FillUniform(int table, uint8_t level) {
  std::array<uint8_t, 8> bytes;
  bytes.fill(level);
  FillUniform(table, bytes);
}

class OneBitKernelFixture : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 96;  // band limit
  static constexpr int32_t kRowCells = kWidth + 80;
  static constexpr int32_t kPlaneStride = 16;

  OneBitKernelFixture()
      : instance(std::make_unique<HalftoneInstance>()), errorCells(8 * kRowCells) {
    instance->params =
        pzn::testing::ParamsBuilder().OutputBits(1).RowWidth(kWidth).Resolution(720, 720);
    instance->mode = kModeOneBitBlocks;
    instance->lutCount = 2;
    instance->luts[0].gridData = DenseTable(0).data();
    instance->luts[1].gridData = DenseTable(1).data();
    // Seven rows for the inks and an eighth that mode 8 never touches.
    for (int row = 0; row < 8; ++row) {
      instance->blocks[kErrorRowFirstSlot + row].ptr = errorCells.data() + row * kRowCells;
    }
    thresholds.fill(2000);
    instance->blocks[kBlockThresholdSlot].ptr = thresholds.data();
    BuildNodeWeights(split.data(), kGrid32);
    instance->blocks[kLevelSplitSlot].ptr = split.data();
    // The band before was on row 4: a band on row 5 clears nothing.
    instance->lastRow = 4;
    for (auto& row : pixels) row.assign(4 * kWidth, 0);
    for (auto& row : output) row.assign(7 * kPlaneStride, 0x5A);
    testing::ResetRandomForThread();
  }

  KernelArgs Args(int32_t start, int32_t count, int32_t bitOffset = 0, int32_t rowNumber = 5) {
    return KernelArgs{{pixels[0].data(), pixels[1].data(), nullptr, nullptr},
                      {output[0].data(), output[1].data()},
                      kPlaneStride,
                      bitOffset,
                      count,
                      start,
                      2,
                      rowNumber,
                      0,
                      0};
  }

  int32_t& E(int plane, int32_t x) { return errorCells[plane * kRowCells + 40 + x]; }
  uint8_t Out(int row, int plane, int byte) const {
    return output[row][plane * kPlaneStride + byte];
  }

  std::unique_ptr<HalftoneInstance> instance;
  std::vector<int32_t> errorCells;
  std::array<int16_t, 256> thresholds{};
  std::array<uint8_t, 512> split{};
  std::vector<uint8_t> pixels[2];
  std::vector<uint8_t> output[2];
};

}  // namespace pzn::blocked
