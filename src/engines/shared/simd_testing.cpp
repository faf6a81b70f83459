/*
 * Replaces the SIMD target stored in an instance, after two checks that leave it unchanged on
 * refusal.
 */
#include "engines/shared/simd_testing.h"

namespace pzn {

int32_t UseSimdTarget(HalftoneInstance* instance, SimdTarget target) {
  if (!SimdTargetRuns(target)) return RC_BAD_ARG2;
  if (instance->sequenceComplete != 0 || instance->sequenceFailed != 0) return RC_UNSUPPORTED;
  instance->simdTarget = target;
  return RC_OK;
}

}  // namespace pzn
