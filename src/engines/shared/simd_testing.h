// Test hook: runs an instance's kernels with a chosen SIMD target instead of
// the best one, so that a test can halftone the same bands with every target
// and compare the outputs with the plain code's.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"
#include "engines/shared/simd_target.h"

namespace pzn {

// Call between HalftoneNew and the resource step that completes the
// sequence, when the engine picks its kernels. RC_OK; RC_BAD_ARG2 when
// target does not run on this CPU and build; RC_UNSUPPORTED once the
// sequence has completed or failed, as the kernels are chosen by then.
int32_t UseSimdTarget(HalftoneInstance* instance, SimdTarget target);

}  // namespace pzn
