// The random generator's state belongs to the thread: a fresh thread starts
// its sequence afresh, and a second run on the same thread goes on with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace pzn::blocked::testing {

// `run` produces output placed by the random pool from a fresh instance.
inline void ExpectGeneratorStatePerThread(const std::function<std::vector<uint8_t>()>& run) {
  std::vector<uint8_t> firstInA, secondInA, firstInB, secondInC;
  std::thread a([&] {
    firstInA = run();
    secondInA = run();
  });
  a.join();
  std::thread b([&] { firstInB = run(); });
  b.join();
  std::thread c([&] {
    run();
    secondInC = run();
  });
  c.join();
  EXPECT_EQ(firstInA, firstInB);
  EXPECT_NE(firstInA, secondInA);
  EXPECT_EQ(secondInA, secondInC);
}

}  // namespace pzn::blocked::testing
