/*
 * Answers both mode-11 entry points with RC_UNSUPPORTED, leaving instance and outputs untouched.
 */
#include "engines/onebit/onebit.h"

namespace pzn {

int32_t Mode11ResourceStep(HalftoneInstance*, const ResourceView&, int32_t*) {
  return RC_UNSUPPORTED;
}

int32_t Mode11Band(HalftoneInstance*, const BandArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
