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

constexpr int32_t kX = 30;

// Three error rows of 64 dots with their margins, all cells and carries 0.
class Planes {
 public:
  Planes() {
    for (int p = 0; p < kPlaneCount; ++p) {
      rows_[p].assign(64 + 2 * kErrorRowMargin, 0);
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
    int64_t sum = 0;
    for (int32_t v : rows_[plane]) sum += v;
    return sum;
  }

 private:
  std::vector<int32_t> rows_[kPlaneCount];
  ErrorPlane planes_[kPlaneCount];
};

DotContext Context(const std::vector<int16_t>& thresholds, int32_t offset, bool oddM = false) {
  return DotContext{thresholds.data(), offset, oddM, SpreadLimits{15, 3, 1}};
}

TEST(SquareDecision, NoDotSpreadsEveryPlane) {
  Planes planes;
  const std::vector<int16_t> thresholds(256, 128);
  const DotCode code =
      DecideDot<SquareRules>(planes.get(), kX, DotShare{50, 60, 70}, Context(thresholds, 20));
  EXPECT_EQ(code, kNoDot);
  // x-3 .. x+3
  EXPECT_EQ(planes.Around(kLargePlane, kX), (std::vector<int32_t>{0, 280, 280, 560, 560, 280, 0}));
  EXPECT_EQ(planes.Carry(kLargePlane), 280);
  EXPECT_EQ(planes.Around(kMediumPlane, kX), (std::vector<int32_t>{0, 240, 240, 480, 480, 240, 0}));
  EXPECT_EQ(planes.Carry(kMediumPlane), 240);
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
  EXPECT_EQ(code, kLargeDot);
  EXPECT_EQ(planes.Around(kLargePlane, kX),
            (std::vector<int32_t>{0, -220, -220, -440, -440, -220, 0}));
  EXPECT_EQ(planes.Carry(kLargePlane), -220);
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
  DecideDot<SquareRules>(planes.get(), kX, DotShare{0, 0, 0}, Context(thresholds, 20));
  EXPECT_EQ(planes.Cell(kLargePlane, kX), 7);
  EXPECT_EQ(planes.Carry(kLargePlane), 0);
  EXPECT_EQ(planes.Total(kLargePlane), 7);
}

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
  for (const Case& c : cases) {
    Planes planes;
    EXPECT_EQ(DecideDot<SquareRules>(planes.get(), kX, c.share, Context(thresholds, c.offset)),
              c.expected)
        << c.share.small << " " << c.share.medium << " " << c.share.large << " @" << c.offset;
  }
}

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
  // A share of 0 still spreads (pattern O) rather than dropping.
  Planes planes;
  planes.Cell(kLargePlane, kX) = 64;
  DecideDot<LowResWideRules>(planes.get(), kX, DotShare{0, 0, 0}, Context(thresholds, 20));
  // e = 2: O gives 2e to x-3..x-1, 4e to x, 16e to x+1, 2e to x+2..x+3, carry 2e.
  EXPECT_EQ(planes.Around(kLargePlane, kX), (std::vector<int32_t>{4, 4, 4, 8, 32, 4, 4}));
  EXPECT_EQ(planes.Carry(kLargePlane), 4);
}

// Which pattern a variant spreads with, by plane, share and parity.
struct ChoiceCase {
  int32_t level;
  bool oddM;
  const SpreadPattern* pattern;
};

template <class Rules>
void ExpectDotPatterns(const std::vector<ChoiceCase>& cases, SpreadLimits limits) {
  const std::vector<int16_t> thresholds(256, 128);
  for (const ChoiceCase& c : cases) {
    DotContext context{thresholds.data(), 0, c.oddM, limits};
    EXPECT_EQ(&Rules::DotPattern(c.level, context), c.pattern) << "level " << c.level;
  }
}

template <class Rules>
void ExpectNoDotPatterns(Plane plane, const std::vector<ChoiceCase>& cases, SpreadLimits limits) {
  const std::vector<int16_t> thresholds(256, 128);
  for (const ChoiceCase& c : cases) {
    DotContext context{thresholds.data(), 0, c.oddM, limits};
    EXPECT_EQ(Rules::NoDotPattern(plane, c.level, context), c.pattern)
        << "plane " << plane << " level " << c.level;
  }
}

TEST(PatternChoice, Square) {
  const SpreadLimits limits{15, 3, 1};
  ExpectDotPatterns<SquareRules>({{0, true, &kPatternAOdd},
                                  {1, false, &kPatternAEven},
                                  {2, true, &kPatternB},
                                  {3, false, &kPatternB},
                                  {10, true, &kPatternCOdd},
                                  {10, false, &kPatternCEven},
                                  {15, false, &kPatternCEven},
                                  {16, true, &kPatternD},
                                  {255, false, &kPatternD}},
                                 limits);
  ExpectNoDotPatterns<SquareRules>(
      kLargePlane, {{0, false, nullptr}, {1, false, &kPatternD}, {200, true, &kPatternD}}, limits);
  ExpectNoDotPatterns<SquareRules>(kMediumPlane,
                                   {{0, false, nullptr},
                                    {1, false, &kPatternE},
                                    {15, true, &kPatternE},
                                    {16, false, &kPatternD}},
                                   limits);
  ExpectNoDotPatterns<SquareRules>(kSmallPlane, {{0, false, &kPatternF}, {255, true, &kPatternF}},
                                   limits);
}

TEST(PatternChoice, Tall) {
  const SpreadLimits limits{111, 8, 2};
  ExpectDotPatterns<TallRules>({{2, false, &kPatternG},
                                {3, false, &kPatternH},
                                {8, true, &kPatternH},
                                {9, false, &kPatternI},
                                {111, false, &kPatternI},
                                {112, false, &kPatternJ}},
                               limits);
  for (Plane plane : {kLargePlane, kMediumPlane}) {
    ExpectNoDotPatterns<TallRules>(plane,
                                   {{0, false, nullptr},
                                    {1, false, &kPatternK},
                                    {8, false, &kPatternK},
                                    {9, false, &kPatternI}},
                                   limits);
  }
  ExpectNoDotPatterns<TallRules>(
      kSmallPlane, {{0, false, &kPatternK}, {8, false, &kPatternK}, {9, true, &kPatternI}}, limits);
}

TEST(PatternChoice, LowResWide) {
  const SpreadLimits limits{14, 3, 0};
  ExpectDotPatterns<LowResWideRules>({{0, false, &kPatternL},
                                      {6, true, &kPatternL},
                                      {7, false, &kPatternM},
                                      {11, false, &kPatternM},
                                      {12, false, &kPatternN},
                                      {255, false, &kPatternN}},
                                     limits);
  for (Plane plane : {kLargePlane, kMediumPlane, kSmallPlane}) {
    ExpectNoDotPatterns<LowResWideRules>(plane, {{0, false, &kPatternO}, {100, true, &kPatternO}},
                                         limits);
  }
}

TEST(PatternChoice, Wide) {
  const SpreadLimits limits{14, 3, 0};
  ExpectDotPatterns<WideRules>({{0, false, &kPatternP},
                                {3, true, &kPatternP},
                                {4, false, &kPatternQ},
                                {14, false, &kPatternQ},
                                {15, false, &kPatternN}},
                               limits);
  for (Plane plane : {kLargePlane, kMediumPlane}) {
    ExpectNoDotPatterns<WideRules>(
        plane, {{0, true, nullptr}, {1, true, &kPatternROdd}, {50, false, &kPatternREven}}, limits);
  }
  ExpectNoDotPatterns<WideRules>(kSmallPlane,
                                 {{0, true, &kPatternROdd}, {0, false, &kPatternREven}}, limits);
}

TEST(PatternChoice, ExtraWide) {
  const SpreadLimits limits{14, 3, 0};
  ExpectDotPatterns<ExtraWideRules>({{0, false, &kPatternS},
                                     {1, false, &kPatternS},
                                     {2, false, &kPatternT},
                                     {5, false, &kPatternT},
                                     {6, false, &kPatternL},
                                     {15, false, &kPatternL},
                                     {16, false, &kPatternP}},
                                    limits);
  for (Plane plane : {kLargePlane, kMediumPlane}) {
    ExpectNoDotPatterns<ExtraWideRules>(plane,
                                        {{0, false, nullptr},
                                         {1, true, &kPatternROdd},
                                         {1, false, &kPatternREven},
                                         {2, false, &kPatternU},
                                         {15, false, &kPatternU},
                                         {16, false, &kPatternV}},
                                        limits);
  }
  ExpectNoDotPatterns<ExtraWideRules>(kSmallPlane,
                                      {{0, true, &kPatternROdd},
                                       {1, false, &kPatternREven},
                                       {2, false, &kPatternU},
                                       {16, false, &kPatternV}},
                                      limits);
}

TEST(SpreadError, HalfWeightsShiftArithmetically) {
  Planes planes;
  // S with e = -5: half is -3 (arithmetic shift), whole weight 1 is -5.
  SpreadError(planes.get()[kLargePlane], kX, -5, kPatternS);
  EXPECT_EQ(planes.Cell(kLargePlane, kX), -3);
  EXPECT_EQ(planes.Cell(kLargePlane, kX - 9), -5);
  EXPECT_EQ(planes.Cell(kLargePlane, kX - 23), -3);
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
  SpreadError(planes.get()[kSmallPlane], kX, 3, kPatternD);
  EXPECT_EQ(planes.Cell(kSmallPlane, kX), 9 + 24);
  EXPECT_EQ(planes.Cell(kSmallPlane, kX + 1), 5 + 24);
  EXPECT_EQ(planes.Carry(kSmallPlane), 12);
}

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
