/*
 * Checks which instruction-set targets the CPU is reported to run, how a target is handed to an
 * instance, and that the comparison helper for SIMD variants notices a difference. Targets are
 * ordered from narrow to wide, and the tests rely on that order when they compare them with the
 * best one. On SIMD builds the answers are also held against the flags listed by the kernel. The
 * helper is tested with small made-up jobs that go wrong on purpose.
 */
#include "engines/shared/simd_target.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engines/shared/simd_testing.h"
#include "engines/shared/simd_variants.h"

namespace pzn {
namespace {

TEST(SimdTarget, PlainRunsEverywhereAndTheBestIsTheWidestThatRuns) {
  EXPECT_TRUE(SimdTargetRuns(SimdTarget::kPlain));
  const SimdTarget best = BestSimdTarget();
  EXPECT_TRUE(SimdTargetRuns(best)) << SimdTargetName(best);
  for (SimdTarget target : kSimdTargets) {
    // The comparison uses the enum's order, so a new target must be placed by its width.
    if (target > best) {
      EXPECT_FALSE(SimdTargetRuns(target)) << SimdTargetName(target);
    }
  }
}

TEST(SimdTarget, AWiderTargetRunsOnlyWhereTheNarrowerOnesDo) {
  bool narrowerRun = true;
  for (SimdTarget target : kSimdTargets) {
    if (!narrowerRun) {
      EXPECT_FALSE(SimdTargetRuns(target)) << SimdTargetName(target);
    }
    // Once a target does not run this stays false, so each wider one is required not to run
    // either.
    narrowerRun = narrowerRun && SimdTargetRuns(target);
  }
}

TEST(SimdTarget, NamesAreDistinct) {
  std::set<std::string> names;
  for (SimdTarget target : kSimdTargets) names.insert(SimdTargetName(target));
  EXPECT_EQ(names, (std::set<std::string>{"plain", "sse4", "avx2", "avx512"}));
}

#if PZN_SIMD
// The kernel's flags from /proc/cpuinfo: a second opinion on what the CPU
// has, beside the compiler's.
std::set<std::string> KernelCpuFlags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::set<std::string> flags;
    for (std::string word; words >> word;) flags.insert(word);
    return flags;
  }
  return {};
}

TEST(SimdTarget, ATargetRunsExactlyWhenTheKernelReportsItsInstructionSets) {
  const std::set<std::string> flags = KernelCpuFlags();
  // Without flags each set below would count as absent and the test would fail for want of
  // information.
  if (flags.empty()) GTEST_SKIP() << "no /proc/cpuinfo flags";
  auto has = [&](std::initializer_list<const char*> names) {
    return std::all_of(names.begin(), names.end(),
                       [&](const char* name) { return flags.count(name) != 0; });
  };
  // Each wider set includes the narrower one, so AVX2 flags without the full SSE4 group count as
  // not available. A target needs its whole group: avx512f alone is not enough for the widest.
  const bool sse4 = has({"ssse3", "sse4_1", "sse4_2", "pclmulqdq", "aes"});
  const bool avx2 = sse4 && has({"avx", "avx2", "bmi1", "bmi2", "fma", "f16c"});
  const bool avx512 = avx2 && has({"avx512f", "avx512vl", "avx512dq", "avx512bw"});
  EXPECT_EQ(SimdTargetRuns(SimdTarget::kSse4), sse4);
  EXPECT_EQ(SimdTargetRuns(SimdTarget::kAvx2), avx2);
  EXPECT_EQ(SimdTargetRuns(SimdTarget::kAvx512), avx512);
}
#else
TEST(SimdTarget, ABuildWithoutSimdRunsOnlyThePlainCode) {
  EXPECT_EQ(BestSimdTarget(), SimdTarget::kPlain);
}
#endif

TEST(UseSimdTarget, TakesATargetThatRunsUntilTheSequenceCompletes) {
  for (SimdTarget target : kSimdTargets) {
    // A fresh instance per target keeps an earlier choice from hiding a refusal; the zeroed
    // instance starts at kPlain, which a refused call must leave in place.
    HalftoneInstance instance{};
    const int32_t rc = UseSimdTarget(&instance, target);
    if (SimdTargetRuns(target)) {
      EXPECT_EQ(rc, RC_OK) << SimdTargetName(target);
      EXPECT_EQ(instance.simdTarget, target);
    } else {
      EXPECT_EQ(rc, RC_BAD_ARG2) << SimdTargetName(target);
      EXPECT_EQ(instance.simdTarget, SimdTarget::kPlain);
    }
  }
}

// Either flag, complete or failed, closes the choice. Even kPlain, which runs everywhere, is
// refused then, and the earlier target stays.
TEST(UseSimdTarget, RefusesOnceTheKernelsAreChosen) {
  const SimdTarget best = BestSimdTarget();
  for (bool complete : {true, false}) {
    HalftoneInstance instance{};
    instance.simdTarget = best;
    (complete ? instance.sequenceComplete : instance.sequenceFailed) = 1;
    EXPECT_EQ(UseSimdTarget(&instance, SimdTarget::kPlain), RC_UNSUPPORTED) << complete;
    EXPECT_EQ(instance.simdTarget, best);
  }
}

// A job whose bytes depend on the target stands for a SIMD kernel that
// strays from its plain twin; the comparison must catch it. Each strays on
// the widest target only, so that one failure is expected.
TEST(SimdVariants, ReportsAVariantThatDiffersFromPlain) {
  if (simdtest::TargetsBesidesPlain().empty()) GTEST_SKIP() << "only the plain code runs here";
  const simdtest::SimdJob straying = [](SimdTarget target) {
    simdtest::JobOutput output{{RC_OK}, std::vector<uint8_t>(64, 7)};
    if (target == BestSimdTarget()) output.bytes[40] = 8;
    return output;
  };
  // Only the job runs on a worker thread; the comparison reports its failure on the calling
  // thread, where this macro can catch it.
  EXPECT_NONFATAL_FAILURE(simdtest::ExpectEveryTargetMatchesPlain(straying, "straying"),
                          "first at byte 40 (8, plain 7)");
  // The bytes are empty in both runs, so only the result codes can give the difference away.
  const simdtest::SimdJob failing = [](SimdTarget target) {
    return simdtest::JobOutput{{target == BestSimdTarget() ? RC_BAD_ARG1 : RC_OK}, {}};
  };
  EXPECT_NONFATAL_FAILURE(simdtest::ExpectEveryTargetMatchesPlain(failing, "failing"),
                          "results of");
  // With unequal lengths the helper reports the sizes and skips the byte comparison, which would
  // otherwise read past the shorter output.
  const simdtest::SimdJob shorter = [](SimdTarget target) {
    return simdtest::JobOutput{{}, std::vector<uint8_t>(target == BestSimdTarget() ? 3 : 4)};
  };
  EXPECT_NONFATAL_FAILURE(simdtest::ExpectEveryTargetMatchesPlain(shorter, "shorter"),
                          "gave 3 bytes, plain 4");
}

}  // namespace
}  // namespace pzn
