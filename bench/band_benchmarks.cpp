#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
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

// CPU time of the calling thread, so that time the thread spends waiting
// for its core while other work runs is not counted.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The baseline over the same page and width as an engine's band job,
// continuing down the page from one band to the next.
class BaselineJob {
 public:
  BaselineJob(int width, Content content)
      : image_(SharedBandImage(content, width, PixelLayout{})),
        diffusion_(width),
        bits_(static_cast<size_t>(width + 7) / 8) {}

  void Band() {
    for (int i = 0; i < kBandRows; ++i) {
      diffusion_.Row(image_.rows[row_ % kImageRows].data(), bits_.data());
      benchmark::DoNotOptimize(bits_.data());
      ++row_;
    }
  }

 private:
  const BandImage& image_;
  FloydSteinberg diffusion_;
  std::vector<uint8_t> bits_;
  int row_ = 0;
};

// Pairs of engine and baseline slices per row; the order within a pair
// alternates, so that a slow spell of the machine weighs on both sides.
constexpr int kPairs = 9;
// CPU time each side of a pair runs for, about.
constexpr double kSliceSeconds = 0.02;

// Bands that take about kSliceSeconds, from the time of a few bands.
template <typename Job>
int BandsPerSlice(Job& job) {
  int bands = 0;
  const double start = ThreadSeconds();
  double elapsed = 0;
  while (bands < 2 || elapsed < kSliceSeconds / 4) {
    job.Band();
    ++bands;
    elapsed = ThreadSeconds() - start;
  }
  return std::max(1, static_cast<int>(kSliceSeconds / (elapsed / bands)));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs the engine's bands and the baseline's in alternating slices at the
// same width and page and reports the median, smallest and largest of the
// pairs' ratios of ns per dot, with the median ns per dot of each side.
// With versusPlain, each pair also runs the job on the plain code beside the
// baseline, and the row reports the ratios of the engine to it in the same
// way. The two jobs then share the thread's random sequence, so their dots
// are not those of --output_digests; their work is the same.
void RunPairedBands(benchmark::State& state, scenario::ResourceStore& store,
                    const scenario::ProfileRow& row, int mode, Content content,
                    SimdTarget simdTarget, bool versusPlain) {
  BandJob job(store, row, mode, content, simdTarget);
  if (job.result() != RC_OK) {
    state.SkipWithError(job.failure().c_str());
    return;
  }
  std::optional<BandJob> plain;
  if (versusPlain) {
    plain.emplace(store, row, mode, content, SimdTarget::kPlain);
    if (plain->result() != RC_OK) {
      state.SkipWithError(plain->failure().c_str());
      return;
    }
  }
  BaselineJob baseline(job.width(), content);
  const int64_t baselineDotsPerBand = static_cast<int64_t>(job.width()) * kBandRows;
  int64_t heapAllocations = 0;
  int64_t memoryLayerCalls = 0;
  std::vector<double> engineNs;
  std::vector<double> baselineNs;
  std::vector<double> ratios;
  std::vector<double> plainNs;
  std::vector<double> plainRatios;
  double engineSeconds = 0;
  for (auto _ : state) {
    const int engineBands = BandsPerSlice(job);
    const int baselineBands = BandsPerSlice(baseline);
    const int plainBands = plain ? BandsPerSlice(*plain) : 0;
    auto engineSlice = [&] {
      const int64_t heapBefore = HeapAllocations();
      const int64_t memoryBefore = MemoryLayerCalls();
      const double start = ThreadSeconds();
      for (int i = 0; i < engineBands; ++i) {
        if (job.Band() != RC_OK) return false;
      }
      const double seconds = ThreadSeconds() - start;
      heapAllocations += HeapAllocations() - heapBefore;
      memoryLayerCalls += MemoryLayerCalls() - memoryBefore;
      engineSeconds += seconds;
      engineNs.push_back(1e9 * seconds / static_cast<double>(engineBands * job.dotsPerBand()));
      return true;
    };
    auto baselineSlice = [&] {
      const double start = ThreadSeconds();
      for (int i = 0; i < baselineBands; ++i) baseline.Band();
      const double seconds = ThreadSeconds() - start;
      baselineNs.push_back(1e9 * seconds /
                           static_cast<double>(baselineBands * baselineDotsPerBand));
    };
    auto plainSlice = [&] {
      if (!plain) return true;
      const double start = ThreadSeconds();
      for (int i = 0; i < plainBands; ++i) {
        if (plain->Band() != RC_OK) return false;
      }
      const double seconds = ThreadSeconds() - start;
      plainNs.push_back(1e9 * seconds / static_cast<double>(plainBands * plain->dotsPerBand()));
      return true;
    };
    for (int pair = 0; pair < kPairs; ++pair) {
      bool banded = true;
      if (pair % 2 == 1) {
        baselineSlice();
        banded = plainSlice();
      }
      banded = banded && engineSlice();
      if (pair % 2 == 0) {
        baselineSlice();
        banded = banded && plainSlice();
      }
      if (!banded) {
        state.SkipWithError("Halftone failed while banding");
        return;
      }
      ratios.push_back(engineNs.back() / baselineNs.back());
      if (plain) plainRatios.push_back(engineNs.back() / plainNs.back());
    }
    state.SetIterationTime(engineSeconds);
  }
  state.counters["width"] = job.width();
  state.counters["pairs"] = kPairs;
  state.counters["ns_per_dot"] = Median(engineNs);
  state.counters["baseline_ns_per_dot"] = Median(baselineNs);
  state.counters["ratio_median"] = Median(ratios);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  if (plain) {
    state.counters["plain_ns_per_dot"] = Median(plainNs);
    state.counters["plain_ratio_median"] = Median(plainRatios);
    state.counters["plain_ratio_min"] = *std::min_element(plainRatios.begin(), plainRatios.end());
    state.counters["plain_ratio_max"] = *std::max_element(plainRatios.begin(), plainRatios.end());
  }
  state.counters["heap_allocations"] = static_cast<double>(heapAllocations);
  state.counters["memory_layer_calls"] = static_cast<double>(memoryLayerCalls);
  state.counters["instance_bytes"] = static_cast<double>(job.InstanceBytes());
  state.counters["inked_share"] = job.InkedShare();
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

void PrintBandDigests(scenario::ResourceStore& store, const std::vector<scenario::ProfileRow>& rows,
                      SimdTarget simdTarget) {
  constexpr int kDigestBands = 16;
  for (const BandCase& band : BandCases(rows)) {
    // A fresh thread per job, so that the random sequence of the block
    // engines starts the same way every time.
    std::string line;
    std::thread worker([&] {
      BandJob job(store, band.row, band.mode, band.content, simdTarget);
      scenario::Digest digest;
      int32_t rc = job.result();
      if (rc == RC_OK) job.AddOutput(digest);
      for (int i = 1; i < kDigestBands && rc == RC_OK; ++i) {
        rc = job.Band();
        job.AddOutput(digest);
      }
      line = rc == RC_OK ? digest.Hex() : job.failure();
    });
    worker.join();
    std::printf("%s %s\n", band.name.c_str(), line.c_str());
  }
}

void RegisterBandBenchmarks(scenario::ResourceStore& store,
                            const std::vector<scenario::ProfileRow>& rows, SimdTarget simdTarget,
                            bool versusPlain) {
  for (const BandCase& band : BandCases(rows)) {
    // One run of all the pairs: the pairing, not repetition, steadies the
    // figures, and the median ratio is taken across the pairs.
    benchmark::RegisterBenchmark(band.name.c_str(),
                                 [&store, band, simdTarget, versusPlain](benchmark::State& state) {
                                   RunPairedBands(state, store, band.row, band.mode, band.content,
                                                  simdTarget, versusPlain);
                                 })
        ->Iterations(1)
        ->Repetitions(1)
        ->UseManualTime();
  }
}

}  // namespace pzn::bench
