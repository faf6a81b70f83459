// The ink duty curve of a colour table: the duty percentage runs from
// dutyAt0 at level 0 to dutyAt255 at level 255 along a parabola in 255 - E.
#pragma once

#include <cstdint>

namespace pzn {

// Duty-corrected black value of E (about E x 100 / duty percentage), in
// signed 32-bit arithmetic; false when the percentage truncates to 0.
bool DutyCorrect(int32_t e, int32_t dutyAt0, int32_t dutyAt255, uint8_t* corrected);

// The duty percentage at level i in unsigned 32-bit arithmetic.
uint32_t DutyPercentUnsigned(uint32_t i, int32_t dutyAt0, int32_t dutyAt255);

}  // namespace pzn
