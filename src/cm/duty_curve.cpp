/*
 * Evaluates one duty parabola in two integer forms, one dividing a level by it and one returning
 * the value itself, scaled so that 100 percent is 255.
 */
#include "cm/duty_curve.h"

#include "api/wrapping.h"

namespace pzn {

bool DutyCorrect(int32_t e, int32_t dutyAt0, int32_t dutyAt255, uint8_t* corrected) {
  const int32_t rest = 255 - e;
  const int32_t curve =
      TruncDiv(WrapAdd(WrapMul(WrapMul(rest, rest), dutyAt0 - dutyAt255), 1), 255);
  const int32_t f = WrapAdd(WrapMul(dutyAt255, 255), curve);
  // With both duties 200, e = 128 gives g = 510 and (32640 + 255) / 510 = 64.
  const int32_t g = f / 100;
  if (g == 0) return false;
  *corrected = static_cast<uint8_t>(TruncDiv(WrapAdd(WrapMul(e, 255), g / 2), g));
  return true;
}

uint32_t DutyPercentUnsigned(uint32_t i, int32_t dutyAt0, int32_t dutyAt255) {
  const uint32_t rest = 255u - i;
  const uint32_t spread = static_cast<uint32_t>(dutyAt0) - static_cast<uint32_t>(dutyAt255);
  return (static_cast<uint32_t>(dutyAt255) * 255u + (rest * rest * spread + 1u) / 255u) / 100u;
}

}  // namespace pzn
