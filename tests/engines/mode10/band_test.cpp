/*
 * Drives the band routine on a completed instance and checks which error cells it clears between
 * bands, how it joins the third plane of a row pair, and which arguments it refuses. The error-row
 * tests share one order: a first band sets lastRow and lastEnd, FillErrorRows then plants a
 * marker, and a second band shows by the surviving markers what it cleared. Marking before the
 * first band would mix the effects of both. The last test calls MergeThirdPlane directly on
 * hand-made rows.
 */
#include <gtest/gtest.h>

#include "engines/mode10/band_fixture.h"

namespace pzn::mode10 {
namespace {

using namespace testing;

// The lanes that FillErrorRows fills. Ink 2 is left out because its dots come from the matrix
// ranks, not from diffusion.
constexpr int kDiffusedLanes[] = {kInk0ErrorLane, kInk1ErrorLane, kInk3ErrorLane};
// Must differ from 0, or a kept cell would look like a cleared one.
constexpr int32_t kMarker = 7;

class Mode10BandTest : public ::testing::Test {
 protected:
  Mode10BandTest() : in(RankMatrix(4, 4), Splits(), UniformGrid(128)) {}

  static std::vector<Split> Splits() {
    // 16 cells: large below rank 2, medium below 6, small (ink 2) below 8.
    std::vector<Split> splits = UniformSplit({0, 0, 0});
    // Entries are {small, medium, large}. Of 16 cells, 32, 64 and 32 become 2, 4 and 2 cells, so
    // the bounds are 2, 2 + 4 = 6 and 6 + 2 = 8.
    splits[128] = {32, 64, 32};
    return splits;
  }

  int32_t Band(const Bytes& first, const Bytes& second, OutputRows& out, int32_t rowCount,
               int32_t rowNumber, int32_t start, int32_t count, int32_t bitOffset = 0) {
    const uint8_t* inputs[4] = {first.data(), second.data(), nullptr, nullptr};
    // The record takes count before start, the reverse of this function's own parameters.
    BandArgs band{inputs, out.pointers, kPlaneStride, bitOffset, count,
                  start,  rowCount,     rowNumber,    0,         0};
    return Mode10Band(in.get(), band);
  }

  // Blank pixels touch only the error cells of the band's own dots.
  int32_t BlankBand(int32_t rowCount, int32_t rowNumber, int32_t start, int32_t count) {
    OutputRows out;
    const Bytes blank = PixelRow(std::vector<Pixel>(count, kBlank));
    return Band(blank, blank, out, rowCount, rowNumber, start, count);
  }

  // Dots in [from, to) whose cells were set to 0 in every diffusing row.
  bool Cleared(int from, int to) {
    for (int lane : kDiffusedLanes) {
      for (int x = from; x < to; ++x) {
        if (in.ErrorRow(lane)[x] != 0) return false;
      }
    }
    return true;
  }
  bool Kept(int from, int to) {
    for (int lane : kDiffusedLanes) {
      for (int x = from; x < to; ++x) {
        if (in.ErrorRow(lane)[x] != kMarker) return false;
      }
    }
    return true;
  }

  CompletedInstance in;
  // The default row width of 100 plus the one dot that Mode10Instance adds.
  const int32_t width = 101;
};

TEST_F(Mode10BandTest, PairBandsTwoRowsApartKeepTheErrorRows) {
  ASSERT_EQ(in.CompletionResult(), RC_OK);
  ASSERT_EQ(BlankBand(2, 10, 0, 8), RC_OK);
  in.FillErrorRows(kMarker);
  // Row 12 = 10 + 2 follows the pair 10 and 11, so only the band's own dots 0 to 7 change. lastRow
  // then holds the first row of the pair, 12 and not 13.
  ASSERT_EQ(BlankBand(2, 12, 0, 8), RC_OK);
  EXPECT_TRUE(Cleared(0, 8));
  EXPECT_TRUE(Kept(8, width));
  EXPECT_EQ(in->lastRow, 12);
  EXPECT_EQ(in->lastEnd, 8);
  ASSERT_EQ(BlankBand(2, 15, 0, 8), RC_OK);
  EXPECT_TRUE(Cleared(0, width)) << "row 15 does not follow rows 12 and 13";
  EXPECT_EQ(in.ErrorRow(kInk0ErrorLane)[-1], kMarker) << "margins are not cleared";
}

TEST_F(Mode10BandTest, AfterRowZeroTheCellsBeyondItsEndAreCleared) {
  ASSERT_EQ(BlankBand(1, 0, 0, 10), RC_OK);
  in.FillErrorRows(kMarker);
  ASSERT_EQ(BlankBand(1, 1, 0, 4), RC_OK);
  // Row 0 ended at dot 10, so its dots 4 to 9 still carry error into row 1, while everything from
  // dot 10 on is reset.
  EXPECT_TRUE(Kept(4, 10));
  EXPECT_TRUE(Cleared(10, width));
}

TEST_F(Mode10BandTest, ABandThatEndedAtTheRowEndCountsAsEndingAtZero) {
  ASSERT_EQ(BlankBand(1, 0, 90, width - 90), RC_OK);
  // 90 + 11 = 101 is stored as it is; treating a full end as zero is left to the next band, which
  // here clears nothing beyond its own dots.
  EXPECT_EQ(in->lastEnd, width);
  in.FillErrorRows(kMarker);
  ASSERT_EQ(BlankBand(1, 1, 0, 4), RC_OK);
  EXPECT_TRUE(Kept(4, width));
}

TEST_F(Mode10BandTest, ALaterPieceOfTheSameRowClearsTheGapBeforeIt) {
  ASSERT_EQ(BlankBand(1, 10, 0, 20), RC_OK);
  in.FillErrorRows(kMarker);
  ASSERT_EQ(BlankBand(0, 10, 60, 4), RC_OK);
  EXPECT_TRUE(Kept(0, 20));
  // Dots 20 to 59 are the gap between the two pieces; 60 to 63 are the second piece's own blank
  // dots.
  EXPECT_TRUE(Cleared(20, 64));
  EXPECT_TRUE(Kept(64, width));
}

TEST_F(Mode10BandTest, PairEndsWithTheSameDitheredPlaneInBothRows) {
  const Bytes pixels = PixelRow(std::vector<Pixel>(8, kInk));
  OutputRows out;
  ASSERT_EQ(Band(pixels, pixels, out, 2, 0, 0, 8), RC_OK);
  // Alone, row 0 gives 0xFA (ranks 0 to 3) and row 1 0xA5 (ranks 4 to 7).
  for (int row = 0; row < 2; ++row) {
    // 0xFA | 0xA5 = 0xFF. The second byte gives the same because the matrix repeats every four
    // dots.
    EXPECT_EQ(out.Byte(row, 2, 0), 0xFF) << row;
    EXPECT_EQ(out.Byte(row, 2, 1), 0xFF) << row;
  }
  EXPECT_EQ(out.Byte(0, 0, 0), 0xFA) << "the other planes are not merged";
  EXPECT_EQ(out.Byte(1, 0, 0) & 0xF0, 0xA0);
}

TEST_F(Mode10BandTest, OtherRowCountsProcessOneRowWithoutMerging) {
  const Bytes pixels = PixelRow(std::vector<Pixel>(4, kInk));
  for (int32_t rowCount : {0, 1, 3}) {
    // A fresh marker for each count, so a write to the second row would show as something other
    // than 0x77.
    OutputRows out(0x77);
    ASSERT_EQ(Band(pixels, pixels, out, rowCount, 0, 0, 4), RC_OK);
    EXPECT_EQ(out.Byte(0, 2, 0), 0xFA) << rowCount;
    EXPECT_EQ(out.Byte(1, 2, 0), 0x77) << rowCount;
  }
}

TEST_F(Mode10BandTest, RefusesBandsOutsideTheRowBeforeChangingAnything) {
  ASSERT_EQ(BlankBand(1, 5, 0, 4), RC_OK);
  in.FillErrorRows(kMarker);
  const Bytes pixels = PixelRow(std::vector<Pixel>(width + 1, kInk));
  struct Case {
    int32_t start, count, bitOffset;
  };
  // The row holds 101 dots: 1 + 101 and 101 + 1 are both one too many, and bitOffset may only be 0
  // to 3. The last case has a sum that does not fit in 32 bits and must still be refused.
  for (const Case& c : {Case{1, width, 0}, Case{width, 1, 0}, Case{-1, 4, 0}, Case{0, -1, 0},
                        Case{0, 4, 4}, Case{0, 4, -1}, Case{INT32_MAX, INT32_MAX, 0}}) {
    OutputRows out(0x77);
    EXPECT_EQ(Band(pixels, pixels, out, 1, 6, c.start, c.count, c.bitOffset), RC_OUT_OF_RANGE)
        << c.start << " " << c.count << " " << c.bitOffset;
    EXPECT_EQ(out.Byte(0, 0, 0), 0x77);
    EXPECT_EQ(in->lastRow, 5);
    EXPECT_EQ(in->lastEnd, 4);
    EXPECT_TRUE(Kept(0, width));
  }
  OutputRows out;
  // 101 dots after an offset of 3 take 104 two-bit places, or 26 bytes, within the plane stride of
  // 32.
  EXPECT_EQ(Band(pixels, pixels, out, 1, 6, 0, width, 3), RC_OK) << "the whole row fits";
}

TEST_F(Mode10BandTest, MissingRowsAreRefusedAndTheReservedArgumentIsNotRead) {
  const Bytes pixels = PixelRow(std::vector<Pixel>(4, kInk));
  OutputRows out;
  const uint8_t* inputs[4] = {pixels.data(), nullptr, nullptr, nullptr};
  uint8_t* outputs[2] = {out.pointers[0], nullptr};
  BandArgs band{inputs, outputs, kPlaneStride, 0, 4, 0, 1, 0, 0, 12345};
  EXPECT_EQ(Mode10Band(in.get(), band), RC_OK);
  // From here both rows are needed. band points at the two local arrays, so filling inputs[1]
  // below is enough to move the refusal on to the missing output row.
  band.rowCount = 2;
  EXPECT_EQ(Mode10Band(in.get(), band), RC_BAD_ARG2);
  inputs[1] = pixels.data();
  EXPECT_EQ(Mode10Band(in.get(), band), RC_BAD_ARG3);
  band.inputRows = nullptr;
  // outputs[1] is still null here too; the input side is reported first.
  EXPECT_EQ(Mode10Band(in.get(), band), RC_BAD_ARG2);
  band.inputRows = inputs;
  band.outputRows = nullptr;
  EXPECT_EQ(Mode10Band(in.get(), band), RC_BAD_ARG3);
}

TEST(Mode10Merge, FirstByteKeepsTheDotsBeforeTheBand) {
  Bytes first(4 * kPlaneStride, 0);
  Bytes second(4 * kPlaneStride, 0);
  uint8_t* rows[2] = {first.data(), second.data()};
  uint8_t* a = first.data() + 2 * kPlaneStride;
  uint8_t* b = second.data() + 2 * kPlaneStride;
  a[0] = 0x81, b[0] = 0x42;  // bits 7 and 6 lie before a band at bitOffset 1
  a[1] = 0x0F, b[1] = 0xF0;
  a[2] = 0x55, b[2] = 0x22;
  first[kPlaneStride] = 0x11;  // plane 1
  MergeThirdPlane(rows, kPlaneStride, 1, 7);
  // 0x81 | 0x42 = 0xC3. Only the low six bits, 0x03, are shared, and each row keeps its own top
  // two bits.
  EXPECT_EQ(a[0], 0x80 | 0x03);
  EXPECT_EQ(b[0], 0x40 | 0x03);
  EXPECT_EQ(a[1], 0xFF);  // dots 4 to 7 of the band: (7 - 3 + 3) / 4 = 1 byte
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(a[2], 0x55);
  EXPECT_EQ(b[2], 0x22);
  EXPECT_EQ(first[kPlaneStride], 0x11);
  EXPECT_EQ(second[kPlaneStride], 0x00);

  MergeThirdPlane(rows, kPlaneStride, 3, 1);
  EXPECT_EQ(a[1], 0xFF) << "a single dot stays in the first byte";
  MergeThirdPlane(rows, kPlaneStride, 0, 9);
  // Nine dots from offset 0 fill the first byte and reach (9 - 4 + 3) / 4 = 2 more. The last byte
  // is joined whole, 0x55 | 0x22 = 0x77, though only one of its dots belongs to the band.
  EXPECT_EQ(a[2], 0x77);
  EXPECT_EQ(b[2], 0x77);
  EXPECT_EQ(a[3], 0x00);
}

}  // namespace
}  // namespace pzn::mode10
