/*
 * Checks the random number sequence that each thread owns. Tests that need the starting state draw
 * in a new thread, or call ResetRandomForThread first, because the thread running the tests may
 * already have drawn. Each thread is joined before its results are read.
 */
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
  // Both threads start from state 1, so both draw 41; a state shared between them would give the
  // second one 18467.
  EXPECT_EQ(a, b);
  testing::ResetRandomForThread();
  EXPECT_EQ(ThreadRandom().Draw(), a);
  EXPECT_NE(ThreadRandom().Draw(), a);
}

// Draws made from a loaded state continue the thread's sequence, and the
// stored state lets the thread's next draw follow them.
TEST(Random, LocalStretchContinuesTheSequence) {
  int32_t direct[4] = {};
  int32_t stretched[4] = {};
  std::thread t([&] {
    for (int32_t& d : direct) d = ThreadRandom().Draw();
  });
  t.join();
  std::thread u([&] {
    ThreadRandom random;
    stretched[0] = random.Draw();
    uint32_t state = random.LoadState();
    for (int k = 1; k < 3; ++k) {
      state = ThreadRandom::NextState(state);
      stretched[k] = ThreadRandom::ValueOf(state);
    }
    // Without this store the next Draw would go on from the state after draw 0 and repeat draw 1,
    // 18467.
    random.StoreState(state);
    stretched[3] = ThreadRandom().Draw();
  });
  u.join();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(stretched[k], direct[k]) << "draw " << k;
}

}  // namespace
}  // namespace pzn
