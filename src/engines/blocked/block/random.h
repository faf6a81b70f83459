// The per-thread pseudo-random generator of the block error-diffusion
// kernels. Its state starts at 1 in every thread and is never seeded; the
// order of draws is part of the output.
#pragma once

#include <cstdint>

namespace pzn {

// The calling thread's sequence, located once: a kernel that draws many
// times per band keeps one of these, so that a draw is an inline step on
// the thread's state rather than a call and a thread-local lookup. Every
// ThreadRandom of one thread draws from the one sequence.
class ThreadRandom {
 public:
  ThreadRandom();

  // The next value, 0 .. 32767, of the thread's sequence.
  int32_t Draw() {
    *state_ = NextState(*state_);
    return ValueOf(*state_);
  }

  // The state itself, for a loop of many draws that holds it in a local
  // from LoadState to StoreState: a local stays in a register, the
  // thread's copy is stored at every draw. No other draw of the thread may
  // come between the two.
  uint32_t LoadState() const { return *state_; }
  void StoreState(uint32_t state) { *state_ = state; }

  static constexpr uint32_t NextState(uint32_t state) { return state * 214013u + 2531011u; }
  static constexpr int32_t ValueOf(uint32_t state) {
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
  }

 private:
  uint32_t* state_;
};

// The one seam for tests and fuzz targets, which run many bands in one
// thread and need each to start where a fresh thread would.
namespace testing {
// Restarts the calling thread's sequence as a fresh thread would see it.
void ResetRandomForThread();
}  // namespace testing

}  // namespace pzn
