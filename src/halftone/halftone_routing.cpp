// Resource steps and bands of the halftone instance, routed to the engine
// of its mode.
#include "engines/blocked/blocked.h"
#include "engines/mode10/mode10.h"
#include "engines/onebit/onebit.h"
#include "engines/threesize/threesize.h"
#include "halftone/halftone_api.h"

namespace pzn {
namespace {

constexpr int32_t kNoFurtherResource = -1;
constexpr int kPatternMatrixSlot = 24;

int32_t RouteResourceStep(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t* nextResource) {
  switch (instance->mode) {
    case 7:
      return Mode7ResourceStep(instance, resource, nextResource);
    case 8:
      return Mode8ResourceStep(instance, resource, nextResource);
    case 10:
      return Mode10ResourceStep(instance, resource, nextResource);
    case 11:
      return Mode11ResourceStep(instance, resource, nextResource);
    default:
      return ThreeSizeResourceStep(instance, resource, nextResource);
  }
}

}  // namespace

int32_t HalftoneSetResourceImpl(HalftoneInstance* instance, const ResourceView& resource,
                                int32_t* nextResource) {
  if (instance->sequenceComplete != 0 || instance->sequenceFailed != 0) return RC_BAD_RESOURCE;
  const int32_t result = RouteResourceStep(instance, resource, nextResource);
  if (result != RC_OK) {
    instance->sequenceFailed = 1;
  } else if (*nextResource == kNoFurtherResource) {
    instance->sequenceComplete = 1;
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
  switch (instance->mode) {
    case 7:
    case 8:
      return BlockedBand(instance, band);
    case 10:
      return Mode10Band(instance, band);
    case 11:
      return Mode11Band(instance, band);
    default:
      return ThreeSizeBand(instance, band);
  }
}

}  // namespace pzn
