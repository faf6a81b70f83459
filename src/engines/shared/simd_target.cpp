// Which SIMD targets this build has and this CPU runs. The CPU is asked on
// every call rather than cached, so that the library keeps no state of its
// own; the question costs a few loads and a CPUID instruction, and is asked
// once per instance.
#include "engines/shared/simd_target.h"

#if PZN_SIMD
#include <cpuid.h>

#include "hwy/detect_targets.h"
#endif

namespace pzn {
namespace {

#if PZN_SIMD

// Each target's code is compiled for the instruction sets Highway names for
// it, so the CPU must have every one of them, not only the vector width.
bool CpuHasSse4() {
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
         __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
         __builtin_cpu_supports("aes");
}

// Not every compiler knows F16C by name in __builtin_cpu_supports: CPUID
// leaf 1 has it in bit 29 of ECX.
bool CpuHasF16c() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ecx & (1u << 29)) != 0;
}

bool CpuHasAvx2() {
  return CpuHasSse4() && __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("fma") && CpuHasF16c();
}

bool CpuHasAvx512() {
  return CpuHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
}

#endif

}  // namespace

bool SimdTargetRuns(SimdTarget target) {
#if PZN_SIMD
  // The CPU model is filled in by a constructor of the compiler's runtime;
  // a driver's own constructor may create an instance before it ran.
  __builtin_cpu_init();
#endif
  switch (target) {
    case SimdTarget::kPlain:
      return true;
#if PZN_SIMD
    case SimdTarget::kSse4:
      return (HWY_TARGETS & HWY_SSE4) != 0 && CpuHasSse4();
    case SimdTarget::kAvx2:
      return (HWY_TARGETS & HWY_AVX2) != 0 && CpuHasAvx2();
    case SimdTarget::kAvx512:
      return (HWY_TARGETS & HWY_AVX3) != 0 && CpuHasAvx512();
#else
    case SimdTarget::kSse4:
    case SimdTarget::kAvx2:
    case SimdTarget::kAvx512:
      return false;
#endif
  }
  return false;
}

SimdTarget BestSimdTarget() {
  SimdTarget best = SimdTarget::kPlain;
  for (SimdTarget target : kSimdTargets) {
    if (SimdTargetRuns(target)) best = target;
  }
  return best;
}

const char* SimdTargetName(SimdTarget target) {
  switch (target) {
    case SimdTarget::kPlain:
      return "plain";
    case SimdTarget::kSse4:
      return "sse4";
    case SimdTarget::kAvx2:
      return "avx2";
    case SimdTarget::kAvx512:
      return "avx512";
  }
  return "plain";
}

}  // namespace pzn
