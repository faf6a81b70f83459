// Spread limits and threshold tables of the one-ink engines (engine kind 1:
// mode 11; kind 2: modes 3 and 6, whose table mode 10 shares).
#pragma once

#include <cstdint>

#include "T_pzn73q.h"

namespace pzn {

// Writes limits[0..3] (T1..T4) only on success: RC_OK, RC_BAD_ARG1 or
// RC_BAD_RESOURCE.
int32_t PickSpreadLimits(int engineKind, int32_t hRes, int32_t vRes, int32_t dutyAt0,
                         int32_t limits[4]);
void BuildThresholdTable(int engineKind, int32_t hRes, int32_t vRes, const int16_t ramp[256],
                         int16_t destination[256]);

}  // namespace pzn
