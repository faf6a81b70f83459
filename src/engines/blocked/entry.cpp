/*
 * Each entry point here refuses its call with RC_UNSUPPORTED and leaves the instance and the next
 * resource untouched.
 */
#include "engines/blocked/blocked.h"

namespace pzn {

int32_t Mode7ResourceStep(HalftoneInstance*, const ResourceView&, int32_t*) {
  return RC_UNSUPPORTED;
}

int32_t Mode8ResourceStep(HalftoneInstance*, const ResourceView&, int32_t*) {
  return RC_UNSUPPORTED;
}

int32_t BlockedBand(HalftoneInstance*, const BandArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
