// Entry points of this engine for the halftone instance's routing.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/shared/band_range.h"
#include "engines/shared/instance.h"

namespace pzn {

// Four dots of two bits in each output byte.
inline constexpr BandLimits kFourInkBandLimits{3};

int32_t Mode10ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                           int32_t* nextResource);
int32_t Mode10Band(HalftoneInstance* instance, const BandArgs& band);

}  // namespace pzn
