// Fault-injection sweeps over the memory layer.
#pragma once

#include <cstdint>
#include <functional>

#include "api/memory_testing.h"

namespace pzn::testing {

// Runs scenario(false) once to count the calls of op it makes, then once
// for every k with the k-th call of op failing (scenario(true) each time).
// Returns the number of calls found, i.e. the number of fault points swept.
inline int64_t SweepFaults(memtest::Op op, const std::function<void(bool faulted)>& scenario) {
  memtest::Reset();
  scenario(false);
  const int64_t calls = memtest::Calls(op);
  for (int64_t k = 1; k <= calls; ++k) {
    memtest::Reset();
    memtest::FailNth(op, k);
    scenario(true);
  }
  memtest::Reset();
  return calls;
}

}  // namespace pzn::testing
