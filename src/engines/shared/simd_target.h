// The SIMD code sets an engine may run its kernels with. An instance takes
// one when it is created (HalftoneInstance::simdTarget) and its engine picks
// its kernels from it once, when the resource sequence completes; every set
// gives the same bits as the plain code.
#pragma once

#include <cstdint>

namespace pzn {

// kPlain is the portable code and runs everywhere; the others are compiled
// only where the build has SIMD (PZN_SIMD) for an x86-64 target.
enum class SimdTarget : uint8_t { kPlain, kSse4, kAvx2, kAvx512 };

// Every target, narrowest first.
inline constexpr SimdTarget kSimdTargets[] = {SimdTarget::kPlain, SimdTarget::kSse4,
                                              SimdTarget::kAvx2, SimdTarget::kAvx512};

// True when this build has code for target and this CPU can run it.
bool SimdTargetRuns(SimdTarget target);

// The widest target that runs.
SimdTarget BestSimdTarget();

// "plain", "sse4", "avx2", "avx512".
const char* SimdTargetName(SimdTarget target);

}  // namespace pzn
