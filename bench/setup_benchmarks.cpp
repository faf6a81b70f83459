/*
 * Registers the timed setup steps with Google Benchmark: colour conversion per engine, the
 * resource sequence per mode, and the table resampling of mode 7 alone. RegisterSetupBenchmarks
 * picks a profile row for each case through Representative and registers a lambda that later calls
 * one of the Run functions. The lambdas hold a copy of their row but only a reference to the
 * resource store, so the store must outlive the benchmark run. A failing library call ends the
 * benchmark through SkipWithError.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <string>

#include "api/memory.h"
#include "band_job.h"
#include "benchmarks.h"
#include "counting_allocator.h"
#include "engines/blocked/setup/resample_lut.h"
#include "engines/blocked/setup/tables.h"
#include "engines/shared/instance.h"

namespace pzn::bench {
namespace {

std::string Resolution(const scenario::ProfileRow& row) {
  return std::to_string(row.hRes) + "x" + std::to_string(row.vRes);
}

// Ink identification records of the seven inks (option key 512), so that
// the sequence also runs the ink-control correction.
std::vector<uint8_t> InkIds() { return {'C', 'W', ':', 7, 56, 44, 50, 61, 50, 47, 50, 0xFE, 0xFF}; }

// A finished colour table for a mode, kept for the benchmark's lifetime.
class ColourTable {
 public:
  ColourTable(scenario::ResourceStore& store, const scenario::ProfileRow& row, int mode) {
    scenario::CmResult cm = scenario::RunColourConversion(store, row, mode, {});
    instance_ = cm.instance;
    result_ = cm.rc;
  }
  ~ColourTable() {
    if (instance_ != nullptr) CmDelete(instance_);
  }
  // A copy would hold the same instance, and both destructors would then pass it to CmDelete.
  ColourTable(const ColourTable&) = delete;
  ColourTable& operator=(const ColourTable&) = delete;

  bool ok() const { return result_ == RC_OK; }
  // Callers check ok() first. The pointer comes from the instance held here, so this object has to
  // stay alive while the table is in use.
  const CmLut* lut() const { return CmGetLut(instance_); }

 private:
  CmInstance* instance_ = nullptr;
  int32_t result_ = RC_OK;
};

void RunColourConversion(benchmark::State& state, scenario::ResourceStore& store,
                         const scenario::ProfileRow& row, const scenario::CmOptions& options) {
  const int mode = scenario::ModesOf(row).front();
  // The first run reads the resource files; the timed ones find them cached.
  scenario::CmResult warm = scenario::RunColourConversion(store, row, mode, options);
  if (warm.instance != nullptr) CmDelete(warm.instance);
  if (warm.rc != RC_OK) {
    state.SkipWithError(scenario::ResultName(warm.rc));
    return;
  }
  int64_t instanceBytes = 0;
  for (auto _ : state) {
    const int64_t before = HeapBytesHeld();
    scenario::CmResult cm = scenario::RunColourConversion(store, row, mode, options);
    // Read before CmDelete, while the instance still holds its memory. Each iteration overwrites
    // the value, so the counter shows the last one.
    instanceBytes = HeapBytesHeld() - before;
    // Deletion lies inside the timed loop, so the reported time covers both making and freeing the
    // instance.
    CmDelete(cm.instance);
    if (cm.rc != RC_OK) {
      state.SkipWithError(scenario::ResultName(cm.rc));
      return;
    }
  }
  state.counters["instance_bytes"] = static_cast<double>(instanceBytes);
}

void RunResourceSequence(benchmark::State& state, scenario::ResourceStore& store,
                         const scenario::ProfileRow& row, int mode) {
  const ColourTable table(store, row, mode);
  if (!table.ok()) {
    state.SkipWithError("colour conversion failed");
    return;
  }
  const HalftoneParams params = scenario::ParamsFor(row, mode, A4Width(row.hRes));
  const HalftoneLuts luts{table.lut(), nullptr};
  for (auto _ : state) {
    HalftoneInstance* instance = nullptr;
    // -1 means that no further resource is wanted. HalftoneNew and HalftoneSetResourceEx write the
    // number of the next one here, and that drives the loop.
    int32_t next = -1;
    int32_t rc = HalftoneNew(&params, &luts, 0, &next, &instance);
    while (rc == RC_OK && next != -1) {
      const std::vector<uint8_t>* bytes = store.Get(next);
      rc = bytes == nullptr ? RC_BAD_RESOURCE
                            : HalftoneSetResourceEx(instance, bytes->data(),
                                                    static_cast<uint32_t>(bytes->size()), &next);
    }
    if (instance != nullptr) HalftoneDelete(instance);
    if (rc != RC_OK) {
      state.SkipWithError(scenario::ResultName(rc));
      return;
    }
  }
}

// The resampling alone, on a fresh instance: each run fills the dense-table
// block and hands it back.
void RunResampleLut(benchmark::State& state, scenario::ResourceStore& store,
                    const scenario::ProfileRow& row) {
  const ColourTable table(store, row, 7);
  if (!table.ok()) {
    state.SkipWithError("colour conversion failed");
    return;
  }
  const HalftoneParams params = scenario::ParamsFor(row, 7, A4Width(row.hRes));
  const HalftoneLuts luts{table.lut(), nullptr};
  HalftoneInstance* instance = nullptr;
  int32_t next = -1;
  if (HalftoneNew(&params, &luts, 0, &next, &instance) != RC_OK) {
    state.SkipWithError("HalftoneNew failed");
    return;
  }
  MemBlock& dense = instance->blocks[blocked::kDenseLutSlot];
  int32_t rc = RC_OK;
  for (auto _ : state) {
    // ResampleLut takes its table through a non-const pointer, so each run gets its own copy and
    // starts from the same record.
    CmLut copy = *table.lut();
    rc = blocked::ResampleLut(instance, &copy, blocked::kDenseLutSlot);
    // Leaves the loop rather than returning, so that the instance is deleted before the error is
    // reported.
    if (rc != RC_OK) break;
    benchmark::DoNotOptimize(copy.gridData);
    // The block is released and its slot cleared before the next run; otherwise the slot would
    // still name a released handle when the instance is next used or deleted.
    ReleaseLocked(dense.handle);
    dense = MemBlock{0, nullptr, 0};
  }
  HalftoneDelete(instance);
  if (rc != RC_OK) state.SkipWithError(scenario::ResultName(rc));
}

// The row of each kind of table, and of each mode, that stands for it:
// 1440 x 720 where the profile has it.
const scenario::ProfileRow* Representative(const std::vector<scenario::ProfileRow>& rows,
                                           const std::string& engine, int mode) {
  const scenario::ProfileRow* chosen = nullptr;
  for (const scenario::ProfileRow& row : rows) {
    const std::vector<int> modes = scenario::ModesOf(row);
    const bool serves = std::find(modes.begin(), modes.end(), mode) != modes.end();
    // With an engine name only the engine counts and mode is ignored, which is why callers can
    // pass 0. With an empty name the row has to serve the mode.
    if ((!engine.empty() && row.engine != engine) || (engine.empty() && !serves)) continue;
    // The first match is taken, and a later one replaces it only if it is 1440 x 720 and the
    // current choice is not. For rows 720 x 720, 1440 x 720, 1440 x 720 the second is returned.
    if (chosen == nullptr ||
        (row.hRes == 1440 && row.vRes == 720 && !(chosen->hRes == 1440 && chosen->vRes == 720))) {
      chosen = &row;
    }
  }
  // Points into rows, so it is valid only while that vector is unchanged; null when nothing
  // matched.
  return chosen;
}

}  // namespace

void RegisterSetupBenchmarks(scenario::ResourceStore& store,
                             const std::vector<scenario::ProfileRow>& rows) {
  std::set<std::string> engines;
  for (const scenario::ProfileRow& row : rows) engines.insert(row.engine);
  for (const std::string& engine : engines) {
    // Dereferenced without a check because the names in engines were collected from these same
    // rows, so at least one row matches.
    const scenario::ProfileRow row = *Representative(rows, engine, 0);
    benchmark::RegisterBenchmark(
        ("cm/" + engine + "/" + Resolution(row)).c_str(),
        [&store, row](benchmark::State& state) { RunColourConversion(state, store, row, {}); })
        ->Unit(benchmark::kMillisecond);
  }
  if (const scenario::ProfileRow* photo = Representative(rows, "photo", 0)) {
    const scenario::ProfileRow row = *photo;
    benchmark::RegisterBenchmark(("cm/photo-ink-control/" + Resolution(row)).c_str(),
                                 [&store, row](benchmark::State& state) {
                                   RunColourConversion(state, store, row, {InkIds(), 1024});
                                 })
        ->Unit(benchmark::kMillisecond);
  }
  for (int mode : {3, 6, 7, 8, 10, 11}) {
    const scenario::ProfileRow* chosen = Representative(rows, "", mode);
    if (chosen == nullptr) continue;
    const scenario::ProfileRow row = *chosen;
    benchmark::RegisterBenchmark(
        ("resources/mode" + std::to_string(mode) + "/" + Resolution(row)).c_str(),
        [&store, row, mode](benchmark::State& state) {
          RunResourceSequence(state, store, row, mode);
        })
        ->Unit(benchmark::kMillisecond);
    // RunResampleLut is fixed to mode 7, so it is registered only with the row found for that
    // mode.
    if (mode == 7) {
      benchmark::RegisterBenchmark(
          ("resample_lut/mode7/" + Resolution(row)).c_str(),
          [&store, row](benchmark::State& state) { RunResampleLut(state, store, row); })
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace pzn::bench
