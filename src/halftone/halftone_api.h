// The halftone side as the exported functions call it.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "api/resource_view.h"
#include "engines/shared/instance.h"

namespace pzn {

// Refusals found after the record is allocated set *instance to null; earlier ones leave it
// unwritten.
int32_t HalftoneNewImpl(const HalftoneParams* params, const HalftoneLuts* luts, int32_t reserved,
                        int32_t* firstResource, HalftoneInstance** instance);
int32_t HalftoneSetResourceImpl(HalftoneInstance* instance, const ResourceView& resource,
                                int32_t* nextResource);
int32_t HalftoneBandImpl(HalftoneInstance* instance, const BandArgs& band);
// If a table block cannot be unlocked or freed, the record stays allocated and the call can be
// repeated.
int32_t HalftoneDeleteImpl(HalftoneInstance* instance);

}  // namespace pzn
