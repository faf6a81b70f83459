/*
 * Merges each amount's coverage counts and small-dot threshold into two records, one for dithering
 * and one for error diffusion, so that the dot decisions need no further table.
 */
#include "engines/mode10/kernels/ink_levels.h"

namespace pzn::mode10 {

namespace {
constexpr uint32_t kSmallDotClassLimit = 15;
}  // namespace

void BuildInkLevels(const CoverageTables& coverage, const int16_t* thresholds,
                    InkLevelTable* levels) {
  for (int level = 0; level < kLevels; ++level) {
    const uint32_t largeMedium = coverage.largeMediumCells[level];
    const uint32_t small = LowHalf(coverage.smallTotal[level]);
    // The high half counts large plus medium cells, so it covers both sizes; without them, 15
    // small still spreads lightly, 16 does not.
    const bool nearSpread = HighHalf(largeMedium) != 0 || small > kSmallDotClassLimit;
    levels->dithered[level] =
        InkLevel{largeMedium, static_cast<int32_t>(coverage.allDotCells[level]), 0, 0};
    const auto total = static_cast<int32_t>(HighHalf(coverage.smallTotal[level]));
    const int32_t threshold = small != 0 ? thresholds[level] : kNoSmallDotThreshold;
    // With threshold 100 and total 30 the limit is 69: 70 from the error cell just reaches 100.
    levels->diffused[level] = InkLevel{
        largeMedium,
        threshold - 1 - total,
        8 * total,
        (small != 0 ? kHistoryNewest : 0) | (nearSpread ? 0 : kLightSpreadFlag) |
            small << kSmallAmountShift,
    };
  }
}

}  // namespace pzn::mode10
