/*
 * Checks the classification of a resolution pair, first alone and then through the two rules that
 * choose resources and spread limits from it. Ratios must hold exactly, without wrapping to 32
 * bits, and width is judged separately by comparing hRes with vRes and with 4 x vRes. The last
 * test runs pairs with zero, negative or very large sides through both rules, because each rule
 * asks its questions in its own order and so may answer differently for the same pair.
 */
#include "engines/shared/resolution_ratio.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engines/shared/one_ink_thresholds.h"
#include "engines/shared/shared_records.h"

namespace pzn {
namespace {

// The ends of the 32-bit range, where doubling or quadrupling a side no longer fits the type.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct RatioCase {
  std::string name;
  int32_t hRes;
  int32_t vRes;
  ResolutionRatio ratio;
};

// 0 x 0 satisfies equal, 2:1, 4:1 and 1:2 at once, so it has a value of its own and each caller
// must decide which case it falls into. Pairs outside the listed relations, such as 8:1 or 1:4,
// come back as kUnlisted. For the wrapped cases, 2 * (kMax - 1) is 4294967292, which would read as
// -4 in 32 bits.
TEST(ResolutionRatio, ClassifiesEveryPairByItsExactRelation) {
  const std::vector<RatioCase> cases = {
      {"equal", 720, 720, ResolutionRatio::kEqual},
      {"equal, low", 360, 360, ResolutionRatio::kEqual},
      {"2 : 1", 1440, 720, ResolutionRatio::kTwiceAsWide},
      {"2 : 1, low", 720, 360, ResolutionRatio::kTwiceAsWide},
      {"4 : 1", 2880, 720, ResolutionRatio::kFourTimesAsWide},
      {"4 : 1, low", 1440, 360, ResolutionRatio::kFourTimesAsWide},
      {"1 : 2", 360, 720, ResolutionRatio::kTwiceAsTall},
      {"3 : 2", 1080, 720, ResolutionRatio::kUnlisted},
      {"8 : 1", 2880, 360, ResolutionRatio::kUnlisted},
      {"1 : 4", 360, 1440, ResolutionRatio::kUnlisted},
      {"0 x 0 meets every relation", 0, 0, ResolutionRatio::kZeroByZero},
      {"zero width", 0, 720, ResolutionRatio::kUnlisted},
      {"zero height", 720, 0, ResolutionRatio::kUnlisted},
      // Negative values follow the same exact relations.
      {"negative 2 : 1", -1440, -720, ResolutionRatio::kTwiceAsWide},
      {"negative equal", -720, -720, ResolutionRatio::kEqual},
      {"mixed signs", 720, -720, ResolutionRatio::kUnlisted},
      // Each of these matches only by a product wrapped to 32 bits.
      {"2 x vRes wraps to 0", 0, kMin, ResolutionRatio::kUnlisted},
      {"2 x vRes wraps to -4", -4, kMax - 1, ResolutionRatio::kUnlisted},
      {"4 x vRes wraps to 0", 0, 1 << 30, ResolutionRatio::kUnlisted},
      {"2 x hRes wraps to 0", kMin, 0, ResolutionRatio::kUnlisted},
      {"the largest exact 2 : 1", kMax - 1, kMax / 2, ResolutionRatio::kTwiceAsWide},
      {"the smallest exact 1 : 2", kMin / 2, kMin, ResolutionRatio::kTwiceAsTall},
  };
  for (const RatioCase& c : cases) {
    EXPECT_EQ(ClassifyResolutionRatio(c.hRes, c.vRes), c.ratio) << c.name;
  }
}

struct WidthCase {
  std::string name;
  int32_t hRes;
  int32_t vRes;
  ResolutionWidth width;
};

// The four-times test is hRes >= 4 x vRes, so 2879 x 720 falls just short of 2880. It does not
// require hRes > vRes: 0 x 0 passes since 0 >= 0, and 360 x -360 passes since 360 >= -1440.
TEST(ResolutionRatio, ComparesWidthWithoutWrapping) {
  const std::vector<WidthCase> cases = {
      {"equal", 720, 720, ResolutionWidth::kNotWider},
      {"tall", 360, 720, ResolutionWidth::kNotWider},
      {"just wider", 721, 720, ResolutionWidth::kWider},
      {"3 : 2", 1080, 720, ResolutionWidth::kWider},
      {"just short of 4 : 1", 2879, 720, ResolutionWidth::kWider},
      {"4 : 1", 2880, 720, ResolutionWidth::kAtLeastFourTimesWider},
      {"8 : 1", 2880, 360, ResolutionWidth::kAtLeastFourTimesWider},
      {"0 x 0 is at least four times as wide", 0, 0, ResolutionWidth::kAtLeastFourTimesWider},
      {"a negative height", 360, -360, ResolutionWidth::kAtLeastFourTimesWider},
      {"a negative width", -360, 360, ResolutionWidth::kNotWider},
      // 4 x vRes wraps to the smallest 32-bit value here.
      {"4 x vRes beyond 32 bits", kMax, (1 << 29) + 1, ResolutionWidth::kWider},
      {"extremes", kMax, kMin, ResolutionWidth::kAtLeastFourTimesWider},
      {"extremes reversed", kMin, kMax, ResolutionWidth::kNotWider},
  };
  for (const WidthCase& c : cases) {
    EXPECT_EQ(CompareResolutionWidth(c.hRes, c.vRes), c.width) << c.name;
  }
}

// Both sides must be equal to the named pair. 1440 x 360 is 4:1 just like 2880 x 720 and still
// does not match it, and swapping the sides does not match either.
TEST(ResolutionRatio, NamedPairsMatchOnlyThemselves) {
  EXPECT_TRUE(IsResolution(2880, 720, k2880By720));
  EXPECT_FALSE(IsResolution(720, 2880, k2880By720));
  EXPECT_FALSE(IsResolution(1440, 360, k2880By720));
  EXPECT_TRUE(IsResolution(1440, 720, k1440By720));
  EXPECT_FALSE(IsResolution(2880, 1440, k1440By720));
  EXPECT_TRUE(IsResolution(720, 360, k720By360));
  EXPECT_FALSE(IsResolution(1440, 720, k720By360));
}

// The rules that read the classification, at the pairs where a careless
// reading goes astray: 0 x 0 falls to the first case of each rule that holds
// for it, and a product that wraps to 32 bits matches nothing.
struct SharedRuleCase {
  std::string name;
  int32_t hRes;
  int32_t vRes;
  int32_t matrixNumber;     // entry of {10, 11, 12, 13, 14}
  int32_t oneInkLimits;     // engine kind 1, dutyAt0 250: T1 or a result code
  int32_t threeSizeLimits;  // engine kind 2: T1 or a result code
};

// At -1440 x -720 the matrix rule finds -1440 >= 4 x -720 = -2880 and takes the 4:1 entry, while
// the limits see an exact 2:1. Kind 1 then gives 40, the row shared by 2:1 pairs, and not the 17
// kept for the exact pair 1440 x 720.
TEST(ResolutionRatio, SharedRulesAtDegeneratePairs) {
  const int16_t ids[16] = {10, 11, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  const std::vector<SharedRuleCase> cases = {
      // Matrix: 0 >= 4 x 0 picks the 4 : 1 entry; limits: equal before 2 : 1
      // for one ink, 2 : 1 before equal for three sizes.
      {"0 x 0", 0, 0, 13, 32, 14},
      {"zero width", 0, 720, 11, RC_BAD_ARG1, RC_BAD_ARG1},
      {"zero height", 720, 0, 13, RC_BAD_ARG1, RC_BAD_ARG1},
      {"2 x vRes wraps to 0", 0, kMin, 13, RC_BAD_ARG1, RC_BAD_ARG1},
      {"2 x vRes wraps to -4", -4, kMax - 1, 11, RC_BAD_ARG1, RC_BAD_ARG1},
      {"4 x vRes wraps to 0", 0, 1 << 30, 11, RC_BAD_ARG1, RC_BAD_ARG1},
      {"4 x vRes wraps below hRes", kMax, (1 << 29) + 1, 12, RC_BAD_ARG1, RC_BAD_ARG1},
      {"negative 2 : 1", -1440, -720, 13, 40, 14},
  };
  for (const SharedRuleCase& c : cases) {
    // The matrix rule has an entry for each of these pairs, so it returns RC_OK even where the
    // limits are refused.
    int32_t number = 0;
    EXPECT_EQ(PickResourceByResolution(&number, ids, c.hRes, c.vRes), RC_OK) << c.name;
    EXPECT_EQ(number, c.matrixNumber) << c.name;

    std::array<int32_t, 4> limits{};
    // Duty 250 is one that kind 1 accepts; with an unlisted duty, the pairs that pass here would
    // be refused for the duty instead.
    const int32_t oneInk = PickSpreadLimits(1, c.hRes, c.vRes, 250, limits.data());
    // A refusal puts the result code where the first limit would be, so one column of the table
    // covers both outcomes.
    EXPECT_EQ(oneInk == RC_OK ? limits[0] : oneInk, c.oneInkLimits) << c.name;
    const int32_t threeSize = PickSpreadLimits(2, c.hRes, c.vRes, 0, limits.data());
    EXPECT_EQ(threeSize == RC_OK ? limits[0] : threeSize, c.threeSizeLimits) << c.name;
  }
}

}  // namespace
}  // namespace pzn
