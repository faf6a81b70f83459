/*
 * Checks single dot decisions, without a row loop around them. A small holder supplies three
 * zeroed error planes; DecideDot takes a dot's shares and the error on its cell, picks a code and
 * spreads what remains, and the tests then read the cells and carries. Cells count in 1/32 of a
 * level, so an undropped error of 70 comes back as 32 x 70 over the cells and the carry. The rule
 * sets are also compared by the pattern they pick for a level, and the spreading and rounding
 * steps are tested on their own.
 */
#include "engines/threesize/kernels/decision_core.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engines/threesize/kernels/extra_wide_kernel.h"
#include "engines/threesize/kernels/low_res_wide_kernel.h"
#include "engines/threesize/kernels/square_kernel.h"
#include "engines/threesize/kernels/tall_kernel.h"
#include "engines/threesize/kernels/wide_kernel.h"

namespace pzn::threesize {
namespace {

// Far enough inside the 64 dots that the widest reach checked here, cells 30 - 24 = 6 and 30 + 22
// = 52, stays within the row.
constexpr int32_t kX = 30;

// Three error rows of 64 dots with their margins, all cells and carries 0.
class Planes {
 public:
  Planes() {
    for (int p = 0; p < kPlaneCount; ++p) {
      rows_[p].assign(64 + 2 * kErrorRowMargin, 0);
      // The cell pointer is set to dot 0, past the left margin, so small negative columns are
      // valid. It refers to this object's own rows, so a copy would still use the source's.
      planes_[p] = ErrorPlane{rows_[p].data() + kErrorRowMargin, 0};
    }
  }
  ErrorPlane (&get())[kPlaneCount] { return planes_; }
  int32_t& Cell(int plane, int32_t x) { return planes_[plane].cells[x]; }
  int32_t Carry(int plane) const { return planes_[plane].carry; }
  // Cells of x - 3 to x + 3 of a plane.
  std::vector<int32_t> Around(int plane, int32_t x) {
    return std::vector<int32_t>(&Cell(plane, x - 3), &Cell(plane, x + 4));
  }
  // Sum of every cell of a plane.
  int64_t Total(int plane) const {
    // Margins are included and the carry is not; a check that no error is lost must add Carry.
    int64_t sum = 0;
    for (int32_t v : rows_[plane]) sum += v;
    return sum;
  }

 private:
  std::vector<int32_t> rows_[kPlaneCount];
  ErrorPlane planes_[kPlaneCount];
};

// The context holds a bare pointer to the thresholds, so the caller's vector must outlive it. The
// limits match those of HandBuiltInstance.
DotContext Context(const std::vector<int16_t>& thresholds, int32_t offset, bool oddCell = false) {
  return DotContext{thresholds.data(), offset, oddCell, SpreadLimits{15, 3, 1}};
}

TEST(SquareDecision, NoDotSpreadsEveryPlane) {
  Planes planes;
  const std::vector<int16_t> thresholds(256, 128);
  // No share exceeds its threshold, so each becomes error in full. In the large plane weight 4
  // gives 4 x 70 = 280 and weight 8 gives 560.
  const DotCode code =
      DecideDot<SquareRules>(planes.get(), kX, DotShare{50, 60, 70}, Context(thresholds, 20));
  EXPECT_EQ(code, kNoDot);
  // x-3 .. x+3
  EXPECT_EQ(planes.Around(kLargePlane, kX), (std::vector<int32_t>{0, 280, 280, 560, 560, 280, 0}));
  EXPECT_EQ(planes.Carry(kLargePlane), 280);
  EXPECT_EQ(planes.Around(kMediumPlane, kX), (std::vector<int32_t>{0, 240, 240, 480, 480, 240, 0}));
  EXPECT_EQ(planes.Carry(kMediumPlane), 240);
  // The small plane has its own pattern: cell x gets 12 x 50 = 600 and nothing is carried.
  EXPECT_EQ(planes.Around(kSmallPlane, kX), (std::vector<int32_t>{0, 200, 200, 600, 400, 200, 0}));
  EXPECT_EQ(planes.Carry(kSmallPlane), 0);
  // Each plane keeps all of its share: 32 x share over the cells and carry.
  const int shares[kPlaneCount] = {70, 60, 50};
  for (int p = 0; p < kPlaneCount; ++p) {
    EXPECT_EQ(planes.Total(p) + planes.Carry(p), 32 * shares[p]);
  }
}

TEST(SquareDecision, LargeDotHalvesTheOtherPlanes) {
  Planes planes;
  std::vector<int16_t> thresholds(256, 128);
  thresholds[200] = 100;
  planes.Cell(kMediumPlane, kX) = 100;
  const DotCode code =
      DecideDot<SquareRules>(planes.get(), kX, DotShare{50, 60, 200}, Context(thresholds, 20));
  // The printed dot counts as 255, so the error is 200 - 255 = -55, which gives 4 x -55 = -220 and
  // 8 x -55 = -440.
  EXPECT_EQ(code, kLargeDot);
  EXPECT_EQ(planes.Around(kLargePlane, kX),
            (std::vector<int32_t>{0, -220, -220, -440, -440, -220, 0}));
  EXPECT_EQ(planes.Carry(kLargePlane), -220);
  // With a large dot the medium share of 60 is not added; the 100 already there is split, half
  // staying on cell x and half going to x + 1. The small plane, with no earlier error, stays 0
  // despite its share of 50.
  EXPECT_EQ(planes.Cell(kMediumPlane, kX), 50);
  EXPECT_EQ(planes.Cell(kMediumPlane, kX + 1), 50);
  EXPECT_EQ(planes.Carry(kMediumPlane), 0);
  EXPECT_EQ(planes.Total(kSmallPlane), 0);
}

TEST(SquareDecision, ZeroLargeShareDropsTheLargeError) {
  Planes planes;
  const std::vector<int16_t> thresholds(256, 128);
  planes.Cell(kLargePlane, kX) = 64;  // 2 levels: not enough for a dot
  planes.get()[kLargePlane].carry = 7;
  // With a large share of 0 the 64 is discarded, not spread: cell x takes the carry of 7 and the
  // carry is used up.
  DecideDot<SquareRules>(planes.get(), kX, DotShare{0, 0, 0}, Context(thresholds, 20));
  EXPECT_EQ(planes.Cell(kLargePlane, kX), 7);
  EXPECT_EQ(planes.Carry(kLargePlane), 0);
  EXPECT_EQ(planes.Total(kLargePlane), 7);
}

// The cases sit on the edge of a strict comparison: with offset 20 the medium and small threshold
// is 148, so 149 prints and 148 does not. A large share of 128 prints nothing even at -24, where a
// threshold of 104 would let it through, so the offset does not reach the large plane.
TEST(SquareDecision, OffsetRaisesMediumAndSmallButNotLarge) {
  const std::vector<int16_t> thresholds(256, 128);
  struct Case {
    DotShare share;
    int32_t offset;
    DotCode expected;
  };
  // Each plane's value is its share (cells 0); a test passes when the
  // threshold (plus offset for medium and small) is below it.
  const Case cases[] = {
      {{0, 0, 129}, 20, kLargeDot}, {{0, 0, 128}, -24, kNoDot},     {{0, 149, 0}, 20, kMediumDot},
      {{0, 148, 0}, 20, kNoDot},    {{0, 105, 0}, -24, kMediumDot}, {{149, 0, 0}, 20, kSmallDot},
      {{148, 0, 0}, 20, kNoDot},    {{105, 0, 0}, -24, kSmallDot},
  };
  // Each case needs new planes, since a decision leaves error and carry behind.
  for (const Case& c : cases) {
    Planes planes;
    EXPECT_EQ(DecideDot<SquareRules>(planes.get(), kX, c.share, Context(thresholds, c.offset)),
              c.expected)
        << c.share.small << " " << c.share.medium << " " << c.share.large << " @" << c.offset;
  }
}

// Unlike under the square rules, the offset raises the large threshold too and lowers the medium
// one, to 128 - 20 = 108.
TEST(LowResWideDecision, OffsetSignsAndZeroShareSpread) {
  const std::vector<int16_t> thresholds(256, 128);
  struct Case {
    DotShare share;
    DotCode expected;
  };
  // offset +20: large needs above 148, medium above 108, small above 148.
  const Case cases[] = {
      {{0, 0, 149}, kLargeDot}, {{0, 0, 148}, kNoDot},    {{0, 109, 0}, kMediumDot},
      {{0, 108, 0}, kNoDot},    {{149, 0, 0}, kSmallDot}, {{148, 0, 0}, kNoDot},
  };
  for (const Case& c : cases) {
    Planes planes;
    EXPECT_EQ(DecideDot<LowResWideRules>(planes.get(), kX, c.share, Context(thresholds, 20)),
              c.expected);
  }
  // A share of 0 still spreads (by the no-dot pattern) rather than dropping.
  Planes planes;
  planes.Cell(kLargePlane, kX) = 64;
  DecideDot<LowResWideRules>(planes.get(), kX, DotShare{0, 0, 0}, Context(thresholds, 20));
  // An error of 2: the no-dot pattern gives 2 x 2 to x-3..x-1, 4 x 2 to x,
  // 16 x 2 to x+1, 2 x 2 to x+2..x+3, and carries 2 x 2.
  EXPECT_EQ(planes.Around(kLargePlane, kX), (std::vector<int32_t>{4, 4, 4, 8, 32, 4, 4}));
  // The seven cells hold 60 and the carry 4, so all 64 of the original error is kept.
  EXPECT_EQ(planes.Carry(kLargePlane), 4);
}

// Which pattern a variant spreads with, by plane, share and parity.
struct ChoiceCase {
  int32_t level;
  bool oddCell;
  // Null means the error is dropped instead of spread.
  const SpreadPattern* pattern;
};

template <class Rules>
void ExpectDotPatterns(const std::vector<ChoiceCase>& cases, SpreadLimits limits) {
  const std::vector<int16_t> thresholds(256, 128);
  for (const ChoiceCase& c : cases) {
    DotContext context{thresholds.data(), 0, c.oddCell, limits};
    // Patterns are compared by address, so the rule set must return the very table named in the
    // case, not one with equal weights.
    EXPECT_EQ(&Rules::DotPattern(c.level, context), c.pattern) << "level " << c.level;
  }
}

template <class Rules>
void ExpectNoDotPatterns(Plane plane, const std::vector<ChoiceCase>& cases, SpreadLimits limits) {
  const std::vector<int16_t> thresholds(256, 128);
  for (const ChoiceCase& c : cases) {
    DotContext context{thresholds.data(), 0, c.oddCell, limits};
    EXPECT_EQ(Rules::NoDotPattern(plane, c.level, context), c.pattern)
        << "plane " << plane << " level " << c.level;
  }
}

TEST(PatternChoice, Square) {
  // Limits are inclusive upper bounds, largest first: pale up to 1, light up to 3, mid up to 15
  // and dark above. Cell parity matters for pale and mid.
  const SpreadLimits limits{15, 3, 1};
  ExpectDotPatterns<SquareRules>({{0, true, &kSquarePaleOddCell},
                                  {1, false, &kSquarePaleEvenCell},
                                  {2, true, &kSquareLight},
                                  {3, false, &kSquareLight},
                                  {10, true, &kSquareMidOddCell},
                                  {10, false, &kSquareMidEvenCell},
                                  {15, false, &kSquareMidEvenCell},
                                  {16, true, &kSquareDark},
                                  {255, false, &kSquareDark}},
                                 limits);
  ExpectNoDotPatterns<SquareRules>(
      kLargePlane, {{0, false, nullptr}, {1, false, &kSquareDark}, {200, true, &kSquareDark}},
      limits);
  // The medium plane drops its error at level 0, uses its own pattern up to the limit of 15 and
  // the dark one from 16.
  ExpectNoDotPatterns<SquareRules>(kMediumPlane,
                                   {{0, false, nullptr},
                                    {1, false, &kSquareMediumNoDot},
                                    {15, true, &kSquareMediumNoDot},
                                    {16, false, &kSquareDark}},
                                   limits);
  ExpectNoDotPatterns<SquareRules>(
      kSmallPlane, {{0, false, &kSquareSmallNoDot}, {255, true, &kSquareSmallNoDot}}, limits);
}

TEST(PatternChoice, Tall) {
  // Dots are pale up to 2, light up to 8, mid up to 111 and dark from 112. Without a dot the
  // change comes at the middle limit: 9 is the first level on the mid pattern.
  const SpreadLimits limits{111, 8, 2};
  ExpectDotPatterns<TallRules>({{2, false, &kTallPale},
                                {3, false, &kTallLight},
                                {8, true, &kTallLight},
                                {9, false, &kTallMid},
                                {111, false, &kTallMid},
                                {112, false, &kTallDark}},
                               limits);
  for (Plane plane : {kLargePlane, kMediumPlane}) {
    ExpectNoDotPatterns<TallRules>(plane,
                                   {{0, false, nullptr},
                                    {1, false, &kTallNoDotLight},
                                    {8, false, &kTallNoDotLight},
                                    {9, false, &kTallMid}},
                                   limits);
  }
  ExpectNoDotPatterns<TallRules>(
      kSmallPlane,
      {{0, false, &kTallNoDotLight}, {8, false, &kTallNoDotLight}, {9, true, &kTallMid}}, limits);
}

TEST(PatternChoice, LowResWide) {
  // Dot patterns change at levels 7 and 12, although the limits are the same 14, 3, 0 as in the
  // test of WideRules, whose patterns change at 4 and 15.
  const SpreadLimits limits{14, 3, 0};
  ExpectDotPatterns<LowResWideRules>({{0, false, &kElevenBackNineAhead},
                                      {6, true, &kElevenBackNineAhead},
                                      {7, false, &kLowResWideMid},
                                      {11, false, &kLowResWideMid},
                                      {12, false, &kWideDark},
                                      {255, false, &kWideDark}},
                                     limits);
  for (Plane plane : {kLargePlane, kMediumPlane, kSmallPlane}) {
    ExpectNoDotPatterns<LowResWideRules>(
        plane, {{0, false, &kLowResWideNoDot}, {100, true, &kLowResWideNoDot}}, limits);
  }
}

TEST(PatternChoice, Wide) {
  // Dot patterns follow the limits 3 and 14; without a dot the cell's parity picks between two
  // patterns.
  const SpreadLimits limits{14, 3, 0};
  ExpectDotPatterns<WideRules>({{0, false, &kTenEachWay},
                                {3, true, &kTenEachWay},
                                {4, false, &kWideMid},
                                {14, false, &kWideMid},
                                {15, false, &kWideDark}},
                               limits);
  for (Plane plane : {kLargePlane, kMediumPlane}) {
    ExpectNoDotPatterns<WideRules>(
        plane,
        {{0, true, nullptr}, {1, true, &kWideNoDotOddCell}, {50, false, &kWideNoDotEvenCell}},
        limits);
  }
  ExpectNoDotPatterns<WideRules>(
      kSmallPlane, {{0, true, &kWideNoDotOddCell}, {0, false, &kWideNoDotEvenCell}}, limits);
}

TEST(PatternChoice, ExtraWide) {
  // Dot patterns change at 2, 6 and 16, so these steps do not coincide with the limits 14 and 3.
  const SpreadLimits limits{14, 3, 0};
  ExpectDotPatterns<ExtraWideRules>({{0, false, &kExtraWidePalest},
                                     {1, false, &kExtraWidePalest},
                                     {2, false, &kExtraWidePale},
                                     {5, false, &kExtraWidePale},
                                     {6, false, &kElevenBackNineAhead},
                                     {15, false, &kElevenBackNineAhead},
                                     {16, false, &kTenEachWay}},
                                    limits);
  // Level 1 still depends on parity, 2 to 15 is light and 16 starts the dark pattern. Level 0
  // drops the error in these two planes, while the small plane below spreads it.
  for (Plane plane : {kLargePlane, kMediumPlane}) {
    ExpectNoDotPatterns<ExtraWideRules>(plane,
                                        {{0, false, nullptr},
                                         {1, true, &kWideNoDotOddCell},
                                         {1, false, &kWideNoDotEvenCell},
                                         {2, false, &kExtraWideNoDotLight},
                                         {15, false, &kExtraWideNoDotLight},
                                         {16, false, &kExtraWideNoDotDark}},
                                        limits);
  }
  ExpectNoDotPatterns<ExtraWideRules>(kSmallPlane,
                                      {{0, true, &kWideNoDotOddCell},
                                       {1, false, &kWideNoDotEvenCell},
                                       {2, false, &kExtraWideNoDotLight},
                                       {16, false, &kExtraWideNoDotDark}},
                                      limits);
}

TEST(SpreadError, HalfWeightsShiftArithmetically) {
  Planes planes;
  // The palest 2880 x 720 dot with an error of -5: half is -3 (arithmetic
  // shift), whole weight 1 is -5.
  SpreadError(planes.get()[kLargePlane], kX, -5, kExtraWidePalest);
  // Shifting -5 right by one rounds down to -3, where an integer division would give -2.
  EXPECT_EQ(planes.Cell(kLargePlane, kX), -3);
  EXPECT_EQ(planes.Cell(kLargePlane, kX - 9), -5);
  EXPECT_EQ(planes.Cell(kLargePlane, kX - 23), -3);
  // The cell just past the pattern's end stays 0: it reaches 23 cells back and, as checked below,
  // 21 ahead.
  EXPECT_EQ(planes.Cell(kLargePlane, kX - 24), 0);
  EXPECT_EQ(planes.Cell(kLargePlane, kX + 21), -3);
  EXPECT_EQ(planes.Cell(kLargePlane, kX + 22), 0);
  EXPECT_EQ(planes.Carry(kLargePlane), -3);
}

TEST(SpreadError, CellXTakesTheOldCarry) {
  Planes planes;
  planes.get()[kSmallPlane].carry = 9;
  planes.Cell(kSmallPlane, kX) = 1000;  // already used by the decision
  planes.Cell(kSmallPlane, kX + 1) = 5;
  SpreadError(planes.get()[kSmallPlane], kX, 3, kSquareDark);
  // Cell x is overwritten: the 1000 is gone and it holds the old carry plus 8 x 3 = 24. Cell x + 1
  // is added to, and the new carry is 4 x 3 = 12.
  EXPECT_EQ(planes.Cell(kSmallPlane, kX), 9 + 24);
  EXPECT_EQ(planes.Cell(kSmallPlane, kX + 1), 5 + 24);
  EXPECT_EQ(planes.Carry(kSmallPlane), 12);
}

// The results match (v + 16) / 32 rounded down: 16 gives 32 / 32 = 1, -16 gives 0, and -17 gives
// -1 / 32, which rounds down to -1.
TEST(RoundedLevel, RoundsHalfUpInWholeLevels) {
  EXPECT_EQ(RoundedLevel(0), 0);
  EXPECT_EQ(RoundedLevel(15), 0);
  EXPECT_EQ(RoundedLevel(16), 1);
  EXPECT_EQ(RoundedLevel(-16), 0);
  EXPECT_EQ(RoundedLevel(-17), -1);
  EXPECT_EQ(RoundedLevel(32 * 100), 100);
}

}  // namespace
}  // namespace pzn::threesize
