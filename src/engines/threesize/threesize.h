// Entry points of this engine for the halftone instance's routing.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/shared/band_range.h"
#include "engines/shared/instance.h"

namespace pzn {

// Four dots of two bits in each output byte.
inline constexpr BandLimits kThreeSizeBandLimits{3};

int32_t ThreeSizeResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                              int32_t* nextResource);
// Chooses the row kernel for the instance's resolution.
void ThreeSizeCompleteSequence(HalftoneInstance* instance);
int32_t ThreeSizeBand(HalftoneInstance* instance, const BandArgs& band);

}  // namespace pzn
