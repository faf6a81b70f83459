// Small-dot thresholds: the shared one-ink threshold table for full-weight
// dots, with the two lightest levels lowered so that isolated small dots
// start earlier.
#include "engines/mode10/setup/resource_steps.h"
#include "engines/shared/one_ink_thresholds.h"

namespace pzn::mode10 {

namespace {
constexpr int32_t kServedHRes = 360;
constexpr int kSharedThresholdKind = 2;
constexpr int16_t kFullDotWeight = 255;
constexpr int16_t kLevel1Threshold = 30;
constexpr int16_t kLevel2Threshold = 38;
}  // namespace

int32_t BuildMode10Thresholds(int16_t table[kLevels], int32_t hRes) {
  if (hRes != kServedHRes) return RC_BAD_RESOURCE;
  int16_t ramp[kLevels];
  for (int16_t& weight : ramp) weight = kFullDotWeight;
  // The vertical resolution plays no part at this horizontal resolution.
  BuildThresholdTable(kSharedThresholdKind, kServedHRes, kServedHRes, ramp, table);
  table[1] = kLevel1Threshold;
  table[2] = kLevel2Threshold;
  return RC_OK;
}

}  // namespace pzn::mode10
