// Entry points of this engine for the halftone instance's routing.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/shared/band_range.h"
#include "engines/shared/instance.h"

namespace pzn {

// Eight dots of one bit in each output byte.
inline constexpr BandLimits kOneInkBandLimits{7};

int32_t Mode11ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                           int32_t* nextResource);
// Chooses the row kernel of the instance's resolution pair, once the last
// resource step has succeeded.
void Mode11CompleteSequence(HalftoneInstance* instance);
int32_t Mode11Band(HalftoneInstance* instance, const BandArgs& band);

}  // namespace pzn
