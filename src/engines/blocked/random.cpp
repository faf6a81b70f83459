/*
 * Holds one generator state per thread; a ThreadRandom points at its creator's state and so
 * belongs on that thread.
 */
#include "engines/blocked/random.h"

namespace pzn {
namespace {
thread_local uint32_t randomState = 1;
}  // namespace

int32_t DrawRandom() {
  randomState = ThreadRandom::NextState(randomState);
  return ThreadRandom::ValueOf(randomState);
}

ThreadRandom::ThreadRandom() : state_(&randomState) {}

namespace testing {
void ResetRandomForThread() { randomState = 1; }
}  // namespace testing

}  // namespace pzn
