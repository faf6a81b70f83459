// The black-level table of the one-bit engine, from the colour table's
// black channel.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "engines/shared/instance.h"

namespace pzn {

// RC_OK, an allocation code, or RC_BAD_ARG1 (before allocating) when the
// table's black channel cannot be read for every node of the first axis.
int32_t BuildBlackLevels(HalftoneInstance* instance, int slot, const CmLut& lut);

}  // namespace pzn
