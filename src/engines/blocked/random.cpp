#include "engines/blocked/random.h"

namespace pzn {
namespace {
thread_local uint32_t randomState = 1;
}  // namespace

int32_t DrawRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

namespace testing {
void ResetRandomForThread() { randomState = 1; }
}  // namespace testing

}  // namespace pzn
