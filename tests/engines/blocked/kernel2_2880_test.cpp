// The two-bit kernel for 2880 x 720 in its frame.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engines/blocked/kernel2_fixture.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block_2880.h"
#include "engines/blocked/random.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn::blocked {
namespace {

using testing::TwoBitBandIo;
using testing::TwoBitInstance;

constexpr int32_t kWidth = 64;

// The cells from 0 to 20 of error row `row` that differ from `expected`
// (absent columns expect 0), as "column: value" text.
std::string CellsApartFrom(TwoBitInstance& lut, int row,
                           const std::map<int32_t, int32_t>& expected) {
  std::string apart;
  for (int32_t column = 0; column <= 20; ++column) {
    const auto found = expected.find(column);
    const int32_t want = found == expected.end() ? 0 : found->second;
    const int32_t cell = lut.ErrorCells(row)[column];
    if (cell != want) apart += std::to_string(column) + ": " + std::to_string(cell) + " ";
  }
  return apart;
}

class TwoBitKernel2880Test : public ::testing::Test {
 protected:
  TwoBitKernel2880Test() : lut_(kWidth) { pzn::testing::ResetRandomForThread(); }

  TwoBitInstance lut_;
};

TEST_F(TwoBitKernel2880Test, BlankBlocksOfACallPassErrorOnThroughTwelveBlocks) {
  lut_->lastRow = 4;  // row 5 follows: no upkeep rule clears anything
  for (int32_t column = 0; column < 32; column += 2) lut_.ErrorCells(0)[column] = 400;
  TwoBitBandIo white(32, 0);
  ASSERT_EQ(TwoBitKernel2880(lut_.get(), white.Args(32, 0, 5)), RC_OK);
  // Block b writes the cell before it (an eighth of what it passes on,
  // to which the next block adds a quarter of its own), or nothing once the
  // error is dropped.
  for (int32_t block = 0; block < 16; ++block) {
    const int32_t cell = lut_.ErrorCells(0)[2 * block - 1];
    if (block < 12) {
      EXPECT_GE(cell, 50) << "block " << block;
    } else {
      EXPECT_EQ(cell, 0) << "block " << block;
    }
  }
}

TEST_F(TwoBitKernel2880Test, FlatWhiteBlockTailsByInkAndLevel) {
  // One white block at column 10 receiving 400: ink bytes 5 and 6 take the
  // zero-ink shortcut with quarter shares, except the any-dot level of ink
  // byte 6; the other inks use this kernel's tails.
  lut_->lastRow = 4;
  for (int r = 0; r < kErrorRowCount; ++r) lut_.ErrorCells(r)[10] = 400;
  TwoBitBandIo white(2, 0);
  ASSERT_EQ(TwoBitKernel2880(lut_.get(), white.Args(2, 10, 5)), RC_OK);
  const std::map<int32_t, int32_t> quarters{{9, 100}, {10, 100}};
  const std::map<int32_t, int32_t> largeOrMedium{{7, 100}, {9, 50}, {10, 50}, {14, 100}};
  const std::map<int32_t, int32_t> anyDot{{6, 75}, {8, 75}, {10, 50}, {14, 75}};
  for (int r = 0; r < kErrorRowCount; ++r) {
    const int inkByte = kInkOrder[r / 3].inkByte;
    const int level = r % 3;
    const bool shortcut = (inkByte == 5) || (inkByte == 6 && level != kLevelAny);
    const auto& expected = shortcut ? quarters : (level == kLevelAny ? anyDot : largeOrMedium);
    EXPECT_EQ(CellsApartFrom(lut_, r, expected), "") << "row " << r;
  }
}

TEST_F(TwoBitKernel2880Test, FlatBlocksLeanOnTheStoredValues) {
  lut_.FillGrid(0, [](uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3, int b) {
    return static_cast<uint8_t>(3 * i0 + 5 * i1 + 7 * i2 + 11 * i3 + 13 * b);
  });
  TwoBitBand band{};
  band.grids[0] = lut_.Grid(0);
  band.grids[1] = lut_.Grid(0);
  band.levelSplit = LevelSplit(lut_.get());
  band.avgBits = 7;
  FlatMemory memory{};
  InkValues inks[4];
  BlockPixels block;
  std::memset(block.attribute, kFirstTableAttribute, sizeof block.attribute);
  std::memset(block.pixel, 36, sizeof block.pixel);  // node 6
  ASSERT_TRUE(ConvertBlock(band, block, Quantizer2880::AverageFlat, memory, inks));
  const InkValues first = inks[0];
  std::memset(block.pixel, 44, sizeof block.pixel);  // node 7
  ASSERT_TRUE(ConvertBlock(band, block, Quantizer2880::AverageFlat, memory, inks));
  const uint8_t* node7 = lut_.Grid(0) + DenseNodeOffset(7, 7, 7, 7);
  for (int b : {0, 1, 2, 3, 5, 6}) {
    EXPECT_EQ(inks[0].of[b], (3 * first.of[b] + 4 * node7[b] + 3) >> 2) << "byte " << b;
  }
  EXPECT_EQ(inks[0].of[4], 4 * node7[4]);
}

TEST_F(TwoBitKernel2880Test, LightestSpreadsStayInsideTheMargins) {
  // Node bytes of 1 give every position 16 of the 4080 of a dot (m = 64),
  // the class that spreads furthest (i - 17 to i + 18). Error waiting at the
  // first and the last block fires a dot at both ends of the row.
  lut_.FillGrid(0, [](uint32_t, uint32_t, uint32_t, uint32_t, int) { return uint8_t{1}; });
  lut_->lastRow = 4;
  for (int r = 0; r < kErrorRowCount; ++r) {
    lut_.ErrorCells(r)[0] = 3000;
    lut_.ErrorCells(r)[kWidth - 2] = 3000;
  }
  TwoBitBandIo io(kWidth, 0);
  ASSERT_EQ(TwoBitKernel2880(lut_.get(), io.Args(kWidth, 0, 5)), RC_OK);
  for (int r = 0; r < kErrorRowCount; ++r) {
    const int32_t* cells = lut_.ErrorCells(r);
    for (int32_t column = -kErrorRowMargin; column < -17; ++column) {
      EXPECT_EQ(cells[column], 0) << "row " << r << " column " << column;
    }
    for (int32_t column = kWidth + 17; column < kWidth + kErrorRowMargin; ++column) {
      EXPECT_EQ(cells[column], 0) << "row " << r << " column " << column;
    }
  }
  EXPECT_NE(lut_.ErrorCells(kLevelAny)[-17], 0);
  EXPECT_NE(lut_.ErrorCells(kLevelAny)[kWidth + 16], 0);
}

TEST_F(TwoBitKernel2880Test, RefusesWhatTheFrameRefuses) {
  TwoBitBandIo io(8, 0, 0x5A);
  KernelArgs args = io.Args(8);
  args.rowCount = 1;
  EXPECT_EQ(TwoBitKernel2880(lut_.get(), args), RC_BAD_ROW_COUNT);
  args = io.Args(8, kWidth - 4);
  EXPECT_EQ(TwoBitKernel2880(lut_.get(), args), RC_OUT_OF_RANGE);
  EXPECT_EQ(io.output[0], std::vector<uint8_t>(7 * testing::kPlaneBytes, 0x5A));
}

}  // namespace
}  // namespace pzn::blocked
