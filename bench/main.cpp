// Benchmarks of every engine on the demo profile, with a plain error
// diffusion as the baseline. Besides Google Benchmark's own flags:
//
//   pzn_bench [--profile=DIR] [--table_json=FILE] [--output_digests]
//
// prints the summary table at the end and, with --table_json, writes it.
// Exits with 1 when a band allocated memory. --output_digests runs no
// benchmark: it prints a digest of each benchmark page's dots instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "benchmarks.h"
#include "command_flags.h"
#include "table_reporter.h"

int main(int argc, char** argv) {
  using pzn::bench::TakeFlag;
  benchmark::Initialize(&argc, argv);
  std::string profile = PZN_DEMO_PROFILE_DIR;
  std::string jsonPath;
  bool outputDigests = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--output_digests") {
      outputDigests = true;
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
    pzn::bench::PrintBandDigests(store, rows);
    return 0;
  }
  pzn::bench::RegisterBandBenchmarks(store, rows);
  pzn::bench::RegisterSetupBenchmarks(store, rows);

  pzn::bench::TableReporter reporter(jsonPath);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.bandingAllocationFree() ? 0 : 1;
}
