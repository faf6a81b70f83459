// A mode-7 instance built by hand for the two-bit kernel tests: error rows,
// two resampled tables, the node split of the 32-node grid, the threshold
// curve of equal resolutions and a dot mix, without the resource sequence.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/tables.h"
#include "support/halftone_records.h"

namespace pzn::blocked::testing {

// At two bits per dot, 64 bytes hold 256 dots, so bit offset plus count of a band must stay within
// 256.
constexpr int32_t kPlaneBytes = 64;

class TwoBitInstance {
 public:
  explicit TwoBitInstance(int32_t width) : instance_(new HalftoneInstance{}) {
    HalftoneInstance& h = *instance_;
    h.params = pzn::testing::ParamsBuilder().OutputBits(2).RowWidth(width).Resolution(720, 720);
    h.mode = kModeTwoBitBlocks;
    h.lutCount = 2;
    for (int r = 0; r < kErrorRowCount; ++r) {
      // Error is spread to cells before column 0 and past the last column, so a row has the margin
      // on both sides. The slot gets the start of the buffer, not column 0.
      errorRows_[r].assign(width + 2 * kErrorRowMargin, 0);
      h.blocks[kErrorRowFirstSlot + r].ptr = errorRows_[r].data();
    }
    for (int t = 0; t < 2; ++t) {
      grids_[t].assign(kDenseNodeCount * kDenseNodeBytes, 0);
      h.luts[t].gridData = grids_[t].data();
    }
    BuildLevelSplit();
    BuildThresholds();
    // Only the large amount is filled, so all three levels see the same ink. Full ink gives 2 x
    // (255 + 255) = 1020, entry 510 and 8 x 510 = 4080, one full dot.
    for (int j = 0; j < 512; ++j) dotMix_[j] = DotMixEntry{0, 0, static_cast<int16_t>(8 * j), 0};
    // These slots point into arrays inside this object, so it must stay at one address while the
    // instance is in use.
    h.blocks[kLevelSplitSlot].ptr = levelSplit_;
    h.blocks[kBlockThresholdSlot].ptr = thresholds_;
    h.blocks[kDotMixSlot].ptr = dotMix_;
  }

  HalftoneInstance* get() { return instance_.get(); }
  HalftoneInstance* operator->() { return instance_.get(); }

  // Sets byte b of every node of table t to bytes(i0, i1, i2, i3, b).
  template <class NodeBytes>
  void FillGrid(int table, NodeBytes bytes) {
    uint8_t* node = grids_[table].data();
    for (uint32_t i0 = 0; i0 < 32; ++i0)
      for (uint32_t i1 = 0; i1 < 32; ++i1)
        for (uint32_t i2 = 0; i2 < 32; ++i2)
          for (uint32_t i3 = 0; i3 < 32; ++i3)
            for (int b = 0; b < kDenseNodeBytes; ++b) *node++ = bytes(i0, i1, i2, i3, b);
  }

  void SetDotMix(int index, DotMixEntry entry) { dotMix_[index] = entry; }
  void SetAllDotMix(DotMixEntry entry) {
    for (DotMixEntry& e : dotMix_) e = entry;
  }
  int32_t* ErrorCells(int row) { return errorRows_[row].data() + kErrorRowMargin; }
  // Resets the row position as well, so the next band starts as on a new instance. Tables, dot mix
  // and the thread's random state keep their values.
  void ClearErrors() {
    for (auto& row : errorRows_) row.assign(row.size(), 0);
    instance_->lastRow = 0;
    instance_->lastEnd = 0;
  }
  const uint8_t* Grid(int table) const { return grids_[table].data(); }

 private:
  // Gives each byte value the grid node at or below it and that node's share of 255. Between nodes
  // at 8 and 16, value 10 would get (16 - 10) * 255 / 8 = 191. This relies on kGrid32 starting at
  // 0, so that k is at least 1 in the else branch, and ending at 255, so that k stays inside the
  // grid.
  void BuildLevelSplit() {
    int k = 0;
    for (int v = 0; v < 256; ++v) {
      if (kGrid32[k] == v) {
        levelSplit_[v] = LevelSplitEntry{static_cast<uint8_t>(k), 255};
        ++k;
      } else {
        const int upper = kGrid32[k];
        const int lower = kGrid32[k - 1];
        levelSplit_[v] = LevelSplitEntry{static_cast<uint8_t>(k - 1),
                                         static_cast<uint8_t>((upper - v) * 255 / (upper - lower))};
      }
    }
  }

  // Interpolates linearly between 17 points, scales by four and rounds halves up. Index 63 lies
  // between 55 and 70: 1140 + 60 * 8 / 15 = 1172.
  void BuildThresholds() {
    static const int x[] = {0,  12,  13,  20,  21,  36,  37,  45, 55,
                            70, 102, 125, 145, 160, 180, 200, 255};
    static const int y[] = {105, 297, 177, 220, 223, 265, 274, 298, 285,
                            300, 344, 389, 420, 463, 550, 550, 650};
    for (int k = 0; k + 1 < 17; ++k) {
      for (int i = x[k]; i <= x[k + 1]; ++i) {
        const double value =
            4.0 * y[k] + (4.0 * y[k + 1] - 4.0 * y[k]) * (i - x[k]) / (x[k + 1] - x[k]);
        thresholds_[i] = static_cast<int16_t>(std::floor(value + 0.5));
      }
    }
  }

  std::unique_ptr<HalftoneInstance> instance_;
  std::vector<int32_t> errorRows_[kErrorRowCount];
  std::vector<uint8_t> grids_[2];
  LevelSplitEntry levelSplit_[256];
  int16_t thresholds_[256];
  DotMixEntry dotMix_[512];
};

// Input and output rows of one band, with the kernel arguments.
struct TwoBitBandIo {
  TwoBitBandIo(int32_t dots, uint8_t pixelLevel, uint8_t outputFill = 0) {
    for (int r = 0; r < 2; ++r) {
      pixels[r].assign(4 * dots, pixelLevel);
      attributes[r].assign(dots, 0x55);
      output[r].assign(7 * kPlaneBytes, outputFill);
    }
  }

  // The arguments point into this object's vectors, which have to outlive the kernel call.
  KernelArgs Args(int32_t count, int32_t start = 0, int32_t rowNumber = 0, int32_t bitOffset = 0) {
    return KernelArgs{
        {pixels[0].data(), pixels[1].data(), attributes[0].data(), attributes[1].data()},
        {output[0].data(), output[1].data()},
        kPlaneBytes,
        bitOffset,
        count,
        start,
        2,
        rowNumber,
        0,
        0};
  }

  // Code of dot d in plane p of row r.
  int Code(int r, int p, int d) const {
    // Dot 0 sits in the top two bits of its byte. Dot 5 is in byte 1 and is shifted down by 4.
    const uint8_t byte = output[r][p * kPlaneBytes + d / 4];
    return (byte >> (6 - 2 * (d % 4))) & 3;
  }

  std::vector<uint8_t> pixels[2];
  std::vector<uint8_t> attributes[2];
  std::vector<uint8_t> output[2];
};

}  // namespace pzn::blocked::testing
