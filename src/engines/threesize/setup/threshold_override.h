// The threshold table the three-size kernels use: the shared builder's
// result, replaced whole at 1440 and 2880 dpi and raised at the light end
// otherwise.
#pragma once

#include <cstdint>

namespace pzn::threesize {

extern const int16_t kThresholds1440[256];
extern const int16_t kThresholds2880[256];

void OverrideThresholds(int16_t thresholds[256], int32_t hRes);

}  // namespace pzn::threesize
