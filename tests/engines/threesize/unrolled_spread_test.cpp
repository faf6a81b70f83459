/*
 * Runs SpreadUnrolled and SpreadError on two identical error rows and expects the same cells and
 * the same carry for each pattern in kAllPatterns. Each plane points at the middle of its row,
 * which leaves kErrorRowMargin cells on both sides for offsets left and right of x. A last case
 * checks one pattern against totals worked out by hand.
 */
#include "engines/threesize/kernels/unrolled_spread.h"

#include <gtest/gtest.h>

#include <array>

namespace pzn::threesize {
namespace {

const SpreadPattern* const kAllPatterns[] = {
    &kSquarePaleOddCell,  &kSquarePaleEvenCell,  &kSquareLight,       &kSquareMidOddCell,
    &kSquareMidEvenCell,  &kSquareDark,          &kSquareMediumNoDot, &kSquareSmallNoDot,
    &kTallPale,           &kTallLight,           &kTallMid,           &kTallDark,
    &kTallNoDotLight,     &kElevenBackNineAhead, &kLowResWideMid,     &kWideDark,
    &kLowResWideNoDot,    &kTenEachWay,          &kWideMid,           &kWideNoDotOddCell,
    &kWideNoDotEvenCell,  &kExtraWidePalest,     &kExtraWidePale,     &kExtraWideNoDotLight,
    &kExtraWideNoDotDark,
};

using Row = std::array<int32_t, 2 * kErrorRowMargin + 1>;

Row NumberedRow() {
  Row cells;
  // Start values differ from cell to cell, so a cell that is overwritten instead of added to shows
  // up in the comparison.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int32_t>(7 * i) - 100;
  return cells;
}

// Both spreads leave the same cells and carry for every pattern, with an
// odd negative error (halves shift arithmetically) and one whose multiples
// wrap around.
TEST(UnrolledSpread, MatchesThePaddedSpread) {
  for (const int32_t error : {-37, 0x7FFFFFF1}) {
    for (const SpreadPattern* p : kAllPatterns) {
      Row padded = NumberedRow();
      Row unrolled = NumberedRow();
      ErrorPlane paddedPlane{padded.data() + kErrorRowMargin, 11};
      ErrorPlane unrolledPlane{unrolled.data() + kErrorRowMargin, 11};
      SpreadError(paddedPlane, 0, error, *p);
      SpreadUnrolled(unrolledPlane, 0, error, *p);
      EXPECT_EQ(unrolled, padded) << "pattern at first " << int{p->first} << ", error " << error;
      EXPECT_EQ(unrolledPlane.carry, paddedPlane.carry);
    }
  }
}

TEST(UnrolledSpread, CellXTakesTheOldCarry) {
  Row cells{};
  ErrorPlane plane{cells.data() + kErrorRowMargin, 9};
  plane.cells[0] = 1000;  // already used by the decision
  plane.cells[1] = 5;
  SpreadUnrolled(plane, 0, 3, kSquareDark);
  // Error 3 times weight 4 gives 12, and times weight 8 gives 24.
  EXPECT_EQ(plane.cells[-2], 12);
  EXPECT_EQ(plane.cells[-1], 12);
  // The old carry 9 replaces the used 1000 before 3 * 8 is added, while x + 1 keeps its own 5.
  EXPECT_EQ(plane.cells[0], 9 + 24);
  EXPECT_EQ(plane.cells[1], 5 + 24);
  EXPECT_EQ(plane.cells[2], 12);
  EXPECT_EQ(plane.cells[3], 0);
  EXPECT_EQ(plane.carry, 12);
}

}  // namespace
}  // namespace pzn::threesize
