#include "cm/cm_api.h"

namespace pzn {

int32_t CmNewImpl(const CmSettings*, const HalftoneParams*, int32_t* nextResource, CmInstance**) {
  *nextResource = 0;
  return RC_UNSUPPORTED;
}

int32_t CmSetResourceImpl(CmInstance*, const ResourceView&, int32_t*) { return RC_UNSUPPORTED; }

int32_t CmDeleteImpl(CmInstance*) { return RC_UNSUPPORTED; }

CmLut* CmGetLutImpl(CmInstance*) { return nullptr; }

}  // namespace pzn
