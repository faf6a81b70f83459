/*
 * Checks that spreading an error over a span padded with zero weights has the same effect as
 * spreading it over the pattern's real length. One test proves that the padded span fits the row
 * margins and that the padding weights are zero; the other runs SpreadError and compares every
 * cell in reach. Both walk the same pattern list.
 */
#include <gtest/gtest.h>

#include <array>

#include "engines/threesize/kernels/error_plane.h"

namespace pzn::threesize {
namespace {

const SpreadPattern* const kWholePatterns[] = {
    &kSquarePaleOddCell,
    &kSquarePaleEvenCell,
    &kSquareLight,
    &kSquareMidOddCell,
    &kSquareMidEvenCell,
    &kSquareDark,
    &kSquareMediumNoDot,
    &kSquareSmallNoDot,
    &kTallPale,
    &kTallLight,
    &kTallMid,
    &kTallDark,
    &kTallNoDotLight,
    &kElevenBackNineAhead,
    &kLowResWideMid,
    &kWideDark,
    &kLowResWideNoDot,
    &kTenEachWay,
    &kWideMid,
    &kWideNoDotOddCell,
    &kWideNoDotEvenCell,
    &kExtraWidePale,
    &kExtraWideNoDotLight,
    &kExtraWideNoDotDark,
};

TEST(PaddedSpread, PaddedSpansStayInsideTheMargins) {
  for (const SpreadPattern* p : kWholePatterns) {
    EXPECT_FALSE(p->hasHalves);
    EXPECT_GE(p->first, -kErrorRowMargin);
    // The padded end counts here, not the pattern's own, because the padded cells are touched too
    // even though their weight is 0.
    EXPECT_LT(p->first + PaddedSpan(p->length) - 1, kErrorRowMargin);
    for (int i = p->length; i < kMaxPatternSpan; ++i) EXPECT_EQ(p->weights[i], 0);
  }
}

TEST(PaddedSpread, PaddingLeavesTheCellsBeyondThePatternUnchanged) {
  constexpr int32_t kError = -37;
  constexpr int32_t kCarry = 11;
  for (const SpreadPattern* p : kWholePatterns) {
    std::array<int32_t, 2 * kErrorRowMargin + 1> cells;
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int32_t>(1000 + i);
    const std::array<int32_t, 2 * kErrorRowMargin + 1> before = cells;
    ErrorPlane plane{cells.data() + kErrorRowMargin, kCarry};
    SpreadError(plane, 0, kError, *p);
    for (int offset = -kErrorRowMargin; offset <= kErrorRowMargin; ++offset) {
      const int index = offset - p->first;
      const int32_t weight = index >= 0 && index < p->length ? p->weights[index] : 0;
      // The dot's own cell starts from the carry, and its old content is dropped. With a weight of
      // 2 it would end as 11 + 2 x -37 = -63.
      const int32_t start = offset == 0 ? kCarry : before[offset + kErrorRowMargin];
      EXPECT_EQ(cells[offset + kErrorRowMargin], start + weight * kError) << "offset " << offset;
    }
    EXPECT_EQ(plane.carry, p->carry * kError);
  }
}

}  // namespace
}  // namespace pzn::threesize
