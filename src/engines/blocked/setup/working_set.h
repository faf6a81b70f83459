// The working rows of the block error-diffusion engine, allocated by the
// first resource step.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::blocked {

// Filler rows, the discard row for a missing second output row and the
// expansion buffers; each allocation failure ends the work with its code.
int32_t AllocFillerRows(HalftoneInstance* instance);

// Sets `replicate` from `pixelRepeat` (7 becomes 3 with input pixels doubled,
// with its two pixel buffers); other values than 0, 1, 3, 7 and -1 are
// RC_UNSUPPORTED.
int32_t SetUpReplication(HalftoneInstance* instance);

// The two attribute rows that expanded input attributes go to.
int32_t AllocAttributeExpansion(HalftoneInstance* instance);

}  // namespace pzn::blocked
