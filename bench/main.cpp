// Benchmarks of every engine on the demo profile, with a plain error
// diffusion as the baseline. Besides Google Benchmark's own flags:
//
//   pzn_bench [--profile=DIR] [--table_json=FILE] [--output_digests]
//             [--simd_target=plain|sse4|avx2|avx512] [--versus_plain]
//
// prints the summary table at the end and, with --table_json, writes it.
// The engines run the SIMD target given (by default the best this CPU
// runs); --versus_plain pairs each band row with the same job on the plain
// code too, and the table gives the ratio of the two.
// Exits with 1 when a band allocated memory. --output_digests runs no
// benchmark: it prints a digest of each benchmark page's dots instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "benchmarks.h"
#include "command_flags.h"
#include "engines/shared/simd_target.h"
#include "table_reporter.h"

namespace {

// True when name is a SIMD target's name (SimdTargetName); the target goes
// to *target.
bool ParseSimdTarget(const std::string& name, pzn::SimdTarget* target) {
  for (pzn::SimdTarget candidate : pzn::kSimdTargets) {
    if (name == pzn::SimdTargetName(candidate)) {
      *target = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using pzn::bench::TakeFlag;
  benchmark::Initialize(&argc, argv);
  std::string profile = PZN_DEMO_PROFILE_DIR;
  std::string jsonPath;
  bool outputDigests = false;
  bool versusPlain = false;
  std::string targetName;
  pzn::SimdTarget simdTarget = pzn::BestSimdTarget();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--output_digests") {
      outputDigests = true;
    } else if (argument == "--versus_plain") {
      versusPlain = true;
    } else if (TakeFlag(argument, "simd_target", &targetName)) {
      if (!ParseSimdTarget(targetName, &simdTarget)) {
        std::fprintf(stderr, "pzn_bench: --simd_target=%s: not one of plain, sse4, avx2, avx512\n",
                     targetName.c_str());
        return 2;
      }
      if (!pzn::SimdTargetRuns(simdTarget)) {
        std::fprintf(stderr, "pzn_bench: --simd_target=%s: this CPU or build does not run it\n",
                     targetName.c_str());
        return 2;
      }
    } else if (!TakeFlag(argument, "profile", &profile) &&
               !TakeFlag(argument, "table_json", &jsonPath)) {
      std::fprintf(stderr, "pzn_bench: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const std::vector<pzn::scenario::ProfileRow> rows = pzn::scenario::ReadRows(profile);
  if (rows.empty()) {
    std::fprintf(stderr, "pzn_bench: no profile rows in %s\n", profile.c_str());
    return 2;
  }
  pzn::scenario::ResourceStore store(profile);
  if (outputDigests) {
    pzn::bench::PrintBandDigests(store, rows, simdTarget);
    return 0;
  }
  pzn::bench::RegisterBandBenchmarks(store, rows, simdTarget, versusPlain);
  pzn::bench::RegisterSetupBenchmarks(store, rows);

  pzn::bench::TableReporter reporter(jsonPath, pzn::SimdTargetName(simdTarget));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.bandingAllocationFree() ? 0 : 1;
}
