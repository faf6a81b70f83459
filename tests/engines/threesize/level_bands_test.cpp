#include "engines/threesize/kernels/level_bands.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engines/threesize/kernels/extra_wide_kernel.h"
#include "engines/threesize/kernels/low_res_wide_kernel.h"
#include "engines/threesize/kernels/square_kernel.h"
#include "engines/threesize/kernels/tall_kernel.h"
#include "engines/threesize/kernels/wide_kernel.h"

namespace pzn::threesize {
namespace {

const LevelBand* BandNumbered(const LevelBand* const* bands, int count, int band) {
  return band >= 0 && band < count ? bands[band] : nullptr;
}

// Every level that BandOf puts in a band gets from the band the patterns
// the kernel's own choice gives it, for both parities and every plane;
// with the limits in order, out of order and negative.
template <class Rules>
void ExpectBandsAgreeWithTheChoice(const std::vector<const LevelBand*>& bands) {
  const std::vector<int16_t> thresholds(256, 128);
  const SpreadLimits limitSets[] = {{15, 3, 1},   {14, 3, 0},   {111, 8, 2}, {1, 3, 15},
                                    {-1, -2, -3}, {40, 40, 40}, {0, 0, 0}};
  for (const SpreadLimits& limits : limitSets) {
    for (int level = 0; level < 256; ++level) {
      for (const bool odd : {false, true}) {
        const DotContext context{thresholds.data(), 0, odd, limits};
        const int band = Rules::BandOf(level, context);
        if (band == kNoBand) continue;
        SCOPED_TRACE(testing::Message()
                     << "level " << level << " odd " << odd << " band " << band << " limits "
                     << limits.first << "," << limits.second << "," << limits.third);
        const LevelBand* b = BandNumbered(bands.data(), static_cast<int>(bands.size()), band);
        ASSERT_NE(b, nullptr);
        if (b->ifDot != &kGeneralSpread) {
          EXPECT_EQ(b->ifDot, &Rules::DotPattern(level, context));
        }
        for (const Plane plane : {kLargePlane, kMediumPlane, kSmallPlane}) {
          const SpreadPattern* ifNot = odd ? b->ifNotOdd[plane] : b->ifNotEven[plane];
          if (ifNot == &kErrorDropped) ifNot = nullptr;
          EXPECT_EQ(ifNot, Rules::NoDotPattern(plane, level, context)) << "plane " << plane;
        }
      }
    }
  }
}

TEST(LevelBands, AgreeWithEachKernelsPatternChoice) {
  ExpectBandsAgreeWithTheChoice<SquareRules>(
      {&SquareRules::kBand0, &SquareRules::kBand1, &SquareRules::kBand2});
  ExpectBandsAgreeWithTheChoice<TallRules>(
      {&TallRules::kBand0, &TallRules::kBand1, &TallRules::kBand2});
  ExpectBandsAgreeWithTheChoice<WideRules>({&WideRules::kBand0, &WideRules::kBand1});
  ExpectBandsAgreeWithTheChoice<LowResWideRules>(
      {&LowResWideRules::kBand0, &LowResWideRules::kBand1, &LowResWideRules::kBand2});
  ExpectBandsAgreeWithTheChoice<ExtraWideRules>({&ExtraWideRules::kBand0, &ExtraWideRules::kBand1});
}

// The common levels of a photo lie in a band, so that the written-out
// spreads are the ones that run.
TEST(LevelBands, DarkLevelsAndLevelZeroLieInABand) {
  const std::vector<int16_t> thresholds(256, 128);
  const DotContext context{thresholds.data(), 0, false, SpreadLimits{15, 3, 1}};
  for (const int level : {0, 16, 100, 255}) {
    SCOPED_TRACE(level);
    EXPECT_NE(SquareRules::BandOf(level, context), kNoBand);
    EXPECT_NE(WideRules::BandOf(level, context), kNoBand);
    EXPECT_NE(LowResWideRules::BandOf(level, context), kNoBand);
    EXPECT_NE(ExtraWideRules::BandOf(level, context), kNoBand);
    EXPECT_NE(TallRules::BandOf(level, context), kNoBand);
  }
}

using Row = std::array<int32_t, 2 * kErrorRowMargin + 1>;

Row NumberedRow() {
  Row cells;
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int32_t>(7 * i) - 100;
  return cells;
}

// The written-out spread of a pair leaves the cells and carry SpreadError
// leaves with the pattern of the parity: with an odd negative error and one
// whose multiples wrap around.
template <PatternPair kPair>
void ExpectSameAsTheGeneralSpread() {
  for (const int32_t error : {-37, 0x7FFFFFF1}) {
    for (const bool odd : {false, true}) {
      Row written = NumberedRow();
      Row general = NumberedRow();
      ErrorPlane writtenPlane{written.data() + kErrorRowMargin, 11};
      ErrorPlane generalPlane{general.data() + kErrorRowMargin, 11};
      SpreadWrittenOut<kPair>(writtenPlane, 0, error, odd);
      SpreadError(generalPlane, 0, error, odd ? *kPair.ifOdd : *kPair.ifEven);
      EXPECT_EQ(written, general) << "error " << error << " odd " << odd;
      EXPECT_EQ(writtenPlane.carry, generalPlane.carry);
    }
  }
}

TEST(SpreadWrittenOut, MatchesTheGeneralSpread) {
  ExpectSameAsTheGeneralSpread<PatternPair{&kSquareDark, &kSquareDark}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kSquareSmallNoDot, &kSquareSmallNoDot}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kTallMid, &kTallMid}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kTallDark, &kTallDark}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kTallNoDotLight, &kTallNoDotLight}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kLowResWideMid, &kLowResWideMid}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kWideDark, &kWideDark}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kLowResWideNoDot, &kLowResWideNoDot}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kTenEachWay, &kTenEachWay}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kExtraWideNoDotDark, &kExtraWideNoDotDark}>();
  // Patterns of different reach on each side, picked by the parity mask.
  ExpectSameAsTheGeneralSpread<PatternPair{&kWideNoDotOddCell, &kWideNoDotEvenCell}>();
  ExpectSameAsTheGeneralSpread<PatternPair{&kSquarePaleOddCell, &kSquarePaleEvenCell}>();
}

}  // namespace
}  // namespace pzn::threesize
