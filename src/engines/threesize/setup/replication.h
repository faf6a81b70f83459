// Splitting pixelRepeat into what the dot loop handles itself (0 or 1) and
// a replication of input pixels done before it.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::threesize {

// RC_OK or an allocation code.
int32_t SetUpReplication(HalftoneInstance* instance);

}  // namespace pzn::threesize
