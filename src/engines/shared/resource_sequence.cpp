/*
 * Turns a running call count into an index into the engine's table of step functions.
 */
#include "engines/shared/resource_sequence.h"

#include "api/wrapping.h"

namespace pzn {

int32_t RunResourceStep(HalftoneInstance* instance, const ResourceSequence& sequence,
                        const ResourceView& resource, int32_t* nextResource) {
  instance->resourceStep = WrapAdd(instance->resourceStep, 1);
  if (sequence.entryCheck != nullptr) {
    const int32_t refusal = sequence.entryCheck(instance);
    if (refusal != RC_OK) return refusal;
  }
  const int32_t step = instance->resourceStep;
  // Steps count from 1: with stepCount 3, call 3 runs steps[2] and call 4 is refused before
  // indexing.
  if (step < 1 || step > sequence.stepCount) return RC_BAD_RESOURCE;
  return sequence.steps[step - 1](instance, resource, nextResource);
}

}  // namespace pzn
