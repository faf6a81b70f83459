/*
 * Finishes a loaded table in place, either correcting its grid bytes through a lookup table or
 * sampling the grid to derive the gray-to-black curve.
 */
#include "cm/post_process/post_process.h"

#include <cstddef>

#include "cm/duty_curve.h"
#include "cm/interpolate.h"

namespace pzn {

int32_t DutyCorrectGrid(CmInstance* instance) {
  CmLut* lut = instance->lut;
  uint8_t corrected[256];
  bool divisible[256];
  for (int32_t e = 0; e < 256; ++e) {
    divisible[e] = DutyCorrect(e, lut->dutyAt0, lut->dutyAt255, &corrected[e]);
  }
  const size_t bytes = static_cast<size_t>(lut->gridPoints[0]) * lut->gridPoints[1] *
                       lut->gridPoints[2] * lut->outChannels;
  // All bytes are checked before the first is changed, so a refusal leaves the grid as it was.
  for (size_t b = 0; b < bytes; ++b) {
    if (!divisible[lut->gridData[b]]) return RC_BAD_RESOURCE;
  }
  for (size_t b = 0; b < bytes; ++b) lut->gridData[b] = corrected[lut->gridData[b]];
  return RC_OK;
}

int32_t BuildGrayBlackCurve(CmInstance* instance) {
  CmLut* lut = instance->lut;
  uint8_t out[256];
  if (lut->gridPoints[3] == 1) {
    uint8_t pixel[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < 256; ++i) {
      pixel[1] = pixel[2] = pixel[3] = static_cast<uint8_t>(i);
      const int32_t rc = Interpolate3(*instance, 1, pixel, out);
      if (rc != RC_OK) return rc;
      uint8_t black = out[instance->blackIndex];
      // In kind 0 only level 255 may yield 255, and in the other kinds only level 255 may yield 0.
      // Lower levels are moved one step away from that value.
      if (i < 255) {
        if (lut->tableKind == 0 && black == 255) black = 254;
        if (lut->tableKind != 0 && black == 0) black = 1;
      }
      lut->grayBlackCurve[i] = black;
    }
    return RC_OK;
  }
  for (int32_t i = 0; i < 256; ++i) {
    const int32_t rc = Interpolate4(*lut, 0, 0, 0, static_cast<uint8_t>(i), out);
    if (rc != RC_OK) return rc;
    // The black input runs against the gray level, so input 0 fills entry 255.
    lut->grayBlackCurve[255 - i] = out[instance->blackIndex];
  }
  return RC_OK;
}

}  // namespace pzn
