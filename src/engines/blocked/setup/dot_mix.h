// How much of each dot size to print at each encoded ink level (mode 7).
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/blocked/setup/tables.h"

namespace pzn::blocked {

// Builds the 512 entries from a DotSplitTable resource; decode is false for
// input formats whose levels are linear already. RC_BAD_RESOURCE when the
// table does not hold 512 entries.
int32_t BuildDotMix(const ResourceView& resource, bool decode, DotMixEntry mix[512]);

}  // namespace pzn::blocked
