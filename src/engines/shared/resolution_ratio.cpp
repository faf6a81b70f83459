/*
 * Sorts a resolution pair by exact ratio or by range; the first test that holds decides.
 */
#include "engines/shared/resolution_ratio.h"

namespace pzn {

ResolutionRatio ClassifyResolutionRatio(int32_t hRes, int32_t vRes) {
  const int64_t h = hRes;
  const int64_t v = vRes;
  // Must come before the equality test, which 0 x 0 would also pass.
  if (h == 0 && v == 0) return ResolutionRatio::kZeroByZero;
  if (h == v) return ResolutionRatio::kEqual;
  if (h == 2 * v) return ResolutionRatio::kTwiceAsWide;
  if (h == 4 * v) return ResolutionRatio::kFourTimesAsWide;
  if (2 * h == v) return ResolutionRatio::kTwiceAsTall;
  return ResolutionRatio::kUnlisted;
}

ResolutionWidth CompareResolutionWidth(int32_t hRes, int32_t vRes) {
  const int64_t h = hRes;
  const int64_t v = vRes;
  // 0 x 0 passes this test, so it counts as at least four times wider.
  if (h >= 4 * v) return ResolutionWidth::kAtLeastFourTimesWider;
  if (h > v) return ResolutionWidth::kWider;
  return ResolutionWidth::kNotWider;
}

}  // namespace pzn
