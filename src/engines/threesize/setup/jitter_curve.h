// The jittered level curve: the gray-to-black curve padded at both ends so
// that a jitter of 0 to J - 1 can be added to any level index.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::threesize {

// Allocates the slot (J + 256 signed 16-bit entries) and fills it: entry 0
// is the span J, entry 1 + j + (255 - g) the curve level for input g and
// jitter j. RC_OK, RC_BAD_RESOURCE (the curve never falls from 4 or more to
// 3 or less) or an allocation code.
int32_t BuildJitterCurve(const uint8_t curve[256], HalftoneInstance* instance, int slot);

}  // namespace pzn::threesize
