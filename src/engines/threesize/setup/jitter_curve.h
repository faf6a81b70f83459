// The jittered level curve: the gray-to-black curve padded at both ends so
// that a jitter from 0 to one less than the jitter span can be added to any
// level index.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::threesize {

// Allocates the slot (span + 256 signed 16-bit entries) and fills it: entry
// 0 is the jitter span, entry 1 + jitter + (255 - input) the curve level for
// an input level and a jitter. RC_OK, RC_BAD_RESOURCE (the curve never falls from 4 or more to
// 3 or less) or an allocation code.
int32_t BuildJitterCurve(const uint8_t curve[256], HalftoneInstance* instance, int slot);

}  // namespace pzn::threesize
