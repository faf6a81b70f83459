/*
 * Keeps one generator state per thread, which every ThreadRandom of that thread advances through a
 * pointer.
 */
#include "engines/blocked/block/random.h"

namespace pzn {
namespace {
thread_local uint32_t randomState = 1;
}  // namespace

ThreadRandom::ThreadRandom() : state_(&randomState) {}

namespace testing {
void ResetRandomForThread() { randomState = 1; }
}  // namespace testing

}  // namespace pzn
