#include "halftone/halftone_api.h"

namespace pzn {

int32_t HalftoneNewImpl(const HalftoneParams*, const HalftoneLuts*, int32_t, int32_t*,
                        HalftoneInstance**) {
  return RC_UNSUPPORTED;
}

int32_t HalftoneSetResourceImpl(HalftoneInstance*, const ResourceView&, int32_t*) {
  return RC_UNSUPPORTED;
}

int32_t HalftoneBandImpl(HalftoneInstance*, const BandArgs&) { return RC_UNSUPPORTED; }

int32_t HalftoneDeleteImpl(HalftoneInstance*) { return RC_UNSUPPORTED; }

}  // namespace pzn
