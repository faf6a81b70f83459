// The per-thread pseudo-random generator of the block error-diffusion
// kernels. Its state starts at 1 in every thread and is never seeded; the
// order of draws is part of the output.
#pragma once

#include <cstdint>

namespace pzn {

// Returns the next value, 0 .. 32767, of the calling thread's sequence.
int32_t DrawRandom();

namespace testing {
// Restarts the calling thread's sequence as a fresh thread would see it.
void ResetRandomForThread();
}  // namespace testing

}  // namespace pzn
