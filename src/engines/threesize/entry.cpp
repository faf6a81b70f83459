/*
 * Answers both engine entry points with RC_UNSUPPORTED and leaves their arguments untouched.
 */
#include "engines/threesize/threesize.h"

namespace pzn {

int32_t ThreeSizeResourceStep(HalftoneInstance*, const ResourceView&, int32_t*) {
  return RC_UNSUPPORTED;
}

int32_t ThreeSizeBand(HalftoneInstance*, const BandArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
