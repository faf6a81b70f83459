/*
 * Runs the band routine on small hand-built tables and compares output bytes, error cells and the
 * recorded position with values worked out by hand. A test builds an instance, adjusts its tables,
 * wraps input and output rows in a Band and passes the resulting arguments to ThreeSizeBand. The
 * instance keeps error cells, last row and last end between calls, so some tests check what one
 * band leaves to the next. Codes take two bits, first dot in the highest bits: 0 none, 1 small, 2
 * medium, 3 large. The last test checks how a resolution pair selects the row kernel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "T_pzn73q.h"
#include "band_fixture.h"
#include "engines/threesize/kernel_choice.h"
#include "engines/threesize/kernels/extra_wide_kernel.h"
#include "engines/threesize/kernels/low_res_wide_kernel.h"
#include "engines/threesize/kernels/row_loop.h"
#include "engines/threesize/kernels/square_kernel.h"
#include "engines/threesize/kernels/tall_kernel.h"
#include "engines/threesize/kernels/wide_kernel.h"
#include "engines/threesize/threesize.h"

namespace pzn::threesize {
namespace {

using testing::HandBuiltInstance;

// 255 exceeds the flat threshold of 128 and the printed dot leaves an error of 255 - 255 = 0, so
// each inked dot is large and disturbs no neighbour.
constexpr DotShare kAlwaysLarge{0, 0, 255};

// The pointer vectors refer to this object's own buffers, so a copy of a Band would still point
// into the source.
struct Band {
  std::vector<std::vector<uint8_t>> inputs;
  std::vector<std::vector<uint8_t>> outputs;
  std::vector<const uint8_t*> inputRows;
  std::vector<uint8_t*> outputRows;

  // Outputs start as 0xAA, so an untouched byte can be told from one that was written as 0.
  Band(int rows, std::vector<uint8_t> input, size_t outputBytes = 8)
      : inputs(rows, input), outputs(rows, std::vector<uint8_t>(outputBytes, 0xAA)) {
    for (int r = 0; r < rows; ++r) {
      inputRows.push_back(inputs[r].data());
      outputRows.push_back(outputs[r].data());
    }
  }
  // BandArgs takes count before start, the reverse of the parameters here. bitOffset counts
  // two-bit codes: 2 begins at the fifth bit of the first byte. Negative or too large values pass
  // through unchecked, as the refusal tests need.
  BandArgs Args(int32_t start, int32_t count, int32_t rowNumber, int32_t bitOffset = 0) const {
    return BandArgs{inputRows.data(),
                    outputRows.data(),
                    0,
                    bitOffset,
                    count,
                    start,
                    static_cast<int32_t>(inputRows.size()),
                    rowNumber,
                    0,
                    0};
  }
};

TEST(ThreeSizeBand, PacksCodesFromTheBitOffset) {
  HandBuiltInstance h(720, 720, 32);
  h.SetAllShares(kAlwaysLarge);
  Band band(1, std::vector<uint8_t>(8, 200));
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 3, 0, 2)), RC_OK);
  // Dots at positions 2 and 3, then the third at the top of the next byte.
  EXPECT_EQ(band.outputs[0][0], 0x0F);
  EXPECT_EQ(band.outputs[0][1], 0xC0);
  EXPECT_EQ(band.outputs[0][2], 0xAA);
}

TEST(ThreeSizeBand, EmptyBandWritesOnlyAPartialByte) {
  HandBuiltInstance h(720, 720, 32);
  Band band(1, std::vector<uint8_t>(8, 200));
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 0, 0, 0)), RC_OK);
  EXPECT_EQ(band.outputs[0][0], 0xAA);
  // An offset of 1 means a byte is already begun, and it is written out with zero codes even
  // though no dot follows.
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 0, 0, 1)), RC_OK);
  EXPECT_EQ(band.outputs[0][0], 0x00);
  EXPECT_EQ(band.outputs[0][1], 0xAA);
}

TEST(ThreeSizeBand, ZeroInputDropsTheErrorThatReachedIt) {
  HandBuiltInstance h(720, 720, 32);
  h.shares()[70] = DotShare{50, 60, 70};
  // Dot 4 at level 70 spreads (no dot), dot 5 has no ink.
  std::vector<uint8_t> input(8, 0);
  input[0] = 70;
  Band band(1, input);
  // Input is indexed from the band's first dot, so dot 4 reads byte 0. Its large error of 70
  // spreads as 8 x 70 = 560 on cells 4 and 5, and as 4 x 70 = 280 on cell 6 and the carry.
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(4, 2, 0)), RC_OK);
  EXPECT_EQ(band.outputs[0][0], 0x00);
  // Large plane: dot 4 put 560 on cell 5 and left carry 280; dot 5 drops
  // the 560 and takes the carry; cell 6 keeps its 280.
  EXPECT_EQ(h.Cell(kLargePlane, 4), 560);
  EXPECT_EQ(h.Cell(kLargePlane, 5), 280);
  EXPECT_EQ(h.Cell(kLargePlane, 6), 280);
  // 60 x 4 = 240 is the medium carry that cell 5 takes over. The small no-dot pattern leaves no
  // carry, so its cell 5 becomes 0 while cell 6 keeps 50 x 4 = 200.
  EXPECT_EQ(h.Cell(kMediumPlane, 5), 240);
  EXPECT_EQ(h.Cell(kSmallPlane, 5), 0);
  EXPECT_EQ(h.Cell(kSmallPlane, 6), 200);
}

TEST(ThreeSizeBand, PixelRepeatOneReadsEachByteTwice) {
  HandBuiltInstance h(720, 720, 32);
  h.SetAllShares(kAlwaysLarge);
  h.get()->params.pixelRepeat = 1;
  Band band(1, {255, 0, 255, 255});
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 6, 0)), RC_OK);
  // Dots 0-1 from byte 0, 2-3 from byte 1 (no ink), 4-5 from byte 2.
  EXPECT_EQ(band.outputs[0][0], 0xF0);
  EXPECT_EQ(band.outputs[0][1], 0xF0);
}

TEST(ThreeSizeBand, TallKernelReadsBytePairs) {
  HandBuiltInstance h(360, 720, 32);
  h.get()->params.pixelRepeat = -1;
  // Every input maps to level index 0, whose shares place no dot.
  std::vector<int16_t> jitter(257, 0);
  jitter[0] = 1;
  h.SetJitter(jitter);
  Band band(1, {100, 155, 100, 154, 0, 0, 255, 0});
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 4, 0)), RC_OK);
  // (100, 155) and (255, 0) are complementary at level index 0: small
  // dots. (100, 154) is not, and (0, 0) has no ink.
  EXPECT_EQ(band.outputs[0][0], 0x41);
}

TEST(ThreeSizeBand, OnlyTheTallKernelReadsBytePairs) {
  HandBuiltInstance h(720, 720, 32);
  h.SetAllShares(kAlwaysLarge);
  h.get()->params.pixelRepeat = -1;
  Band band(1, {255, 0, 255, 0});
  // One byte per dot gives 11 00 11 00; read as pairs, the four bytes would serve just two dots.
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 4, 0)), RC_OK);
  EXPECT_EQ(band.outputs[0][0], 0xCC);
}

TEST(ThreeSizeBand, ReplicatedRowsReadThePartialLastPixel) {
  HandBuiltInstance h(720, 720, 32);
  h.SetAllShares(kAlwaysLarge);
  h.SetReplication(0, 3);  // caller's pixelRepeat 2
  // 7 dots: two whole pixels (6 dots), then one dot of the third pixel,
  // which prints as it would without replication; a blank third pixel
  // prints nothing there.
  Band inked(1, {255, 255, 255});
  ASSERT_EQ(ThreeSizeBand(h.get(), inked.Args(0, 7, 0)), RC_OK);
  EXPECT_EQ(inked.outputs[0][0], 0xFF);
  EXPECT_EQ(inked.outputs[0][1], 0xFC);
  Band blank(1, {255, 255, 0});
  ASSERT_EQ(ThreeSizeBand(h.get(), blank.Args(0, 7, 2)), RC_OK);
  EXPECT_EQ(blank.outputs[0][1], 0xF0);
}

TEST(ThreeSizeBand, LongRowsKeepEachDotsInputInPlace) {
  // Rows of more than two runs of looked-up dots, blanks scattered around
  // the runs' ends: every inked dot is large, every blank one empty,
  // wherever it lies, and the codes run on from the bit offset through the
  // runs' ends without a gap.
  constexpr int32_t kRun = kTermsRun;
  constexpr int32_t kDots = 2 * kRun + 44;
  struct Case {
    int32_t pixelRepeat;
    int32_t start;
    int32_t bitOffset;
    std::vector<int32_t> blankBytes;
  };
  // In the second case the band starts at 3, so dot kRun - 3 lies in column kRun; blanks around
  // both dots cover run ends counted from either origin. With pixelRepeat 1, byte b feeds dots 2b
  // and 2b + 1, so byte kRun begins at dot 2 x kRun.
  const Case cases[] = {
      {0, 0, 0, {0, kRun - 2, kRun - 1, kRun, kRun + 1, 2 * kRun - 1, 2 * kRun, kDots - 1}},
      {0, 3, 1, {1, kRun - 4, kRun - 3, kRun, 2 * kRun - 3, 2 * kRun - 2, 2 * kRun + 1, kDots - 1}},
      {0, 0, 3, {0, 1, kRun - 1, kRun, 2 * kRun - 1, kDots - 2}},
      {1, 0, 2, {kRun / 2 - 1, kRun / 2, kRun / 2 + 1, kRun - 1, kRun, kDots / 2 - 1}},
  };
  for (const Case& c : cases) {
    // The spare columns let the band that starts at 3 end inside the row; otherwise it would be
    // refused.
    HandBuiltInstance h(720, 720, kDots + 8);
    h.SetAllShares(kAlwaysLarge);
    h.get()->params.pixelRepeat = c.pixelRepeat;
    std::vector<uint8_t> input(kDots, 200);
    for (const int32_t blank : c.blankBytes) input[blank] = 0;
    Band band(1, input, kDots / 4 + 2);
    ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(c.start, kDots, 0, c.bitOffset)), RC_OK);
    const std::vector<uint8_t>& output = band.outputs[0];
    // The bits before the offset and after the last dot are 0.
    EXPECT_EQ(output[0] >> (8 - 2 * c.bitOffset), 0) << "offset " << c.bitOffset;
    const int32_t end = c.bitOffset + kDots;
    // The last factor is all ones when the end falls inside a byte and 0 when it falls on a byte's
    // edge, where output[end / 4] is already the untouched byte. For end % 4 = 1 the mask is 0x3F,
    // the three positions after the last code.
    EXPECT_EQ(output[end / 4] & (0xFF >> (2 * (end % 4))) & -(end % 4 != 0), 0);
    EXPECT_EQ(output[(end + 3) / 4], 0xAA) << "the byte after the last is untouched";
    for (int32_t dot = 0; dot < kDots; ++dot) {
      const int32_t byte = c.pixelRepeat == 1 ? dot / 2 : dot;
      const int32_t bit = c.bitOffset + dot;
      // The shift binds tighter than the mask: position 0 is shifted by 6, position 3 by 0.
      const int code = output[bit / 4] >> (6 - 2 * (bit % 4)) & 3;
      EXPECT_EQ(code, input[byte] == 0 ? 0 : 3)
          << "dot " << dot << ", start " << c.start << ", offset " << c.bitOffset;
    }
  }
}

TEST(ThreeSizeBand, MatrixOffsetFollowsTheDotColumn) {
  HandBuiltInstance h(720, 720, 32);
  // Row 1 of a 4 x 2 matrix: columns alternate between offsets -24 and +24.
  h.SetMatrix(4, 2, {0, 0, 0, 0, 250, 6, 250, 6});
  h.shares()[130] = DotShare{0, 130, 0};
  Band band(1, std::vector<uint8_t>(4, 130));
  // Medium test: threshold 128 + offset < 130 only where the offset is -24.
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 4, 5)), RC_OK);
  // Row number 5 selects matrix row 5 mod 2 = 1. Offset -24 lowers the threshold to 104 and +24
  // raises it to 152, giving 10 00 10 00.
  EXPECT_EQ(band.outputs[0][0], 0x88);
}

TEST(ThreeSizeBand, MatrixWidthThatIsNoPowerOfTwoIsMasked) {
  // Width 3 masks columns with 2: dot 1 reads column 0 and dot 3 column 2;
  // column 1 is never reached.
  struct Case {
    int32_t dot;
    uint8_t code;
  };
  // A new instance and a one-dot band per column keep error from one case out of the next. The
  // masked columns are 0, 0, 2, 2 and 0, and column 0 holds the cell that lets a medium dot
  // through.
  for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 0}, Case{3, 0}, Case{4, 2}}) {
    HandBuiltInstance h(720, 720, 32);
    h.SetMatrix(3, 1, {250, 0, 0});
    h.shares()[130] = DotShare{0, 130, 0};
    Band band(1, std::vector<uint8_t>(4, 130));
    ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(c.dot, 1, 0)), RC_OK);
    EXPECT_EQ(band.outputs[0][0] >> 6, c.code) << "dot " << c.dot;
  }
}

TEST(ThreeSizeBand, JitterCellIsMaskedAfterTheStepOfTwentyFour) {
  // Width 23 masks with 22 (binary 10110): the jitter cell of dot x is
  // column (x + 24) & 22, which for dot 8 is column 0, not (8 & 22) + 24
  // masked, column 16. An even jitter cell gives input 200 level 200
  // (large dots), an odd one the level next to it (no dot).
  struct Case {
    int32_t dot;
    uint8_t code;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 3}, Case{8, 3}, Case{9, 3}}) {
    HandBuiltInstance h(720, 720, 32);
    std::vector<uint16_t> cells(23, 2);
    cells[16] = 3;
    h.SetMatrix(23, 1, cells);
    std::vector<int16_t> jitter(259, 0);
    jitter[0] = 2;
    // Input 200 starts at entry 1 + 55 = 56. An odd cell moves on to entry 57, which is 0, and
    // level 0 has no shares.
    jitter[1 + 255 - 200] = 200;
    h.SetJitter(jitter);
    h.shares()[200] = kAlwaysLarge;
    Band band(1, std::vector<uint8_t>(4, 200));
    ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(c.dot, 1, 0)), RC_OK);
    EXPECT_EQ(band.outputs[0][0] >> 6, c.code) << "dot " << c.dot;
  }
}

TEST(ThreeSizeBand, NegativeRowNumbersWrapUnsigned) {
  HandBuiltInstance h(720, 720, 32);
  // Height 3: row -1 is 0xFFFFFFFF mod 3 = 0.
  h.SetMatrix(1, 3, {250, 0, 0});
  h.shares()[130] = DotShare{0, 130, 0};
  Band band(1, std::vector<uint8_t>(4, 130));
  // 4294967295 is a multiple of 3, so matrix row 0 applies, whose 250 lets the medium dot through.
  // A signed remainder would be -1, and a floored one would pick row 2, which gives no dot.
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 1, -1)), RC_OK);
  EXPECT_EQ(band.outputs[0][0], 0x80);
}

TEST(ThreeSizeBand, RowsUseConsecutiveMatrixRows) {
  HandBuiltInstance h(720, 720, 32);
  h.SetMatrix(1, 2, {0, 250});
  h.shares()[130] = DotShare{0, 130, 0};
  Band band(2, std::vector<uint8_t>(4, 130));
  ASSERT_EQ(ThreeSizeBand(h.get(), band.Args(0, 1, 0)), RC_OK);
  EXPECT_EQ(band.outputs[0][0], 0x00);
  EXPECT_EQ(band.outputs[1][0], 0x80);
}

TEST(ThreeSizeBand, BandPastTheRowIsRefusedAfterBookkeeping) {
  HandBuiltInstance h(720, 720, 32);
  h.Cell(kLargePlane, 3) = 99;
  Band band(1, std::vector<uint8_t>(40, 200));
  // The band would end at 30 + 3 = 33, past the width of 32. By then the row and end are recorded
  // and the old error is cleared, so a refusal still changes the instance.
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(30, 3, 7)), RC_OUT_OF_RANGE);
  EXPECT_EQ(band.outputs[0][0], 0xAA);
  EXPECT_EQ(h.get()->lastRow, 7);
  EXPECT_EQ(h.get()->lastEnd, 33);
  EXPECT_EQ(h.Cell(kLargePlane, 3), 0);
  // Ending exactly at the width is allowed, and so is printing the same row after a refusal.
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(0, 32, 7)), RC_OK);
}

TEST(ThreeSizeBand, NegativeStartOrCountIsRefused) {
  HandBuiltInstance h(720, 720, 32);
  Band band(1, std::vector<uint8_t>(40, 200));
  const std::vector<int32_t> marginsBefore(h.Row(0).begin(), h.Row(0).begin() + kErrorRowMargin);
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(-1, 1, 0)), RC_OUT_OF_RANGE);
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(2, -1, 0)), RC_OUT_OF_RANGE);
  // A count of 0 does not excuse a negative start.
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(INT32_MIN, 0, 0)), RC_OUT_OF_RANGE);
  EXPECT_EQ(band.outputs[0][0], 0xAA);
  EXPECT_EQ(std::vector<int32_t>(h.Row(0).begin(), h.Row(0).begin() + kErrorRowMargin),
            marginsBefore);
}

TEST(ThreeSizeBand, BitOffsetOutsideAByteIsRefusedBeforeAnything) {
  HandBuiltInstance h(720, 720, 32);
  h.get()->lastRow = 3;
  h.Cell(kMediumPlane, 0) = 5;
  Band band(1, std::vector<uint8_t>(8, 200));
  // A byte holds four codes, so offsets 0 to 3 are valid. This check comes before the bookkeeping,
  // unlike the one on the row's width.
  for (int32_t bitOffset : {-1, 4, 7}) {
    EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(0, 4, 9, bitOffset)), RC_OUT_OF_RANGE);
  }
  EXPECT_EQ(h.get()->lastRow, 3);
  EXPECT_EQ(h.Cell(kMediumPlane, 0), 5);
  EXPECT_EQ(band.outputs[0][0], 0xAA);
}

TEST(ThreeSizeBand, NoRowsMeansBookkeepingOnly) {
  HandBuiltInstance h(720, 720, 32);
  h.Cell(kSmallPlane, 2) = 5;
  Band band(1, std::vector<uint8_t>(8, 200));
  BandArgs args = band.Args(0, 4, 20);
  for (int32_t rows : {0, -3}) {
    args.rowCount = rows;
    EXPECT_EQ(ThreeSizeBand(h.get(), args), RC_OK);
  }
  EXPECT_EQ(h.get()->lastRow, 20);
  EXPECT_EQ(h.get()->lastEnd, 4);
  EXPECT_EQ(h.Cell(kSmallPlane, 2), 0);
  EXPECT_EQ(band.outputs[0][0], 0xAA);
}

TEST(ThreeSizeBand, MissingRowsAreRefused) {
  HandBuiltInstance h(720, 720, 32);
  h.SetAllShares(kAlwaysLarge);
  Band band(2, std::vector<uint8_t>(8, 200));
  BandArgs args = band.Args(0, 4, 0);
  args.inputRows = nullptr;
  EXPECT_EQ(ThreeSizeBand(h.get(), args), RC_BAD_ARG2);
  args = band.Args(0, 4, 0);
  args.outputRows = nullptr;
  EXPECT_EQ(ThreeSizeBand(h.get(), args), RC_BAD_ARG3);
  // A missing second row ends the band after the first row.
  band.inputRows[1] = nullptr;
  // Rows are checked as they are reached, so the first one is already printed when the error comes
  // back.
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(0, 4, 0)), RC_BAD_ARG2);
  EXPECT_EQ(band.outputs[0][0], 0xFF);
  EXPECT_EQ(band.outputs[1][0], 0xAA);
  band.inputRows[1] = band.inputs[1].data();
  band.outputRows[1] = nullptr;
  EXPECT_EQ(ThreeSizeBand(h.get(), band.Args(0, 4, 0)), RC_BAD_ARG3);
}

// Sets every row cell of the three planes to 7 and records the previous band.
void FillAndRecord(HandBuiltInstance& h, int32_t lastRow, int32_t lastEnd) {
  // 7 is nonzero, so a cleared cell can be told from a kept one; the margins are left alone.
  for (int p = 0; p < kPlaneCount; ++p) {
    for (int32_t x = 0; x < h.get()->params.rowWidth; ++x) h.Cell(p, x) = 7;
  }
  h.get()->lastRow = lastRow;
  h.get()->lastEnd = lastEnd;
}

// Relies on no kernel having run since FillAndRecord, which is why the callers set rowCount to 0:
// a decision could rewrite a kept 7.
std::vector<int32_t> KeptDots(HandBuiltInstance& h, int plane) {
  std::vector<int32_t> kept;
  for (int32_t x = 0; x < h.get()->params.rowWidth; ++x) {
    if (h.Cell(plane, x) == 7) kept.push_back(x);
  }
  return kept;
}

TEST(ThreeSizeBand, ContinuityAfterARowPair) {
  HandBuiltInstance h(720, 720, 16);
  Band band(2, std::vector<uint8_t>(16, 0));
  BandArgs args = band.Args(4, 6, 12);
  args.rowCount = 0;  // bookkeeping only
  // Row 12 is two past the recorded row 10. The error at the band's own dots, 4 to 4 + 6 - 1 = 9,
  // is kept and the rest of the row is cleared.
  FillAndRecord(h, 10, 10);
  ASSERT_EQ(ThreeSizeBand(h.get(), args), RC_OK);
  for (int p = 0; p < kPlaneCount; ++p) {
    EXPECT_EQ(KeptDots(h, p), (std::vector<int32_t>{4, 5, 6, 7, 8, 9})) << p;
    EXPECT_EQ(h.Row(p)[kErrorRowMargin - 1], 0);
  }
  EXPECT_EQ(h.get()->lastRow, 12);
  EXPECT_EQ(h.get()->lastEnd, 10);
}

TEST(ThreeSizeBand, ContinuityOnTheSameRow) {
  HandBuiltInstance h(720, 720, 16);
  Band band(1, std::vector<uint8_t>(16, 0));
  BandArgs args = band.Args(9, 3, 10);
  args.rowCount = 0;
  FillAndRecord(h, 10, 5);
  ASSERT_EQ(ThreeSizeBand(h.get(), args), RC_OK);
  // Dots 6 to 8 are cleared; dot 5, the previous end, is kept.
  std::vector<int32_t> expected{0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15};
  EXPECT_EQ(KeptDots(h, kLargePlane), expected);
}

TEST(ThreeSizeBand, ContinuityClearsEverythingOtherwise) {
  HandBuiltInstance h(720, 720, 16);
  Band band(1, std::vector<uint8_t>(16, 0));
  BandArgs args = band.Args(0, 16, 11);
  args.rowCount = 0;
  // Row 11 is neither the recorded row 10 nor two past it, so no error is kept, although the band
  // covers the whole row.
  FillAndRecord(h, 10, 16);
  ASSERT_EQ(ThreeSizeBand(h.get(), args), RC_OK);
  EXPECT_TRUE(KeptDots(h, kMediumPlane).empty());
}

TEST(ThreeSizeBand, ContinuityClearsNoFurtherThanTheRow) {
  HandBuiltInstance h(720, 720, 16);
  Band band(1, std::vector<uint8_t>(16, 0));
  BandArgs args = band.Args(100, 3, 10);
  args.rowCount = 0;
  // The gap to clear runs from dot 3 towards dot 99 but must stop at the row's last dot, 15. The
  // start of 100 is not refused, because the band has no rows to print.
  FillAndRecord(h, 10, 2);
  h.Row(kSmallPlane)[kErrorRowMargin + 16] = 9;  // first right margin cell
  ASSERT_EQ(ThreeSizeBand(h.get(), args), RC_OK);
  EXPECT_EQ(KeptDots(h, kSmallPlane), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(h.Row(kSmallPlane)[kErrorRowMargin + 16], 9);
}

// Varied input, shares and matrix, so that every plane carries error.
void UseBusyTables(HandBuiltInstance& h) {
  for (int i = 0; i < 256; ++i) {
    const int16_t third = static_cast<int16_t>(i / 3);
    h.shares()[i] = DotShare{third, third, third};
  }
  h.SetMatrix(4, 4, {0, 300, 7, 129, 250, 8, 1000, 3, 64, 511, 200, 9, 130, 248, 17, 90});
}

std::vector<uint8_t> BusyInput(int32_t width) {
  std::vector<uint8_t> input(width);
  // The values start at 40, so no dot is blank, and fit in a byte up to x = 43, which gives 255.
  for (int32_t x = 0; x < width; ++x) input[x] = static_cast<uint8_t>(40 + 5 * x);
  return input;
}

TEST(ThreeSizeBand, RowPairsContinueAsOneBand) {
  HandBuiltInstance whole(720, 720, 32);
  HandBuiltInstance pairs(720, 720, 32);
  UseBusyTables(whole);
  UseBusyTables(pairs);
  Band four(4, BusyInput(32));
  ASSERT_EQ(ThreeSizeBand(whole.get(), four.Args(0, 32, 0)), RC_OK);
  Band first(2, BusyInput(32));
  Band second(2, BusyInput(32));
  ASSERT_EQ(ThreeSizeBand(pairs.get(), first.Args(0, 32, 0)), RC_OK);
  ASSERT_EQ(ThreeSizeBand(pairs.get(), second.Args(0, 32, 2)), RC_OK);
  EXPECT_EQ(first.outputs[0], four.outputs[0]);
  EXPECT_EQ(first.outputs[1], four.outputs[1]);
  EXPECT_EQ(second.outputs[0], four.outputs[2]);
  EXPECT_EQ(second.outputs[1], four.outputs[3]);
  // Guards against a trivial match: the second pair must not simply repeat the first.
  EXPECT_NE(four.outputs[2], four.outputs[0]);
}

TEST(ThreeSizeBand, NextRowAloneStartsAfresh) {
  HandBuiltInstance continued(720, 720, 32);
  HandBuiltInstance fresh(720, 720, 32);
  UseBusyTables(continued);
  UseBusyTables(fresh);
  Band row0(1, BusyInput(32));
  Band row1(1, BusyInput(32));
  Band alone(1, BusyInput(32));
  ASSERT_EQ(ThreeSizeBand(continued.get(), row0.Args(0, 32, 0)), RC_OK);
  // Row 1 follows the recorded row 0 by one, not two, so row 0's error is dropped and the result
  // equals that of an instance that printed nothing before.
  ASSERT_EQ(ThreeSizeBand(continued.get(), row1.Args(0, 32, 1)), RC_OK);
  ASSERT_EQ(ThreeSizeBand(fresh.get(), alone.Args(0, 32, 1)), RC_OK);
  EXPECT_EQ(row1.outputs[0], alone.outputs[0]);
}

TEST(KernelChoice, ByResolutionPair) {
  struct Case {
    int32_t hRes;
    int32_t vRes;
    RowKernel kernel;
  };
  // The ratio alone does not decide: 720 x 360 and 1440 x 720 are both 2:1, and 1440 x 360 is 4:1
  // like 2880 x 720 but falls back to the square kernel. In the last case twice -2147483648 would
  // wrap to 0 in 32 bits and match an hRes of 0.
  const Case cases[] = {
      {2880, 720, ExtraWideKernel},
      {720, 360, LowResWideKernel},
      {720, 720, SquareKernel},
      {360, 360, SquareKernel},
      {1440, 1440, SquareKernel},
      {1440, 720, WideKernel},
      {2880, 1440, WideKernel},
      {360, 720, TallKernel},
      {720, 1440, TallKernel},
      {1440, 360, SquareKernel},
      // Equal is tested before the other ratios, and 2 x vRes is not wrapped.
      {0, 0, SquareKernel},
      {0, -2147483647 - 1, SquareKernel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseRowKernel(c.hRes, c.vRes), c.kernel) << c.hRes << " x " << c.vRes;
  }
}

}  // namespace
}  // namespace pzn::threesize
