/*
 * Checks that ThreadRandom objects made in one thread draw from one common sequence, so a
 * long-lived object and temporaries can take turns.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engines/blocked/block/random.h"

namespace pzn {
namespace {

// A fresh thread's first draws: 41, 18467, 6334, 26500.
TEST(ThreadRandom, DrawsGoOnWithTheThreadsSequence) {
  int32_t draws[4] = {};
  std::thread t([&] {
    ThreadRandom random;
    draws[0] = random.Draw();
    // The temporary goes on after the draw made through `random`; a state kept inside each object
    // would give 41 again.
    draws[1] = ThreadRandom().Draw();
    draws[2] = random.Draw();
    draws[3] = ThreadRandom().Draw();
  });
  t.join();
  EXPECT_EQ(draws[0], 41);
  EXPECT_EQ(draws[1], 18467);
  EXPECT_EQ(draws[2], 6334);
  EXPECT_EQ(draws[3], 26500);
}

TEST(ThreadRandom, BelongsToTheThreadThatMadeIt) {
  int32_t other = -1;
  std::thread t([&] { other = ThreadRandom().Draw(); });
  t.join();
  testing::ResetRandomForThread();
  ThreadRandom random;
  EXPECT_EQ(random.Draw(), other);
  testing::ResetRandomForThread();
  EXPECT_EQ(random.Draw(), other);  // the reset reaches draws through it too
}

}  // namespace
}  // namespace pzn
