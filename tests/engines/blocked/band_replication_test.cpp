// Input pixels that cover eight dots (pixelRepeat 7) are doubled into the
// replication buffers before the kernels see them. The kernels read four
// bytes per pixel whatever the input format, so the doubling must too: a
// band of doubled pixels prints exactly what the same pixels given twice
// each with pixelRepeat 3 print.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "T_pzn73q.h"
#include "engines/blocked/setup/tables.h"
#include "engines/blocked/setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::SourceTable;

constexpr int32_t kDots = 48;
constexpr int32_t kPlaneStride = 16;
constexpr int kRows = 4;

// Ink c follows pixel byte c (c < 4); the other inks stay empty.
SourceTable FollowingTable() {
  SourceTable table;
  for (int node = 0; node < 16; ++node) {
    for (int channel = 0; channel < 4; ++channel) {
      const bool high = (node >> (3 - channel) & 1) != 0;
      table.grid[static_cast<size_t>(node) * 8 + channel] = high ? 255 : 0;
    }
  }
  return table;
}

// Four bytes of pixel p of row r: every byte differs from its neighbours.
uint8_t PixelByte(int row, int pixel, int byte) {
  return static_cast<uint8_t>(17 * row + 53 * pixel + 71 * byte + 20);
}

// The output planes of kRows rows, in pairs, each input row holding exactly
// the pixels it covers (pixelsPerRow of four bytes, each given `copies`
// times in a row), run on a fresh thread so that the random draws start
// afresh.
std::vector<uint8_t> RunRows(int32_t mode, int32_t inputFormat, int32_t pixelRepeat,
                             int pixelsPerRow, int copies) {
  std::vector<uint8_t> page;
  std::thread worker([&] {
    const SourceTable table = FollowingTable();
    HalftoneParams params = BlockParams(mode == 7 ? 2 : 1);
    params.method = mode == 7 ? 4 : 6;
    params.inputFormat = inputFormat;
    params.pixelRepeat = pixelRepeat;
    BlockedInstance ht(params, table.lut);
    ht.Complete();
    ASSERT_EQ(ht.next, -1);
    for (int row = 0; row < kRows; row += 2) {
      std::vector<uint8_t> pixels[2];
      for (int r = 0; r < 2; ++r) {
        for (int p = 0; p < pixelsPerRow; ++p) {
          for (int copy = 0; copy < copies; ++copy) {
            for (int b = 0; b < 4; ++b) pixels[r].push_back(PixelByte(row + r, p, b));
          }
        }
      }
      const uint8_t* inputs[4] = {pixels[0].data(), pixels[1].data(), nullptr, nullptr};
      std::vector<uint8_t> planes[2] = {std::vector<uint8_t>(7 * kPlaneStride, 0),
                                        std::vector<uint8_t>(7 * kPlaneStride, 0)};
      uint8_t* outputs[2] = {planes[0].data(), planes[1].data()};
      ASSERT_EQ(Halftone(ht.instance, inputs, outputs, kPlaneStride, 0, kDots, 0, 2, row, 0, 0),
                RC_OK);
      for (const auto& plane : planes) page.insert(page.end(), plane.begin(), plane.end());
    }
  });
  worker.join();
  return page;
}

TEST(FrameReplication, DoubledPixelsAreFourBytesInEveryInputFormat) {
  for (const int32_t mode : {7, 8}) {
    for (const int32_t inputFormat : {1, 2, 3, 4, 5, 6, 8}) {
      // 48 dots: six input pixels of eight dots, or twelve of four.
      const std::vector<uint8_t> doubled = RunRows(mode, inputFormat, 7, kDots / 8, 1);
      const std::vector<uint8_t> givenTwice = RunRows(mode, inputFormat, 3, kDots / 8, 2);
      EXPECT_EQ(doubled, givenTwice) << "mode " << mode << " inputFormat " << inputFormat;
      // The rows follow their pixels, so a wrong pixel size shows.
      EXPECT_NE(doubled, std::vector<uint8_t>(doubled.size(), 0)) << mode << " " << inputFormat;
    }
  }
}

}  // namespace
}  // namespace pzn::blocked
