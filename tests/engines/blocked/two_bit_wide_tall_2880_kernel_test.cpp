// The two-bit kernels of the doubled resolutions and of 2880 x 720 in their
// frame: one table of what sets each apart, the same checks for all three.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "engines/blocked/band.h"
#include "engines/blocked/block/random.h"
#include "engines/blocked/kernels.h"
#include "engines/blocked/two_bit/frame.h"
#include "engines/blocked/two_bit/quantizer_2880.h"
#include "engines/blocked/two_bit/tall_quantizer.h"
#include "engines/blocked/two_bit/wide_quantizer.h"
#include "engines/blocked/two_bit_fixture.h"

namespace pzn::blocked {
namespace {

using testing::TwoBitBandIo;
using testing::TwoBitInstance;

constexpr int32_t kWidth = 64;

using Cells = std::map<int32_t, int32_t>;

struct KernelCase {
  const char* name;
  BlockKernel kernel;
  FlatAverage average;
  int32_t blocksCarryingError;  // blank blocks of a call that pass error on
  int32_t carriedAtLeast;       // the least each of them writes
  Cells whiteTailLargeOrMedium;
  Cells whiteTailAnyDot;
  int32_t avgBits;
  int32_t (*expectedAverage)(int32_t stored, int32_t fresh);
};

const KernelCase kKernelCases[] = {
    {"Tall",
     TwoBitKernelTall,
     TallQuantizer::AverageFlat,
     4,
     50,
     {{9, 50}, {10, 150}},
     {{9, 100}, {10, 200}},
     1,
     // as at equal resolutions
     [](int32_t stored, int32_t fresh) { return (1 + fresh + stored) >> 1; }},
    {"Wide",
     TwoBitKernelWide,
     WideQuantizer::AverageFlat,
     7,
     150,
     {{9, 150}, {10, 50}},
     {{9, 150}, {10, 50}},
     7,
     // leaning on the stored value
     [](int32_t stored, int32_t fresh) { return (3 * stored + fresh + 3) >> 2; }},
    {"At2880x720",
     TwoBitKernel2880,
     Quantizer2880::AverageFlat,
     12,
     50,
     {{7, 100}, {9, 50}, {10, 50}, {14, 100}},
     {{6, 75}, {8, 75}, {10, 50}, {14, 75}},
     7,
     [](int32_t stored, int32_t fresh) { return (3 * stored + fresh + 3) >> 2; }},
};

// How far the lightest dot class spreads its error around block column i,
// for the kernels whose spreads reach into the error-row margins.
struct SpreadCase {
  const char* name;
  BlockKernel kernel;
  int32_t before;  // down to i - before
  int32_t after;   // up to i + after
};

const SpreadCase kSpreadCases[] = {
    {"Wide", TwoBitKernelWide, 11, 16},
    {"At2880x720", TwoBitKernel2880, 17, 18},
};

// The cells from 0 to 20 of error row `row` that differ from `expected`
// (absent columns expect 0), as "column: value" text.
std::string CellsApartFrom(TwoBitInstance& lut, int row, const Cells& expected) {
  std::string apart;
  for (int32_t column = 0; column <= 20; ++column) {
    const auto found = expected.find(column);
    const int32_t want = found == expected.end() ? 0 : found->second;
    const int32_t cell = lut.ErrorCells(row)[column];
    if (cell != want) apart += std::to_string(column) + ": " + std::to_string(cell) + " ";
  }
  return apart;
}

class TwoBitKernelByResolutionTest : public ::testing::TestWithParam<KernelCase> {
 protected:
  TwoBitKernelByResolutionTest() : lut_(kWidth) { pzn::testing::ResetRandomForThread(); }

  TwoBitInstance lut_;
};

TEST_P(TwoBitKernelByResolutionTest, BlankBlocksOfACallPassErrorOnForAFixedRun) {
  const KernelCase& c = GetParam();
  lut_->lastRow = 4;  // row 5 follows: no upkeep rule clears anything
  for (int32_t column = 0; column < 32; column += 2) lut_.ErrorCells(0)[column] = 400;
  TwoBitBandIo white(32, 0);
  ASSERT_EQ(RunKernel(lut_.get(), c.kernel, white.Args(32, 0, 5)), RC_OK);
  // Block b writes the cell before it (its share of what it passes on), or
  // nothing once the error is dropped.
  for (int32_t block = 0; block < 16; ++block) {
    const int32_t cell = lut_.ErrorCells(0)[2 * block - 1];
    if (block < c.blocksCarryingError) {
      EXPECT_GE(cell, c.carriedAtLeast) << "block " << block;
    } else {
      EXPECT_EQ(cell, 0) << "block " << block;
    }
  }
}

TEST_P(TwoBitKernelByResolutionTest, FlatWhiteBlockTailsByInkAndLevel) {
  // One white block at column 10 receiving 400: ink bytes 5 and 6 take the
  // zero-ink shortcut with quarter shares, except the any-dot level of ink
  // byte 6; the other inks use this kernel's tails.
  const KernelCase& c = GetParam();
  lut_->lastRow = 4;
  for (int r = 0; r < kErrorRowCount; ++r) lut_.ErrorCells(r)[10] = 400;
  TwoBitBandIo white(2, 0);
  ASSERT_EQ(RunKernel(lut_.get(), c.kernel, white.Args(2, 10, 5)), RC_OK);
  const Cells quarters{{9, 100}, {10, 100}};
  for (int r = 0; r < kErrorRowCount; ++r) {
    const int inkByte = kInkOrder[r / 3].inkByte;
    const int level = r % 3;
    const bool shortcut = (inkByte == 5) || (inkByte == 6 && level != kLevelAny);
    const Cells& expected =
        shortcut ? quarters : (level == kLevelAny ? c.whiteTailAnyDot : c.whiteTailLargeOrMedium);
    EXPECT_EQ(CellsApartFrom(lut_, r, expected), "") << "row " << r;
  }
}

TEST_P(TwoBitKernelByResolutionTest, FlatBlocksAverageWithTheStoredValues) {
  const KernelCase& c = GetParam();
  lut_.FillGrid(0, [](uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3, int b) {
    return static_cast<uint8_t>(3 * i0 + 5 * i1 + 7 * i2 + 11 * i3 + 13 * b);
  });
  TwoBitBand band{};
  band.grids[0] = lut_.Grid(0);
  band.grids[1] = lut_.Grid(0);
  band.levelSplit = LevelSplit(lut_.get());
  band.avgBits = c.avgBits;
  FlatMemory memory{};
  InkValues inks[4];
  BlockPixels block;
  std::memset(block.attribute, kFirstTableAttribute, sizeof block.attribute);
  std::memset(block.pixel, 36, sizeof block.pixel);  // node 6
  ASSERT_TRUE(ConvertBlock(band, block, c.average, memory, inks));
  const InkValues first = inks[0];
  std::memset(block.pixel, 44, sizeof block.pixel);  // node 7
  ASSERT_TRUE(ConvertBlock(band, block, c.average, memory, inks));
  const uint8_t* node7 = lut_.Grid(0) + DenseNodeOffset(7, 7, 7, 7);
  for (int b : {0, 1, 2, 3, 5, 6}) {
    EXPECT_EQ(inks[0].of[b], c.expectedAverage(first.of[b], 4 * node7[b])) << "byte " << b;
  }
  EXPECT_EQ(inks[0].of[4], 4 * node7[4]);
}

TEST_P(TwoBitKernelByResolutionTest, RefusesWhatTheFrameRefuses) {
  const KernelCase& c = GetParam();
  TwoBitBandIo io(8, 0, 0x5A);
  KernelArgs args = io.Args(8);
  args.rowCount = 1;
  EXPECT_EQ(RunKernel(lut_.get(), c.kernel, args), RC_BAD_ROW_COUNT);
  args = io.Args(8, kWidth - 4);
  EXPECT_EQ(RunKernel(lut_.get(), c.kernel, args), RC_OUT_OF_RANGE);
  EXPECT_EQ(io.output[0], std::vector<uint8_t>(7 * testing::kPlaneBytes, 0x5A));
}

INSTANTIATE_TEST_SUITE_P(Kernels, TwoBitKernelByResolutionTest, ::testing::ValuesIn(kKernelCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TwoBitKernelSpreadTest : public ::testing::TestWithParam<SpreadCase> {
 protected:
  TwoBitKernelSpreadTest() : lut_(kWidth) { pzn::testing::ResetRandomForThread(); }

  TwoBitInstance lut_;
};

TEST_P(TwoBitKernelSpreadTest, LightestSpreadsStayInsideTheMargins) {
  // Node bytes of 1 give every position 16 of the 4080 of a dot (m = 64),
  // the class that spreads furthest. Error waiting at the first and the last
  // block fires a dot at both ends of the row.
  const SpreadCase& reach = GetParam();
  lut_.FillGrid(0, [](uint32_t, uint32_t, uint32_t, uint32_t, int) { return uint8_t{1}; });
  lut_->lastRow = 4;
  for (int r = 0; r < kErrorRowCount; ++r) {
    lut_.ErrorCells(r)[0] = 3000;
    lut_.ErrorCells(r)[kWidth - 2] = 3000;
  }
  TwoBitBandIo io(kWidth, 0);
  ASSERT_EQ(RunKernel(lut_.get(), reach.kernel, io.Args(kWidth, 0, 5)), RC_OK);
  const int32_t lastBlock = kWidth - 2;
  for (int r = 0; r < kErrorRowCount; ++r) {
    const int32_t* cells = lut_.ErrorCells(r);
    for (int32_t column = -kErrorRowMargin; column < -reach.before; ++column) {
      EXPECT_EQ(cells[column], 0) << "row " << r << " column " << column;
    }
    for (int32_t column = lastBlock + reach.after + 1; column < kWidth + kErrorRowMargin;
         ++column) {
      EXPECT_EQ(cells[column], 0) << "row " << r << " column " << column;
    }
  }
  EXPECT_NE(lut_.ErrorCells(kLevelAny)[-reach.before], 0);
  EXPECT_NE(lut_.ErrorCells(kLevelAny)[lastBlock + reach.after], 0);
}

INSTANTIATE_TEST_SUITE_P(Kernels, TwoBitKernelSpreadTest, ::testing::ValuesIn(kSpreadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pzn::blocked
