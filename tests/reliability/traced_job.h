// Runs a whole job through the public interface and records, for every call,
// its result, the memory operations it made and the blocks live after it.
// A failed call ends the job the way a driver ends it: the instances made so
// far are deleted, the halftone instance first.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "api/memory_testing.h"
#include "reliability/demo_jobs.h"

namespace pzn::reliability {

enum class CallKind {
  CmNew,
  CmIndexStep,  // a step that reads a profile index table
  CmStep,
  HalftoneNew,
  HalftoneStep,
  Band,
  HalftoneDelete,
  CmDelete
};

struct TracedCall {
  CallKind kind;
  std::string label;
  int32_t rc = RC_OK;
  std::array<int64_t, 4> opsBefore{};
  std::array<int64_t, 4> opsAfter{};
  int64_t liveBefore = 0;
  int64_t liveAfter = 0;

  int64_t Ops(memtest::Op op) const {
    const int i = static_cast<int>(op);
    return opsAfter[i] - opsBefore[i];
  }
};

struct Trace {
  std::vector<TracedCall> calls;
  int64_t liveAtStart = 0;
  int64_t liveAtEnd = 0;
  // The whole page was halftoned.
  bool completed = false;
  // Every output byte of the page.
  std::vector<uint8_t> output;
};

// A job with its resources read once; Run may be called any number of times.
class TracedJob {
 public:
  explicit TracedJob(const Job& job);
  // mayKeepBlocks: a failed release is expected to leave blocks allocated.
  Trace Run(bool mayKeepBlocks = false);

 private:
  Job job_;
  scenario::ResourceStore store_;
  scenario::Page page_;
};

}  // namespace pzn::reliability
