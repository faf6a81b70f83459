/*
 * Both functions ignore their arguments and return RC_UNSUPPORTED, so nextResource is left
 * unwritten.
 */
#include "engines/mode10/mode10.h"

namespace pzn {

int32_t Mode10ResourceStep(HalftoneInstance*, const ResourceView&, int32_t*) {
  return RC_UNSUPPORTED;
}

int32_t Mode10Band(HalftoneInstance*, const BandArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
