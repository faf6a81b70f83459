// Runs one halftone job with every SIMD target this CPU and build run and
// expects each to give the plain code's result codes and output bytes.
//
// A job is a function that runs the job from scratch for a target: it makes
// a fresh instance, hands it the target with UseSimdTarget before the
// resource step that completes the sequence (where the engines pick their
// kernels), halftones its bands and returns what they gave.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "engines/shared/simd_target.h"

namespace pzn::simdtest {

struct JobOutput {
  std::vector<int32_t> results;  // every call's result, in order
  std::vector<uint8_t> bytes;    // every output byte, in order
};

using SimdJob = std::function<JobOutput(SimdTarget target)>;

// The targets besides kPlain that run here, narrowest first.
inline std::vector<SimdTarget> TargetsBesidesPlain() {
  std::vector<SimdTarget> targets;
  for (SimdTarget target : kSimdTargets) {
    if (target != SimdTarget::kPlain && SimdTargetRuns(target)) targets.push_back(target);
  }
  return targets;
}

// Runs job on a thread of its own: the block engines draw from a per-thread
// random sequence, which a fresh thread starts the same way every time.
inline JobOutput RunOnFreshThread(const SimdJob& job, SimdTarget target) {
  JobOutput output;
  std::thread worker([&] { output = job(target); });
  worker.join();
  return output;
}

// Compares every target that runs here with kPlain on job, named by name in
// the failures, and hands back the plain run's output (for the caller to
// check that the job produced something worth comparing).
inline JobOutput ExpectEveryTargetMatchesPlain(const SimdJob& job, const std::string& name) {
  JobOutput plain = RunOnFreshThread(job, SimdTarget::kPlain);
  for (SimdTarget target : TargetsBesidesPlain()) {
    const JobOutput variant = RunOnFreshThread(job, target);
    const char* targetName = SimdTargetName(target);
    EXPECT_EQ(variant.results, plain.results) << name << ": results of " << targetName;
    if (variant.bytes.size() != plain.bytes.size()) {
      ADD_FAILURE() << name << ": " << targetName << " gave " << variant.bytes.size()
                    << " bytes, plain " << plain.bytes.size();
      continue;
    }
    const auto differs =
        std::mismatch(plain.bytes.begin(), plain.bytes.end(), variant.bytes.begin());
    if (differs.first != plain.bytes.end()) {
      const auto count = std::inner_product(
          plain.bytes.begin(), plain.bytes.end(), variant.bytes.begin(), size_t{0}, std::plus<>(),
          [](uint8_t a, uint8_t b) { return static_cast<size_t>(a != b); });
      ADD_FAILURE() << name << ": " << targetName << " differs from plain in " << count
                    << " bytes, first at byte " << (differs.first - plain.bytes.begin()) << " ("
                    << int{*differs.second} << ", plain " << int{*differs.first} << ")";
    }
  }
  return plain;
}

}  // namespace pzn::simdtest
