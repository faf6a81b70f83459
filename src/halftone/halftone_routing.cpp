// Resource steps and bands of the halftone instance, routed to the engine
// HalftoneNew chose for its mode.
#include "halftone/engine.h"
#include "halftone/halftone_api.h"

namespace pzn {
namespace {

constexpr int32_t kNoFurtherResource = -1;
constexpr int kPatternMatrixSlot = 24;

}  // namespace

int32_t HalftoneSetResourceImpl(HalftoneInstance* instance, const ResourceView& resource,
                                int32_t* nextResource) {
  if (instance->sequenceComplete != 0 || instance->sequenceFailed != 0) return RC_BAD_RESOURCE;
  const int32_t result = instance->engine->resourceStep(instance, resource, nextResource);
  if (result != RC_OK) {
    instance->sequenceFailed = 1;
  } else if (*nextResource == kNoFurtherResource) {
    instance->sequenceComplete = 1;
    if (instance->engine->completeSequence != nullptr) instance->engine->completeSequence(instance);
  }
  return result;
}

int32_t HalftoneBandImpl(HalftoneInstance* instance, const BandArgs& band) {
  // Before the sequence is complete the engine's tables may be missing. A
  // resource list that starts with -1 completes the sequence at once, before
  // any engine has read its pattern matrix: such an instance has no tables.
  if (instance->sequenceComplete == 0 || instance->sequenceFailed != 0 ||
      instance->blocks[kPatternMatrixSlot].ptr == nullptr) {
    return RC_UNSUPPORTED;
  }
  return instance->engine->band(instance, band);
}

}  // namespace pzn
