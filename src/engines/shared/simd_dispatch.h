// Picking a kernel's variant for a SIMD target.
//
// A kernel with SIMD variants keeps its plain code in an ordinary source
// file and its SIMD code in a file of its own, listed under SIMD_SOURCES in
// its folder's pzn_subsystem call; that file is built only when the build
// has SIMD, and compiles itself once per target through Highway:
//
//   #undef HWY_TARGET_INCLUDE
//   #define HWY_TARGET_INCLUDE "engines/<engine>/<file>_simd.cpp"
//   #include "hwy/foreach_target.h"  // before highway.h
//   #include "hwy/highway.h"
//
//   #include "engines/shared/simd_dispatch.h"
//
//   #if PZN_SIMD_PASS
//   HWY_BEFORE_NAMESPACE();
//   namespace pzn::<engine>::HWY_NAMESPACE {
//   void Kernel(...) { ... }           // one copy per target
//   }
//   HWY_AFTER_NAMESPACE();
//   #endif
//
//   #if HWY_ONCE
//   namespace pzn::<engine> {
//   KernelFn* SimdKernel(SimdTarget target) {
//     return PZN_CHOOSE_SIMD(target, PlainKernel, Kernel);
//   }
//   }
//   #endif
//
// The plain file calls SimdKernel(instance->simdTarget) under #if PZN_SIMD
// and uses PlainKernel otherwise, once, when the resource sequence
// completes. Highway's own dispatch is not used: it needs Highway's shared
// library, and the library depends on nothing beyond the standard library.
// For the same reason a kernel uses Highway's vector operations and macros
// only, never HWY_ASSERT, its allocator or anything else the shared library
// defines (the build turns Highway's debug checks off, as they call it;
// the release build's link checks refuse a symbol left undefined).
// Highway also passes over the file for its baseline target (N_SCALAR or
// N_EMU128); no SimdTarget maps to it, kPlain being the plain code, so
// PZN_SIMD_PASS leaves that pass empty. engines/shared/input_expansion_simd.cpp
// is a worked example.
#pragma once

#include <type_traits>

#include "engines/shared/simd_target.h"

#if PZN_SIMD
#include "hwy/detect_targets.h"
#endif

namespace pzn {

// The variant for target; plain where the kernel has none for it (a null
// variant: the build lacks the target, or the kernel gains nothing there).
template <typename Fn>
Fn ChooseSimdVariant(SimdTarget target, Fn plain, std::type_identity_t<Fn> sse4,
                     std::type_identity_t<Fn> avx2, std::type_identity_t<Fn> avx512) {
  Fn chosen = nullptr;
  switch (target) {
    case SimdTarget::kPlain:
      break;
    case SimdTarget::kSse4:
      chosen = sse4;
      break;
    case SimdTarget::kAvx2:
      chosen = avx2;
      break;
    case SimdTarget::kAvx512:
      chosen = avx512;
      break;
  }
  return chosen != nullptr ? chosen : plain;
}

}  // namespace pzn

#if PZN_SIMD
// True in the passes over a SIMD file for the targets a SimdTarget names.
#define PZN_SIMD_PASS ((HWY_TARGET & (HWY_SSE4 | HWY_AVX2 | HWY_AVX3)) != 0)
#endif

#if PZN_SIMD && (HWY_TARGETS & HWY_SSE4)
#define PZN_SIMD_VARIANT_SSE4(fn) &N_SSE4::fn
#else
#define PZN_SIMD_VARIANT_SSE4(fn) nullptr
#endif
#if PZN_SIMD && (HWY_TARGETS & HWY_AVX2)
#define PZN_SIMD_VARIANT_AVX2(fn) &N_AVX2::fn
#else
#define PZN_SIMD_VARIANT_AVX2(fn) nullptr
#endif
#if PZN_SIMD && (HWY_TARGETS & HWY_AVX3)
#define PZN_SIMD_VARIANT_AVX512(fn) &N_AVX3::fn
#else
#define PZN_SIMD_VARIANT_AVX512(fn) nullptr
#endif

// The variant of fn for target, fn being defined in every HWY_NAMESPACE of
// the enclosing namespace; plain (a function of the same type) for kPlain.
#define PZN_CHOOSE_SIMD(target, plain, fn)                                                      \
  ::pzn::ChooseSimdVariant(target, plain, PZN_SIMD_VARIANT_SSE4(fn), PZN_SIMD_VARIANT_AVX2(fn), \
                           PZN_SIMD_VARIANT_AVX512(fn))
