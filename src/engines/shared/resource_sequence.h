// An engine's resource sequence as data: the steps in the order the caller
// hands their resources over, and the check every step makes first.
//
// Each call of HalftoneSetResource is one step: the instance's step counter
// advances by one whatever the outcome, the entry check runs, then the
// step of that number. A call past the last step is refused; so is every
// call after a failed or final step, by the routing above the engines.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/shared/instance.h"

namespace pzn {

// One step: reads `resource` (which some steps ignore) and names the
// resource the caller is to pass next, -1 after the last.
using ResourceStep = int32_t (*)(HalftoneInstance* instance, const ResourceView& resource,
                                 int32_t* nextResource);

// RC_OK when the instance may take a step of this engine.
using ResourceEntryCheck = int32_t (*)(const HalftoneInstance* instance);

struct ResourceSequence {
  ResourceEntryCheck entryCheck;  // null: every instance may take the steps
  const ResourceStep* steps;
  int32_t stepCount;
};

int32_t RunResourceStep(HalftoneInstance* instance, const ResourceSequence& sequence,
                        const ResourceView& resource, int32_t* nextResource);

}  // namespace pzn
