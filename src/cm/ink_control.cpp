/*
 * An ink-control sequence that does nothing: starting succeeds without a record or a resource, and
 * a step is refused.
 */
#include "cm/ink_control.h"

namespace pzn {

int32_t StartInkControl(CmInstance*, int32_t* nextResource, InkControl** slot) {
  *nextResource = -1;
  *slot = nullptr;
  return RC_OK;
}

int32_t InkControlStep(InkControl*, const ResourceView&, int32_t*) { return RC_BAD_RESOURCE; }

void ReleaseInkControl(InkControl*) {}

}  // namespace pzn
