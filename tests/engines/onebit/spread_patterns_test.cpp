/*
 * Checks how a dot's error is spread: which class a level, a dot and a cell number give, and which
 * cells that class feeds with what weights. The expected tables are ranges of weights; an error of
 * 2 is spread into a cleared buffer and the cells it changed are compared with them. One buffer
 * stands for two rows, with positive offsets still in the current row and the others already in
 * the next. Further tests cover the incoming carry, negative errors, cells that already hold a
 * value, and the joined wide spread.
 */
#include "engines/onebit/kernels/spread_patterns.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace pzn::onebit {
namespace {

// The cells a pattern touches, as offset -> share of an error, with the
// dot's own cell at offset 0 and the carry going out at key kCarryKey.
using Footprint = std::map<int, int32_t>;
// Lies outside -kReach to kReach, so the carry cannot be taken for a cell.
constexpr int kCarryKey = 100;
// Farther than any offset in the tables, the longest being -26 of the palest wide class, so a
// store a few cells too far still lands in the buffer and shows.
constexpr int kReach = 30;

// The spread of one class, square or wide, as the row pass makes it.
using SpreadClassOf = std::variant<SquareClass, WideClass>;

int32_t SpreadAs(SpreadClassOf spreadClass, int32_t error, int32_t carry, int32_t* cell) {
  // The generic lambda is compiled for both class types, so each needs a Spread it can call, and
  // both calls must return the same type.
  return std::visit([&](auto c) { return pzn::onebit::Spread(c, error, carry, cell); },
                    spreadClass);
}

Footprint FootprintOf(SpreadClassOf spreadClass, int32_t error) {
  std::array<int32_t, 2 * kReach + 1> cells{};
  int32_t* own = cells.data() + kReach;
  const int32_t carry = SpreadAs(spreadClass, error, 0, own);
  Footprint footprint;
  for (int offset = -kReach; offset <= kReach; ++offset) {
    // Only non-zero cells are kept, so an untouched cell and one given a zero share look alike.
    if (own[offset] != 0) footprint[offset] = own[offset];
  }
  if (carry != 0) footprint[kCarryKey] = carry;
  return footprint;
}

// Offsets first to last of a class table with one weight, counted in halves.
struct Range {
  int first;
  int last;
  int halves;
};

struct ClassCase {
  std::string name;
  SpreadClassOf spreadClass;
  std::vector<Range> current;  // current row, positive offsets
  std::vector<Range> next;     // next row, offsets up to 0
  int carryHalves;             // next row +1
  int sumHalves;
};

// Spreading an error of 2 turns every weight into its count of halves.
void ExpectClass(const ClassCase& c) {
  Footprint expected;
  for (const Range& r : c.current) {
    for (int offset = r.first; offset <= r.last; ++offset) expected[offset] += r.halves;
  }
  for (const Range& r : c.next) {
    for (int offset = r.first; offset <= r.last; ++offset) expected[offset] += r.halves;
  }
  // A zero carry is missing from the actual footprint, so an entry of 0 here would make the maps
  // differ.
  if (c.carryHalves != 0) expected[kCarryKey] = c.carryHalves;
  const Footprint actual = FootprintOf(c.spreadClass, 2);
  EXPECT_EQ(actual, expected) << c.name;
  int32_t sum = 0;
  for (const auto& [offset, share] : actual) sum += share;
  // 64 halves pass on 32 times the error: dark has 16 + 8 in the current row, 8 + 8 + 16 in the
  // next and 8 as carry. The palest square classes pass on 60.
  EXPECT_EQ(sum, c.sumHalves) << c.name;
}

// In falling order. A level equal to one of the first three limits stays on the paler side, so 38
// with a dot is dark while 21 is mid and 6 light.
constexpr int32_t kLimits[4] = {37, 20, 5, 2};

SquareClass Square(int32_t level, bool dot, uint16_t cell) {
  return ChooseSquareClass(level, dot, cell, kLimits);
}
WideClass Wide(int32_t level, bool dot) { return ChooseWideClass(level, dot, kLimits); }

TEST(SpreadPatternTest, SquareClassesMatchTheirTables) {
  // Cell parity moves single weights. An odd mid cell adds the 4 halves of offset 5 to offset 0,
  // making 12, and an odd palest cell uses -14 where an even one uses -15.
  const std::vector<ClassCase> cases = {
      {"dark", Square(38, true, 0), {{1, 1, 16}, {2, 2, 8}}, {{-2, -1, 8}, {0, 0, 16}}, 8, 64},
      {"no dot", Square(37, false, 0), {{1, 1, 16}, {2, 2, 8}}, {{-2, -2, 8}, {-1, 0, 16}}, 0, 64},
      {"mid, even cell",
       Square(21, true, 2),
       {{1, 2, 8}, {3, 5, 4}},
       {{-4, -2, 4}, {-1, 0, 8}},
       8,
       64},
      {"mid, odd cell",
       Square(21, true, 3),
       {{1, 2, 8}, {3, 4, 4}},
       {{-4, -2, 4}, {-1, -1, 8}, {0, 0, 12}},
       8,
       64},
      {"light",
       Square(6, true, 0),
       {{1, 3, 6}, {4, 7, 2}},
       {{-7, -6, 2}, {-5, -2, 4}, {-1, 0, 6}},
       6,
       64},
      {"pale, even cell",
       Square(2, true, 0),
       {{1, 4, 4}, {5, 9, 2}, {10, 10, 2}},
       {{-10, -5, 2}, {-4, 0, 4}},
       4,
       64},
      {"pale, odd cell",
       Square(3, true, 1),
       {{1, 4, 4}, {5, 9, 2}, {11, 11, 2}},
       {{-10, -5, 2}, {-4, 0, 4}},
       4,
       64},
      {"palest, even cell", Square(1, true, 0), {{1, 14, 2}}, {{-15, -15, 2}, {-13, 0, 2}}, 2, 60},
      {"palest, odd cell", Square(2, true, 1), {{1, 14, 2}}, {{-14, 0, 2}}, 2, 60},
  };
  for (const ClassCase& c : cases) ExpectClass(c);
}

TEST(SpreadPatternTest, WideClassesMatchTheirTables) {
  // Blanks split at the fourth limit: level 3 gives the next dot 16 times the error, level 2 only
  // 12 times and reaches farther back.
  const std::vector<ClassCase> cases = {
      {"no dot",
       Wide(3, false),
       {{1, 1, 32}, {2, 2, 8}, {3, 3, 4}},
       {{-3, -1, 4}, {0, 0, 8}},
       0,
       64},
      {"no dot, palest", Wide(2, false), {{1, 1, 24}, {2, 4, 4}}, {{-5, -1, 4}, {0, 0, 8}}, 0, 64},
      {"dark", Wide(38, true), {{1, 5, 4}, {6, 10, 2}}, {{-10, -6, 2}, {-5, 0, 4}}, 0, 64},
      {"mid", Wide(21, true), {{1, 5, 4}, {6, 12, 2}}, {{-12, -2, 2}, {-1, 0, 4}}, 0, 64},
      {"light",
       Wide(6, true),
       {{1, 13, 2}, {14, 17, 1}},
       {{-19, -14, 1}, {-13, -1, 2}, {0, 0, 1}},
       1,
       64},
      {"palest", Wide(5, true), {{1, 6, 2}, {7, 24, 1}}, {{-26, -7, 1}, {-6, 0, 2}}, 0, 64},
  };
  for (const ClassCase& c : cases) ExpectClass(c);
}

TEST(SpreadPatternTest, SquareDarkLevelSpreadsAlikeWithOrWithoutDot) {
  // Above the first limit neither the dot nor the cell's parity matters; at 37 a blank has a class
  // of its own.
  EXPECT_EQ(Square(38, false, 0), Square(38, true, 1));
  EXPECT_NE(Square(37, false, 0), Square(38, false, 0));
}

TEST(SpreadPatternTest, SquarePaleLimitDependsOnCellParity) {
  // An even cell spreads as pale at the fourth limit, an odd one only above it.
  EXPECT_EQ(Square(2, true, 0), Square(3, true, 0));
  EXPECT_NE(Square(2, true, 1), Square(3, true, 1));
  EXPECT_EQ(Square(2, true, 1), Square(1, true, 1));
}

TEST(SpreadPatternTest, DarkSpreadWithCarryIn) {
  std::array<int32_t, 9> cells{};
  int32_t* own = cells.data() + 4;
  // The own cell gets 8 x 10 plus the incoming 5, which is added unscaled, and 4 x 10 leaves as
  // the new carry.
  const int32_t carry = SpreadAs(Square(38, true, 0), 10, 5, own);
  EXPECT_EQ(own[1], 80);
  EXPECT_EQ(own[2], 40);
  EXPECT_EQ(own[-2], 40);
  EXPECT_EQ(own[-1], 40);
  EXPECT_EQ(own[0], 85);
  EXPECT_EQ(carry, 40);
  EXPECT_EQ(own[3], 0);
  EXPECT_EQ(own[-3], 0);
}

TEST(SpreadPatternTest, HalfWeightsShiftArithmetically) {
  const Footprint w5 = FootprintOf(Wide(6, true), -7);
  EXPECT_EQ(w5.at(1), -7);
  EXPECT_EQ(w5.at(13), -7);
  // Half a weight is -7 >> 1 = -4, rounded down, where a division by 2 would give -3.
  EXPECT_EQ(w5.at(14), -4);
  EXPECT_EQ(w5.at(17), -4);
  EXPECT_EQ(w5.at(-19), -4);
  EXPECT_EQ(w5.at(-13), -7);
  EXPECT_EQ(w5.at(0), -4);
  EXPECT_EQ(w5.at(kCarryKey), -4);
}

TEST(SpreadPatternTest, CellsAddToWhatTheyHold) {
  std::array<int32_t, 9> cells;
  cells.fill(3);
  int32_t* own = cells.data() + 4;
  SpreadAs(Square(38, true, 0), 1, 0, own);
  EXPECT_EQ(own[1], 3 + 8);
  EXPECT_EQ(own[-1], 3 + 4);
  // The own cell is overwritten, not added to: its old 3 is gone, while the neighbours keep
  // theirs.
  EXPECT_EQ(own[0], 8);
}

// The joined dark and no-dot spread leaves, for either outcome, the cells
// and carry of that outcome's own spread, the next dot's share included;
// also where the shares wrap.
TEST(SpreadPatternTest, WideDarkOrNoDotIsTheSpreadOfTheOutcome) {
  for (const int32_t error : {7, -13, 0x40000001, -0x7FFFFFFF}) {
    for (const bool dot : {true, false}) {
      std::array<int32_t, 2 * kReach + 1> joined{};
      // Differing start values make a share stored in the wrong cell visible.
      for (size_t i = 0; i < joined.size(); ++i) joined[i] = static_cast<int32_t>(i * 37) - 500;
      std::array<int32_t, 2 * kReach + 1> alone = joined;
      const SpreadOut out = SpreadWideDarkOrNoDot(error, dot ? -1 : 0, 5, joined.data() + kReach);
      // The joined spread returns the next dot's share instead of storing it, so it is added
      // before comparing. The large errors can overflow here, which a plain signed addition must
      // not do.
      joined[kReach + 1] = WrapAdd(joined[kReach + 1], out.nextDot);
      const int32_t carry =
          Spread(dot ? WideClass::kDark : WideClass::kNoDot, error, 5, alone.data() + kReach);
      EXPECT_EQ(joined, alone) << error << (dot ? ", dot" : ", blank");
      EXPECT_EQ(out.carry, carry) << error << (dot ? ", dot" : ", blank");
    }
  }
}

}  // namespace
}  // namespace pzn::onebit
