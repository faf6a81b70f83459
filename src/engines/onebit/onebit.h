// Entry points of this engine for the halftone instance's routing.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/shared/instance.h"

namespace pzn {

int32_t Mode11ResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                           int32_t* nextResource);
int32_t Mode11Band(HalftoneInstance* instance, const BandArgs& band);

}  // namespace pzn
