// The dot thresholds of the block quantizers by ink level, one curve per
// resolution ratio.
#pragma once

#include <cstdint>

namespace pzn::blocked {

// True when a curve covers the ratio of hRes to vRes.
bool HasThresholdCurve(int32_t hRes, int32_t vRes);

// Fills the 256 thresholds for hRes x vRes; without a curve for the ratio
// nothing is written.
void BuildBlockThresholds(int32_t hRes, int32_t vRes, int16_t thresholds[256]);

}  // namespace pzn::blocked
