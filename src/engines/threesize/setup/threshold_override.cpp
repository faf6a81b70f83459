/*
 * Adjusts a built threshold table in place, either replacing it whole or resetting its light end,
 * depending on the horizontal resolution.
 */
#include "engines/threesize/setup/threshold_override.h"

#include <algorithm>

namespace pzn::threesize {

void OverrideThresholds(int16_t thresholds[256], int32_t hRes) {
  if (hRes == 1440) {
    std::copy_n(kThresholds1440, 256, thresholds);
    return;
  }
  if (hRes == 2880) {
    std::copy_n(kThresholds2880, 256, thresholds);
    return;
  }
  thresholds[1] = 30;
  // Stops at the first entry above 38: 20, 38, 45, 30 from level 2 on become 38, 38, 45, 30.
  for (int level = 2; level < 254 && thresholds[level] <= 38; ++level) thresholds[level] = 38;
}

}  // namespace pzn::threesize
