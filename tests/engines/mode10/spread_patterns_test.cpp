/*
 * Checks the pattern in which SpreadError hands a dot's error to its neighbours, one spread class
 * at a time. SpreadAround spreads a single error into a zeroed row and returns the changed offsets
 * and the carry left behind, which each test compares with a written-out pattern. In all of these
 * patterns the weights, with that of the outgoing carry, add up to 32.
 */
#include "engines/mode10/kernels/spread_patterns.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace pzn::mode10 {
namespace {

// Leaves 20 dots on either side, more than the furthest offset expected below, 11.
constexpr int kCentre = 20;

// Offsets that changed, with their new values, after spreading into a
// zeroed neighbourhood.
struct Spread {
  std::map<int, int32_t> cells;
  int32_t carry;
};

Spread SpreadAround(SpreadClass spreadClass, bool oddCell, int32_t error, int32_t carryIn) {
  // Interleaved cells: the spread must keep to its own lane.
  std::vector<int32_t> row((2 * kCentre + 1) * kDotStep, 0);
  int32_t carry = carryIn;
  SpreadError(&row[kCentre * kDotStep], error, spreadClass, oddCell, &carry);
  Spread s{{}, carry};
  for (int i = 0; i < static_cast<int>(row.size()); ++i) {
    if (row[i] == 0) continue;
    if (i % kDotStep != 0) ADD_FAILURE() << "cell " << i << " of another lane changed";
    // Turns the cell index into a dot offset from the centre: cell 18 * kDotStep becomes -2.
    s.cells[i / kDotStep - kCentre] = row[i];
  }
  return s;
}

TEST(Mode10Spread, DenseInkWithACarryComingIn) {
  // The weights are 4, 4, 8, 8, 4 and 4 for the carry. The incoming 5 joins the dot's own cell: 8
  // x 10 + 5 = 85.
  const Spread s = SpreadAround(SpreadClass::kDenseInk, false, 10, 5);
  const std::map<int, int32_t> expected = {{-2, 40}, {-1, 40}, {0, 85}, {1, 80}, {2, 40}};
  EXPECT_EQ(s.cells, expected);
  EXPECT_EQ(s.carry, 40);
}

TEST(Mode10Spread, LightInkNoDotPassesNoCarry) {
  // The dot's own cell gets 8 x -3 + 7 = -17. The incoming 7 is used up there and the carry is set
  // to 0.
  const Spread s = SpreadAround(SpreadClass::kLightInkNoDot, true, -3, 7);
  const std::map<int, int32_t> expected = {{-2, -12}, {-1, -24}, {0, -17}, {1, -24}, {2, -12}};
  EXPECT_EQ(s.cells, expected);
  EXPECT_EQ(s.carry, 0);
}

TEST(Mode10Spread, ManySmallReachesFurtherOnOddCells) {
  // With an error of 1 the cells show the weights themselves. An odd cell moves 2 of the centre's
  // 6 out to offset 5.
  const Spread odd = SpreadAround(SpreadClass::kLightInkManySmall, true, 1, 0);
  const std::map<int, int32_t> oddCells = {{-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}, {0, 4},
                                           {1, 4},  {2, 4},  {3, 2},  {4, 2},  {5, 2}};
  EXPECT_EQ(odd.cells, oddCells);
  EXPECT_EQ(odd.carry, 4);
  const Spread even = SpreadAround(SpreadClass::kLightInkManySmall, false, 1, 0);
  const std::map<int, int32_t> evenCells = {{-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}, {0, 6},
                                            {1, 4},  {2, 4},  {3, 2},  {4, 2}};
  EXPECT_EQ(even.cells, evenCells);
  EXPECT_EQ(even.carry, 4);
}

TEST(Mode10Spread, SomeSmall) {
  // An error of 2 doubles the weights: the cells hold 58 = 2 x 29, and the carry 6 = 2 x 3
  // completes the 32.
  const Spread s = SpreadAround(SpreadClass::kLightInkSomeSmall, false, 2, 0);
  const std::map<int, int32_t> expected = {{-7, 2}, {-6, 2}, {-5, 4}, {-4, 4}, {-3, 4},
                                           {-2, 4}, {-1, 6}, {0, 6},  {1, 6},  {2, 6},
                                           {3, 6},  {4, 2},  {5, 2},  {6, 2},  {7, 2}};
  EXPECT_EQ(s.cells, expected);
  EXPECT_EQ(s.carry, 6);
}

TEST(Mode10Spread, FewestSmallFarTapDependsOnTheCell) {
  for (bool oddCell : {false, true}) {
    const Spread s = SpreadAround(SpreadClass::kLightInkFewestSmall, oddCell, 1, 0);
    std::map<int, int32_t> expected;
    for (int k = -10; k <= -5; ++k) expected[k] = 1;
    for (int k = -4; k <= 4; ++k) expected[k] = 2;
    for (int k = 5; k <= 9; ++k) expected[k] = 1;
    // The last single weight lands on offset 10 for an odd cell and on 11, leaving a gap at 10,
    // for an even one.
    expected[oddCell ? 10 : 11] = 1;
    EXPECT_EQ(s.cells, expected) << oddCell;
    EXPECT_EQ(s.carry, 2);
  }
}

}  // namespace
}  // namespace pzn::mode10
