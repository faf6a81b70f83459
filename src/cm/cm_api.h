// The colour-conversion side as the exported functions call it.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "api/resource_view.h"

namespace pzn {

int32_t CmNewImpl(const CmSettings* settings, const HalftoneParams* params, int32_t* nextResource,
                  CmInstance** instance);
int32_t CmSetResourceImpl(CmInstance* instance, const ResourceView& resource,
                          int32_t* nextResource);
int32_t CmDeleteImpl(CmInstance* instance);
CmLut* CmGetLutImpl(CmInstance* instance);

}  // namespace pzn
