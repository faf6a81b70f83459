#include "engines/threesize/setup/jitter_curve.h"

#include "T_pzn73q.h"
#include "engines/shared/shared_records.h"

namespace pzn::threesize {

namespace {

// The first step, searching from the light end, where the curve falls from
// 4 or more to 3 or less; 0 when there is none.
int FindFadeStep(const uint8_t curve[256]) {
  for (int step = 255; step >= 1; --step) {
    if (curve[step] <= 3 && curve[step - 1] >= 4) return step;
  }
  return 0;
}

}  // namespace

int32_t BuildJitterCurve(const uint8_t curve[256], HalftoneInstance* instance, int slot) {
  const int fadeStep = FindFadeStep(curve);
  if (fadeStep == 0) return RC_BAD_RESOURCE;
  // The jitter spans about the levels the curve needs to fade out, kept even.
  const int32_t fadeLevels = 2 * (256 - fadeStep) / (curve[fadeStep - 1] + curve[fadeStep]);
  int32_t span = (fadeLevels + 1) / 2 * 2;
  if (span == 0) span = 1;

  const int32_t bytes = (2 * span + 513) / 4 * 4 + 4;
  const int32_t rc = AllocBlock(instance, slot, bytes, false);
  if (rc != RC_OK) return rc;
  int16_t* entries = static_cast<int16_t*>(instance->blocks[slot].ptr);

  const int32_t half = span / 2;
  entries[0] = static_cast<int16_t>(span);
  for (int32_t i = 1; i <= half; ++i) entries[i] = curve[0];
  for (int32_t i = 0; i < 256; ++i) entries[half + 1 + i] = curve[i];
  for (int32_t i = half + 257; i <= span + 255; ++i) entries[i] = curve[255];
  if (curve[255] == 0) {
    for (int32_t i = 256; i <= span + 255; ++i) entries[i] = 0;
  }
  return RC_OK;
}

}  // namespace pzn::threesize
