// Entry points of the block error-diffusion engine (modes 7 and 8).
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/blocked/limits.h"
#include "engines/shared/instance.h"

namespace pzn {

int32_t Mode7ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t* nextResource);
int32_t Mode8ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t* nextResource);
// Chooses the block kernel for the instance's mode and resolution.
void BlockedCompleteSequence(HalftoneInstance* instance);
int32_t BlockedBand(HalftoneInstance* instance, const BandArgs& band);

}  // namespace pzn
