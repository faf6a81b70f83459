/*
 * Runs Mode11Row on hand-made tables and checks the output bits and the error cells. For each dot,
 * the level gives a node and weight, the matrix cell picks that node or the one above, and its
 * black level is smoothed with the previous dot. The dot's error cell, shifted right by 5, is
 * added, and the sum is compared with a threshold that the matrix cell modulates. A printed dot
 * subtracts the ramp, and the remaining error is spread to later dots and the next row. Errors
 * stay in the HandInstance between calls, so tests clear them or build a new instance when a call
 * must start clean.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/onebit/band.h"
#include "hand_instance.h"

namespace pzn {
namespace {

using testing::HandInstance;
using Kernel = onebit::RowDiffusion;
constexpr Kernel kSquare = onebit::DiffuseSquareRow;
constexpr Kernel kWide = onebit::DiffuseWideRow;

constexpr int32_t kWidth = 32;
// Far above the sums used here, so nothing prints and the whole sum remains as error. Tests then
// read the sum from a cell: 8 times its value in the square kernel.
constexpr int16_t kNeverDot = 30000;

// The fields follow the order used in the braces, with start before bitOffset. start selects the
// error cells and matrix columns, while bitOffset only places the bits in the output.
struct RowCall {
  std::vector<uint8_t> input;
  int32_t count;
  int32_t start = 0;
  int32_t bitOffset = 0;
  int32_t rowNumber = 0;
  int32_t reservedArg = 0;
};

int32_t RunRow(HandInstance& h, const RowCall& call, std::vector<uint8_t>& output,
               Kernel kernel = kSquare) {
  // The kernel is passed explicitly, so a test can run either one whatever the instance's
  // resolution. Mode11Row takes bitOffset ahead of count and start, unlike RowCall.
  return Mode11Row(&h.instance, call.input.data(), output.data(), call.bitOffset, call.count,
                   call.start, call.rowNumber, call.reservedArg, kernel);
}

TEST(Mode11RowTest, DotErrorIsSumMinusRampAndSpreadsAsDark) {
  HandInstance h(720, 720, kWidth);
  // With limits of 0, a level of 100 falls in the dark spread.
  h.SetLimits(0, 0, 0, 0);
  h.thresholds[100] = 50;
  std::vector<uint8_t> output = {0xFF};
  ASSERT_EQ(RunRow(h, {{100}, 1, 5, 5}, output), RC_OK);
  // Dot: e = 100 - 255 = -155.
  EXPECT_EQ(output[0], 0xFC);
  EXPECT_EQ(h.Cell(5), 8 * -155);
  EXPECT_EQ(h.Cell(6), 8 * -155);
  EXPECT_EQ(h.Cell(7), 4 * -155);
  EXPECT_EQ(h.Cell(4), 4 * -155);
  EXPECT_EQ(h.Cell(3), 4 * -155);
  EXPECT_EQ(h.Cell(8), 0);
  EXPECT_EQ(h.Cell(2), 0);
}

TEST(Mode11RowTest, NoDotCarriesTheWholeSumByTheNoDotSpread) {
  HandInstance h(720, 720, kWidth);
  h.SetLimits(255, 20, 5, 2);
  h.thresholds.fill(kNeverDot);
  std::vector<uint8_t> output = {0};
  ASSERT_EQ(RunRow(h, {{100}, 1, 5}, output), RC_OK);
  EXPECT_EQ(output[0], 0);
  // Both the dot's own cell and the next one get 8 x 100, and cells two away get 4 x 100.
  EXPECT_EQ(h.Cell(5), 800);
  EXPECT_EQ(h.Cell(6), 800);
  EXPECT_EQ(h.Cell(7), 400);
  EXPECT_EQ(h.Cell(4), 800);
  EXPECT_EQ(h.Cell(3), 400);
}

TEST(Mode11RowTest, ErrorCellIsShiftedArithmetically) {
  HandInstance h(720, 720, kWidth);
  h.SetLimits(255, 20, 5, 2);
  h.thresholds.fill(kNeverDot);
  h.Cell(5) = -33;  // -33 >> 5 is -2
  std::vector<uint8_t> output = {0};
  ASSERT_EQ(RunRow(h, {{100}, 1, 5}, output), RC_OK);
  // 100 - 2 = 98. Dividing by 32 would round toward zero and give 99.
  EXPECT_EQ(h.Cell(5), 8 * 98);
}

TEST(Mode11RowTest, ZeroLevelDropsTheErrorAndTheCarry) {
  HandInstance h(720, 720, kWidth);
  // 5000 >> 5 is 156, so this error would show clearly in the cells if the blank dot passed it on.
  h.Cell(3) = 5000;
  std::vector<uint8_t> output = {0x5F};
  ASSERT_EQ(RunRow(h, {{200, 0, 200}, 3, 2}, output), RC_OK);
  // Dot 2: e = -55, the dark spread sends 4e = -220 to dot 4 and would carry 4e more.
  // Dot 3 clears its cell and the carry; dot 4: s = 200 + (-220 >> 5) =
  // 193, e = -62, own cell 8e with no carry, 4e back to dots 3 and 2.
  EXPECT_EQ(h.Cell(2), 8 * -55 + 4 * -62);
  EXPECT_EQ(h.Cell(3), 4 * -62);
  EXPECT_EQ(h.Cell(4), 8 * -62);
  // Dots 2, 3 and 4 give 101, and the five old bits after them are cleared.
  EXPECT_EQ(output[0], 0xA0);
}

struct SmoothingCase {
  const char* name;
  std::vector<uint8_t> levels;
  int32_t cell;
  int32_t expected;
};

TEST(Mode11RowTest, NeighbouringNodesAreSmoothed) {
  // The chain case shows that the previous smoothed value is used, not the raw black level: 20 and
  // 80 give 50, where 40 and 80 would give 60.
  const std::vector<SmoothingCase> cases = {
      // u = (0 + 40 + 1) >> 1 = 20 at dot 1.
      {"adjacent", {1, 64}, 1, 160},
      // Dot 2: sum 20 + 80, u = 50; s = 50 + (160 >> 5) = 55.
      {"chain", {1, 64, 128}, 2, 440},
      // Nodes 0 and 2 are two apart: no smoothing, u = 80.
      {"restart", {1, 128}, 1, 640},
  };
  for (const SmoothingCase& c : cases) {
    HandInstance h(720, 720, kWidth);
    h.SetLimits(255, 20, 5, 2);
    h.thresholds.fill(kNeverDot);
    // With full weight, each level maps to exactly one node, so the matrix can't move it to the
    // next.
    h.SetNode(1, 0, 255);
    h.SetNode(64, 1, 255);
    h.SetNode(128, 2, 255);
    h.blackLevels[0] = 0;
    h.blackLevels[1] = 40;
    h.blackLevels[2] = 80;
    std::vector<uint8_t> output = {0};
    ASSERT_EQ(RunRow(h, {c.levels, static_cast<int32_t>(c.levels.size())}, output), RC_OK);
    EXPECT_EQ(h.Cell(c.cell), c.expected) << c.name;
  }
}

TEST(Mode11RowTest, FirstDotOfACallIsNotSmoothed) {
  HandInstance h(720, 720, kWidth);
  h.SetLimits(255, 20, 5, 2);
  h.thresholds.fill(kNeverDot);
  h.SetNode(1, 0, 255);
  h.SetNode(64, 1, 255);
  h.blackLevels[0] = 0;
  h.blackLevels[1] = 40;
  std::vector<uint8_t> output = {0};
  ASSERT_EQ(RunRow(h, {{1}, 1, 0}, output), RC_OK);
  ASSERT_EQ(RunRow(h, {{64}, 1, 1}, output), RC_OK);
  // Smoothing would have given 20, as in the adjacent case above. The previous node is not
  // remembered between calls, so splitting a row in two can change its result. Dot 0 has a sum of
  // 0 and adds no error of its own.
  EXPECT_EQ(h.Cell(1), 8 * 40);
}

TEST(Mode11RowTest, MatrixCellPicksTheUpperNode) {
  HandInstance h(720, 720, kWidth);
  h.SetLimits(255, 20, 5, 2);
  h.thresholds.fill(kNeverDot);
  // Level 100 lies between nodes 1 and 2, which hold 10 and 90. The upper node is taken once the
  // matrix value, with its lowest bit dropped, reaches the weight.
  h.SetNode(100, 1, 128);
  h.SetNode(200, 3, 255);
  h.blackLevels[1] = 10;
  h.blackLevels[2] = 90;
  h.blackLevels[3] = 60;
  // Reading node 4 by mistake for level 200 would leave 2000 in the cell instead of 480.
  h.blackLevels[4] = 250;
  h.SetMatrixCell(0, 0, 127);  // 126 < 128: lower node
  h.SetMatrixCell(0, 1, 128);
  h.SetMatrixCell(0, 2, 129);
  h.SetMatrixCell(0, 3, 0xFFFF);  // 254 never reaches weight 255
  const struct {
    uint8_t level;
    int32_t x;
    int32_t u;
  } cases[] = {{100, 0, 10}, {100, 1, 90}, {100, 2, 90}, {200, 3, 60}, {100, 3, 90}};
  for (const auto& c : cases) {
    h.ClearErrors();
    std::vector<uint8_t> output = {0};
    ASSERT_EQ(RunRow(h, {{c.level}, 1, c.x}, output), RC_OK);
    EXPECT_EQ(h.Cell(c.x), 8 * c.u) << "level " << int{c.level} << " at " << c.x;
  }
}

TEST(Mode11RowTest, MatrixLowByteModulatesTheThreshold) {
  // Errors are multiples of 32, so the shift is exact: 22 x 32 makes the sum 122. Low byte 7 still
  // holds the dot back there, while 8 lets it print. Cells 0x0007 and 0x0107 behave alike because
  // the high byte plays no part.
  const struct {
    uint16_t matrixCell;
    int32_t error;
    bool dot;
  } cases[] = {
      {0x0007, 22 * 32, false},  {0x0008, 22 * 32, true},  {0x0107, 22 * 32, false},
      {0x0008, 20 * 32, true},   {0x0080, 0, false},       {0x0081, 0, true},
      {0x00F7, -22 * 32, false}, {0x00F8, -22 * 32, true}, {0xFFF8, -22 * 32, true},
  };
  for (const auto& c : cases) {
    HandInstance h(720, 720, kWidth);
    h.thresholds[100] = 100;
    h.SetMatrixCell(0, 0, c.matrixCell);
    h.Cell(0) = c.error;
    std::vector<uint8_t> output = {0};
    ASSERT_EQ(RunRow(h, {{100}, 1, 0}, output), RC_OK);
    EXPECT_EQ(output[0], c.dot ? 0x80 : 0x00) << std::hex << c.matrixCell << " " << c.error;
  }
}

TEST(Mode11RowTest, MatrixRowIsRowNumberModuloHeightAsUnsigned) {
  // With height 3, row 4 uses matrix row 1. A signed remainder would make rows -1 and -2 negative
  // and index before the matrix.
  const struct {
    int32_t rowNumber;
    bool dot;
  } cases[] = {{0, false},
               {1, true},
               {2, true},
               {3, false},
               {4, true},
               // 0xFFFFFFFF % 3 = 0 and 0xFFFFFFFE % 3 = 2.
               {-1, false},
               {-2, true}};
  for (const auto& c : cases) {
    HandInstance h(720, 720, kWidth, 4, 3);
    h.thresholds[100] = 100;
    h.SetMatrixCell(0, 0, 0x00);  // +24: no dot at s = 100
    h.SetMatrixCell(1, 0, 0xFF);  // -24: dot
    h.SetMatrixCell(2, 0, 0xFF);
    std::vector<uint8_t> output = {0};
    RowCall call{{100}, 1};
    call.rowNumber = c.rowNumber;
    ASSERT_EQ(RunRow(h, call, output), RC_OK);
    EXPECT_EQ(output[0], c.dot ? 0x80 : 0x00) << c.rowNumber;
  }
}

TEST(Mode11RowTest, MatrixColumnIsMaskedByWidthMinusOne) {
  // Width 3 masks with 2: dots 1 and 3 read columns 0 and 2.
  HandInstance h(720, 720, kWidth, 3, 1);
  h.thresholds[100] = 100;
  h.SetMatrixCell(0, 0, 0x00);
  h.SetMatrixCell(0, 1, 0xFF);
  h.SetMatrixCell(0, 2, 0xFF);
  const struct {
    int32_t x;
    bool dot;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    // The calls share one error row, so a blank dot's leftover would otherwise raise the next
    // dot's sum.
    h.ClearErrors();
    std::vector<uint8_t> output = {0};
    ASSERT_EQ(RunRow(h, {{100}, 1, c.x}, output), RC_OK);
    EXPECT_EQ(output[0], c.dot ? 0x80 : 0x00) << c.x;
  }
}

// Level 255 always prints and leaves no error, level 0 never prints, so the
// bits show the packing alone.
struct PackingCase {
  const char* name;
  std::vector<uint8_t> input;
  int32_t count;
  int32_t bitOffset;
  // Each input byte supplies pixelRepeat + 1 dots, so 2 means three dots per byte.
  int32_t pixelRepeat;
  std::vector<uint8_t> before;
  std::vector<uint8_t> after;
};

TEST(Mode11RowTest, BitsArePackedFromTheOffset) {
  const std::vector<uint8_t> ones(16, 255);
  const std::vector<uint8_t> zeros(16, 0);
  const std::vector<uint8_t> alternate = {255, 0, 255, 0, 255, 0, 255, 0, 255, 0};
  // Bits fill from the high end. 0xA5 is 1010 0101, so an offset of 3 keeps 101, and five dots
  // make 1011 1111, or 0xBF. A byte is written only if it holds a dot or kept bits: 3 + 13 = 16
  // bits leave the third byte alone, while 3 + 14 = 17 set its first bit and clear the rest.
  const std::vector<PackingCase> cases = {
      {"five dots after three kept bits", ones, 5, 3, 0, {0xA5, 0x11}, {0xBF, 0x11}},
      {"five blanks after three kept bits", zeros, 5, 3, 0, {0xA5, 0x11}, {0xA0, 0x11}},
      {"no dots clears the rest of the first byte", ones, 0, 3, 0, {0xA5}, {0xA0}},
      {"no dots at offset 0 writes nothing", ones, 0, 0, 0, {0xA5}, {0xA5}},
      {"ends on a byte boundary", ones, 13, 3, 0, {0xA5, 0x00, 0x5A}, {0xBF, 0xFF, 0x5A}},
      {"clears bits after the last dot", ones, 14, 3, 0, {0xA5, 0x00, 0x5A}, {0xBF, 0xFF, 0x80}},
      {"across a byte", alternate, 10, 0, 0, {0x00, 0x7F}, {0xAA, 0x80}},
      {"three dots per input byte", {255, 0, 255}, 9, 0, 2, {0x00, 0x00}, {0xE3, 0x80}},
      {"three dots per byte from the offset", {255, 0}, 6, 1, 2, {0x00}, {0x70}},
      // pixelRepeat -1 never moves past the first input byte.
      {"repeat -1 reads the first byte", {255, 0}, 8, 0, -1, {0x00, 0x33}, {0xFF, 0x33}},
      {"repeat -1 with a blank first byte", {0, 255}, 8, 0, -1, {0xFF}, {0x00}},
  };
  // Full levels print with no error left and blanks spread nothing, so both
  // kernels give the same bits.
  for (const PackingCase& c : cases) {
    for (Kernel kernel : {kSquare, kWide}) {
      HandInstance h(720, 720, kWidth);
      h.instance.params.pixelRepeat = c.pixelRepeat;
      std::vector<uint8_t> output = c.before;
      RowCall call{c.input, c.count};
      call.bitOffset = c.bitOffset;
      ASSERT_EQ(RunRow(h, call, output, kernel), RC_OK) << c.name;
      EXPECT_EQ(output, c.after) << c.name;
    }
  }
}

TEST(Mode11RowTest, WidePalestSpreadReachesItsFarthestCells) {
  HandInstance h(720, 360, kWidth);
  h.SetLimits(255, 255, 255, 0);
  // Even with the matrix adding 24, the threshold is only -6.
  h.thresholds.fill(-30);  // every level prints
  h.ramp.fill(0);
  std::vector<uint8_t> output = {0};
  // Dot 2 alone: u = 20, e = 20, the palest spread: e to dots 3..8 and
  // e >> 1 = 10 to dots 9..26; in the next row 10 at -26..-7, e at -6..-1
  // and e under the dot.
  ASSERT_EQ(RunRow(h, {{20}, 1, 2}, output, kWide), RC_OK);
  EXPECT_EQ(output[0], 0x80);
  const struct {
    int32_t x;
    int32_t expected;
  } cells[] = {{3, 20}, {8, 20},  {9, 10},  {26, 10},  {27, 0}, {2, 20},
               {1, 20}, {-4, 20}, {-5, 10}, {-24, 10}, {-25, 0}};
  // Cells at negative dots lie in the left margin of the error row. The farthest one written, -24,
  // is 26 places left of dot 2, so a spread near the row's start depends on that margin.
  for (const auto& c : cells) EXPECT_EQ(h.Cell(c.x), c.expected) << "dot " << c.x;
}

struct RefusalCase {
  const char* name;
  int32_t start;
  int32_t count;
  int32_t bitOffset;
  int32_t reservedArg;
  bool nullInput;
  bool nullOutput;
  int32_t result;
};

TEST(Mode11RowTest, RefusalsWriteNothing) {
  // The check for the reserved argument comes first: 30 + 4 is past the limit of 32, yet the
  // reserved result is returned. A start of -1 with 2 dots ends at 1, so testing the end alone
  // would accept it.
  const std::vector<RefusalCase> cases = {
      {"reserved", 0, 4, 0, 1, false, false, RC_RESERVED_ARG},
      {"reserved before range", 30, 4, 0, 1, false, false, RC_RESERVED_ARG},
      {"past the band limit", 30, 3, 0, 0, false, false, RC_OUT_OF_RANGE},
      {"negative count", 2, -1, 0, 0, false, false, RC_OUT_OF_RANGE},
      {"negative start that wraps", -1, 2, 0, 0, false, false, RC_OUT_OF_RANGE},
      {"bit offset 8", 0, 4, 8, 0, false, false, RC_OUT_OF_RANGE},
      {"negative bit offset", 0, 4, -1, 0, false, false, RC_OUT_OF_RANGE},
      {"no input row", 0, 4, 0, 0, true, false, RC_BAD_ARG2},
      {"no output row", 0, 4, 0, 0, false, true, RC_BAD_ARG3},
  };
  const std::vector<uint8_t> input(kWidth, 200);
  for (const RefusalCase& c : cases) {
    for (Kernel kernel : {kSquare, kWide}) {
      HandInstance h(720, 720, kWidth);
      // Nonzero cells expose a kernel that ran at all, since it would consume or overwrite them.
      for (int x = 0; x < kWidth; ++x) h.Cell(x) = 100 + x;
      const std::vector<int32_t> errorsBefore = h.errorRow;
      std::vector<uint8_t> output(8, 0x3C);
      EXPECT_EQ(Mode11Row(&h.instance, c.nullInput ? nullptr : input.data(),
                          c.nullOutput ? nullptr : output.data(), c.bitOffset, c.count, c.start, 0,
                          c.reservedArg, kernel),
                c.result)
          << c.name;
      EXPECT_EQ(output, std::vector<uint8_t>(8, 0x3C)) << c.name;
      EXPECT_EQ(h.errorRow, errorsBefore) << c.name;
    }
  }
}

TEST(Mode11RowTest, ErrorBeyondTheLastDotReachesALaterCall) {
  HandInstance h(720, 720, kWidth);
  std::vector<uint8_t> output = {0};
  // Dot 3 prints (e = 200 - 255) and leaves 8e = -440 in dot 4's cell.
  ASSERT_EQ(RunRow(h, {{200}, 1, 3}, output), RC_OK);
  ASSERT_EQ(h.Cell(4), -440);
  // At dot 4, level 160 meets threshold 128 + 24: it prints alone, but not
  // with the -440 >> 5 = -14 left over.
  output = {0};
  ASSERT_EQ(RunRow(h, {{160}, 1, 4}, output), RC_OK);
  EXPECT_EQ(output[0], 0x00);
  // The control run: the same level on an instance with no leftover error prints.
  HandInstance fresh(720, 720, kWidth);
  ASSERT_EQ(RunRow(fresh, {{160}, 1, 4}, output), RC_OK);
  EXPECT_EQ(output[0], 0x80);
}

TEST(Mode11RowTest, BandReachingTheLimitExactlyIsAccepted) {
  HandInstance h(720, 720, kWidth);
  std::vector<uint8_t> output(8, 0);
  // 28 + 4 = 32 is still accepted. Error sent beyond dot 31 goes to the right margin.
  EXPECT_EQ(RunRow(h, {std::vector<uint8_t>(4, 255), 4, kWidth - 4}, output), RC_OK);
  EXPECT_EQ(output[0], 0xF0);
}

TEST(Mode11RowTest, WideKernelSpreadsBlanksByTheNoDotSpreads) {
  HandInstance h(720, 360, kWidth);
  // The fourth limit separates the two no-dot spreads. 51 is above it and puts 16e in the next
  // dot; 50 is not, and takes the wider spread with 12e there and 2e as far as dots 14 and 5.
  h.SetLimits(40, 5, 2, 50);
  h.thresholds.fill(kNeverDot);
  std::vector<uint8_t> output = {0};
  ASSERT_EQ(RunRow(h, {{51}, 1, 10}, output, kWide), RC_OK);
  EXPECT_EQ(h.Cell(10), 4 * 51);
  EXPECT_EQ(h.Cell(11), 16 * 51);
  EXPECT_EQ(h.Cell(13), 2 * 51);
  EXPECT_EQ(h.Cell(14), 0);
  h.ClearErrors();
  ASSERT_EQ(RunRow(h, {{50}, 1, 10}, output, kWide), RC_OK);
  EXPECT_EQ(h.Cell(11), 12 * 50);
  EXPECT_EQ(h.Cell(14), 2 * 50);
  EXPECT_EQ(h.Cell(5), 2 * 50);
}

TEST(Mode11RowTest, WideKernelCarriesOnlyInTheLightSpread) {
  HandInstance h(720, 360, kWidth);
  h.SetLimits(40, 5, 2, 0);
  h.thresholds.fill(-30);  // every level prints, whatever the matrix cell
  h.ramp.fill(0);
  std::vector<uint8_t> output = {0, 0};
  // Dot 10 (u = 3, light spread, e = 3) carries 3 >> 1 = 1 into dot 11's next-row
  // cell. Dot 11 (u = 41, dark spread, e = 41 + (3 >> 5)) keeps 2e plus that carry.
  ASSERT_EQ(RunRow(h, {{3, 41}, 2, 10}, output, kWide), RC_OK);
  EXPECT_EQ(h.Cell(11), 2 * 41 + 1);
  EXPECT_EQ(h.Cell(10), (3 >> 1) + 2 * 41);
}

}  // namespace
}  // namespace pzn
