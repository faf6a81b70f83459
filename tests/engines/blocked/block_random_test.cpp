#include <gtest/gtest.h>

#include <thread>

#include "engines/blocked/block/random.h"

namespace pzn {
namespace {

TEST(Random, FirstDrawsOfAFreshThread) {
  // state 1 -> 1 * 214013 + 2531011 = 2745024, >> 16 = 41; then 18467, 6334.
  int32_t draws[3] = {};
  std::thread t([&] {
    for (int32_t& d : draws) d = ThreadRandom().Draw();
  });
  t.join();
  EXPECT_EQ(draws[0], 41);
  EXPECT_EQ(draws[1], 18467);
  EXPECT_EQ(draws[2], 6334);
}

TEST(Random, EachThreadHasItsOwnSequence) {
  int32_t a = -1;
  int32_t b = -1;
  std::thread first([&] { a = ThreadRandom().Draw(); });
  first.join();
  std::thread second([&] { b = ThreadRandom().Draw(); });
  second.join();
  EXPECT_EQ(a, b);
  testing::ResetRandomForThread();
  EXPECT_EQ(ThreadRandom().Draw(), a);
  EXPECT_NE(ThreadRandom().Draw(), a);
}

}  // namespace
}  // namespace pzn
