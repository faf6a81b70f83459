#include <gtest/gtest.h>

#include <vector>

#include "engines/onebit/onebit.h"
#include "hand_instance.h"

namespace pzn {
namespace {

using testing::HandInstance;

constexpr int32_t kWidth = 32;
// Far above any tone used with it, so the dot stays blank and its whole tone becomes error.
constexpr int16_t kNeverDot = 30000;

// The row number defaults to 0 and selects the matrix row; the arguments not passed in are all
// zero.
BandArgs Band(const uint8_t* const* inputs, uint8_t* const* outputs, int32_t count,
              int32_t rowCount, int32_t rowNumber = 0) {
  return BandArgs{inputs, outputs, 0, 0, count, 0, rowCount, rowNumber, 0, 0};
}

TEST(Mode11BandTest, ResolutionPicksTheKernel) {
  // A blank dot keeps 8e in its own cell in the square kernel (the no-dot
  // spread), 4e in the wide one (either no-dot spread).
  const struct {
    int32_t hRes;
    int32_t vRes;
    int32_t ownWeight;
  } cases[] = {{720, 720, 8},
               {1440, 1440, 8},
               {360, 360, 8},
               {720, 360, 4},
               {1440, 720, 4},
               {2880, 1440, 4},
               // 0 x 0 is 2 : 1, the ratio tested first; 2 x vRes wrapping
               // to hRes is not.
               {0, 0, 4},
               {-4, 2147483646, 8}};
  for (const auto& c : cases) {
    HandInstance h(c.hRes, c.vRes, kWidth);
    h.SetLimits(255, 20, 5, 2);
    h.thresholds.fill(kNeverDot);
    const uint8_t level = 30;
    const uint8_t* inputs[] = {&level};
    uint8_t out = 0;
    uint8_t* outputs[] = {&out};
    ASSERT_EQ(Mode11Band(&h.instance, Band(inputs, outputs, 1, 1)), RC_OK);
    EXPECT_EQ(h.Cell(0), c.ownWeight * 30) << c.hRes << " x " << c.vRes;
  }
}

TEST(Mode11BandTest, RefusesBandsWithoutAKernel) {
  // 2880 x 720 has no kernel; an instance whose sequence never completed
  // has none chosen yet. Either refuses even a band of no rows.
  const struct {
    int32_t hRes;
    int32_t vRes;
    bool completed;
  } cases[] = {{2880, 720, true}, {720, 720, false}};
  for (const auto& c : cases) {
    HandInstance h(c.hRes, c.vRes, kWidth);
    if (!c.completed) h.instance.bandKernel = nullptr;
    const std::vector<uint8_t> input(8, 200);
    const uint8_t* inputs[] = {input.data()};
    uint8_t out = 0x5A;
    uint8_t* outputs[] = {&out};
    for (int32_t rowCount : {1, 0}) {
      EXPECT_EQ(Mode11Band(&h.instance, Band(inputs, outputs, 8, rowCount)), RC_UNSUPPORTED)
          << c.hRes << " x " << c.vRes << ", " << rowCount << " rows";
    }
    EXPECT_EQ(out, 0x5A);
    EXPECT_EQ(h.errorRow, std::vector<int32_t>(h.errorRow.size(), 0));
  }
}

// A negative row count is treated like zero, not as an error.
TEST(Mode11BandTest, NoRowsIsASuccessThatWritesNothing) {
  for (int32_t rowCount : {0, -1}) {
    HandInstance h(720, 720, kWidth);
    const std::vector<uint8_t> input(8, 200);
    const uint8_t* inputs[] = {input.data()};
    uint8_t out = 0x5A;
    uint8_t* outputs[] = {&out};
    EXPECT_EQ(Mode11Band(&h.instance, Band(inputs, outputs, 8, rowCount)), RC_OK);
    EXPECT_EQ(out, 0x5A);
    EXPECT_EQ(h.errorRow, std::vector<int32_t>(h.errorRow.size(), 0));
  }
}

TEST(Mode11BandTest, EachRowUsesItsOwnRowsAndMatrixRow) {
  // The matrix is two rows high, so row r uses matrix row r modulo 2.
  HandInstance h(720, 720, kWidth, 4, 2);
  // The input level is 100 throughout, so only this threshold entry matters. Matrix row 0 raises
  // it to 124 and row 1 lowers it to 76.
  h.thresholds[100] = 100;
  h.SetMatrixCell(0, 0, 0x00);  // +24: blank at s = 100
  h.SetMatrixCell(1, 0, 0xFF);  // -24: dot
  const uint8_t first = 100;
  const uint8_t second = 100;
  const uint8_t* inputs[] = {&first, &second, &first};
  uint8_t out[3] = {0, 0, 0};
  uint8_t* outputs[] = {&out[0], &out[1], &out[2]};
  // Rows 5, 6 and 7 use matrix rows 1, 0 and 1. Each row's error goes to
  // the next row, so the shared cell is cleared by hand in between.
  for (int r = 0; r < 3; ++r) {
    h.ClearErrors();
    const uint8_t* rowInput[] = {inputs[r]};
    uint8_t* rowOutput[] = {outputs[r]};
    ASSERT_EQ(Mode11Band(&h.instance, Band(rowInput, rowOutput, 1, 1, 5 + r)), RC_OK);
  }
  EXPECT_EQ(out[0], 0x80);
  EXPECT_EQ(out[1], 0x00);
  EXPECT_EQ(out[2], 0x80);

  // A fresh instance with a clean error row runs the same three rows in one call. Matrix row 0
  // already holds 0, so only row 1 is set. The band must advance the row number itself, from 5 to
  // 7, and leave the errors in place between rows.
  HandInstance whole(720, 720, kWidth, 4, 2);
  whole.thresholds[100] = 100;
  whole.SetMatrixCell(1, 0, 0xFF);
  uint8_t banded[3] = {0, 0, 0};
  uint8_t* bandOutputs[] = {&banded[0], &banded[1], &banded[2]};
  ASSERT_EQ(Mode11Band(&whole.instance, Band(inputs, bandOutputs, 1, 3, 5)), RC_OK);
  // Row 5 prints (e = 100 - 255) and sends 8e to row 6, which then stays
  // blank; row 7 prints again.
  EXPECT_EQ(banded[0], 0x80);
  EXPECT_EQ(banded[1], 0x00);
  EXPECT_EQ(banded[2], 0x80);
}

// The null output of row 1 is found only when that row is reached: row 0 has printed its eight
// dots by then, and row 2 is never started.
TEST(Mode11BandTest, AFailingRowEndsTheBandAndKeepsEarlierRows) {
  HandInstance h(720, 720, kWidth);
  const std::vector<uint8_t> input(8, 255);
  const uint8_t* inputs[] = {input.data(), input.data(), input.data()};
  uint8_t out0 = 0;
  uint8_t out2 = 0x11;
  uint8_t* outputs[] = {&out0, nullptr, &out2};
  EXPECT_EQ(Mode11Band(&h.instance, Band(inputs, outputs, 8, 3)), RC_BAD_ARG3);
  EXPECT_EQ(out0, 0xFF);
  EXPECT_EQ(out2, 0x11);
}

// Here the arrays of row pointers are null, not a row inside them. A missing output array gives
// the same code as a missing output row.
TEST(Mode11BandTest, MissingRowArraysAreRefused) {
  HandInstance h(720, 720, kWidth);
  const std::vector<uint8_t> input(8, 255);
  const uint8_t* inputs[] = {input.data()};
  uint8_t out = 0;
  uint8_t* outputs[] = {&out};
  EXPECT_EQ(Mode11Band(&h.instance, Band(nullptr, outputs, 8, 1)), RC_BAD_ARG2);
  EXPECT_EQ(Mode11Band(&h.instance, Band(inputs, nullptr, 8, 1)), RC_BAD_ARG3);
  EXPECT_EQ(out, 0);
}

TEST(Mode11BandTest, ReservedArgumentComesBeforeTheRangeCheck) {
  HandInstance h(720, 720, kWidth);
  // The buffers are larger than 33 dots need, so a range check that let the band through would not
  // overrun them.
  const std::vector<uint8_t> input(64, 255);
  const uint8_t* inputs[] = {input.data()};
  uint8_t out[8] = {};
  uint8_t* outputs[] = {out};
  BandArgs band = Band(inputs, outputs, kWidth + 1, 1);
  EXPECT_EQ(Mode11Band(&h.instance, band), RC_OUT_OF_RANGE);
  // The count is still one past the limit, so both checks would fail and the code shows which
  // comes first.
  band.reservedArg = 7;
  EXPECT_EQ(Mode11Band(&h.instance, band), RC_RESERVED_ARG);
  band.count = 4;
  // An offset of 8 is out of range by itself, as the count of 4 is well within the band.
  band.bitOffset = 8;
  EXPECT_EQ(Mode11Band(&h.instance, band), RC_RESERVED_ARG);
  band.reservedArg = 0;
  EXPECT_EQ(Mode11Band(&h.instance, band), RC_OUT_OF_RANGE);
  EXPECT_EQ(out[0], 0);
}

}  // namespace
}  // namespace pzn
