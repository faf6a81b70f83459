/*
 * Times the halftoning of a band of rows for the distinct combinations of mode, resolution and
 * content in a profile, beside a plain error diffusion at the same widths. BandCases expands the
 * profile rows into named cases, and both the registration and the digest printout walk that list,
 * so they cover the same jobs under the same names. A timed case builds its BandJob before the
 * loop and reads its counters afterwards, which keeps setup out of the time and the allocation
 * counts. The registered lambdas hold a reference to the store, so it must outlive the benchmark
 * run.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>

#include "api/memory_testing.h"
#include "band_job.h"
#include "benchmarks.h"
#include "counting_allocator.h"
#include "floyd_steinberg.h"

namespace pzn::bench {
namespace {

constexpr Content kContents[] = {Content::Photo, Content::Tint, Content::White};

int64_t MemoryLayerCalls() {
  int64_t calls = 0;
  for (memtest::Op op :
       {memtest::Op::Allocate, memtest::Op::Lock, memtest::Op::Unlock, memtest::Op::Free}) {
    calls += memtest::Calls(op);
  }
  return calls;
}

void SetDotCounters(benchmark::State& state, int width, int64_t dotsPerIteration) {
  state.counters["width"] = width;
  state.counters["dots"] = static_cast<double>(dotsPerIteration);
  // A rate counter is divided by the elapsed time, so it needs the dots of the whole run, not
  // those of one iteration.
  state.counters["dots_per_second"] = benchmark::Counter(
      static_cast<double>(dotsPerIteration) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void RunBands(benchmark::State& state, scenario::ResourceStore& store,
              const scenario::ProfileRow& row, int mode, Content content) {
  BandJob job(store, row, mode, content);
  if (job.result() != RC_OK) {
    state.SkipWithError(job.failure().c_str());
    return;
  }
  // Read after the job is built: its constructor has already run a first band, so whatever setup
  // and that band allocated drops out of the differences below.
  const int64_t heapBefore = HeapAllocations();
  const int64_t memoryBefore = MemoryLayerCalls();
  for (auto _ : state) {
    if (job.Band() != RC_OK) {
      state.SkipWithError("Halftone failed while banding");
      return;
    }
  }
  state.counters["heap_allocations"] = static_cast<double>(HeapAllocations() - heapBefore);
  state.counters["memory_layer_calls"] = static_cast<double>(MemoryLayerCalls() - memoryBefore);
  state.counters["instance_bytes"] = static_cast<double>(job.InstanceBytes());
  state.counters["inked_share"] = job.InkedShare();
  SetDotCounters(state, job.width(), job.dotsPerBand());
}

void RunBaseline(benchmark::State& state, int width, Content content) {
  // The default layout is one byte per dot with 0 for white, the ink levels that the diffusion
  // reads.
  const BandImage& image = SharedBandImage(content, width, PixelLayout{});
  FloydSteinberg diffusion(width);
  std::vector<uint8_t> bits(static_cast<size_t>(width + 7) / 8);
  int row = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBandRows; ++i) {
      // The row counter runs on across iterations, so the error carries down a page that repeats
      // after kImageRows rows.
      diffusion.Row(image.rows[row % kImageRows].data(), bits.data());
      benchmark::DoNotOptimize(bits.data());
      ++row;
    }
  }
  SetDotCounters(state, width, static_cast<int64_t>(width) * kBandRows);
}

std::string Resolution(const scenario::ProfileRow& row) {
  return std::to_string(row.hRes) + "x" + std::to_string(row.vRes);
}

struct BandCase {
  std::string name;
  scenario::ProfileRow row;
  int mode;
  Content content;
};

// Every mode at every resolution pair of the profile, on each content.
std::vector<BandCase> BandCases(const std::vector<scenario::ProfileRow>& rows) {
  std::vector<BandCase> cases;
  std::set<std::string> seen;
  for (const scenario::ProfileRow& row : rows) {
    for (int mode : scenario::ModesOf(row)) {
      const std::string job = "mode" + std::to_string(mode) + "/" + Resolution(row);
      // Profile rows that share mode and resolution would give the same benchmark name; the first
      // one stands for them.
      if (!seen.insert(job).second) continue;
      for (Content content : kContents) {
        cases.push_back({"band/" + job + "/" + ContentName(content), row, mode, content});
      }
    }
  }
  return cases;
}

}  // namespace

void PrintBandDigests(scenario::ResourceStore& store,
                      const std::vector<scenario::ProfileRow>& rows) {
  constexpr int kDigestBands = 16;
  for (const BandCase& band : BandCases(rows)) {
    // A fresh thread per job, so that the random sequence of the block
    // engines starts the same way every time.
    std::string line;
    std::thread worker([&] {
      BandJob job(store, band.row, band.mode, band.content);
      scenario::Digest digest;
      int32_t rc = job.result();
      if (rc == RC_OK) job.AddOutput(digest);
      // Starts at 1 because the constructor already made the first band. The 16 bands of 8 rows
      // cover 128 rows, two passes over the 64-row image.
      for (int i = 1; i < kDigestBands && rc == RC_OK; ++i) {
        rc = job.Band();
        job.AddOutput(digest);
      }
      line = rc == RC_OK ? digest.Hex() : job.failure();
    });
    // Joined before the next job starts, so the jobs run one at a time and the captured locals
    // outlive the thread.
    worker.join();
    std::printf("%s %s\n", band.name.c_str(), line.c_str());
  }
}

void RegisterBandBenchmarks(scenario::ResourceStore& store,
                            const std::vector<scenario::ProfileRow>& rows) {
  std::set<int> widths;
  for (const BandCase& band : BandCases(rows)) {
    // Resolutions that differ only vertically share a width, and the set gives them one baseline.
    widths.insert(A4Width(band.row.hRes));
    // The case is captured by value because the list is gone by the time the benchmark runs.
    benchmark::RegisterBenchmark(band.name.c_str(), [&store, band](benchmark::State& state) {
      RunBands(state, store, band.row, band.mode, band.content);
    });
  }
  for (int width : widths) {
    for (Content content : kContents) {
      benchmark::RegisterBenchmark(
          ("baseline/" + std::to_string(width) + "/" + ContentName(content)).c_str(),
          [width, content](benchmark::State& state) { RunBaseline(state, width, content); });
    }
  }
}

}  // namespace pzn::bench
