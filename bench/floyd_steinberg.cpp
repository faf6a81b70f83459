/*
 * Turns each dot on or off at a threshold of 128 and spreads the error 7/16 to the right and 3/16,
 * 5/16 and 1/16 below. Swapping the buffers carries it on, so rows must come in page order.
 */
#include "floyd_steinberg.h"

#include <algorithm>
#include <cstring>

namespace pzn::bench {

FloydSteinberg::FloydSteinberg(int width)
    : width_(width), current_(width + 2, 0), next_(width + 2, 0) {}

void FloydSteinberg::Row(const uint8_t* levels, uint8_t* bits) {
  std::memset(bits, 0, static_cast<size_t>(width_ + 7) / 8);
  std::fill(next_.begin(), next_.end(), 0);
  for (int x = 0; x < width_; ++x) {
    // Cells hold sixteenths: a level of 100 leaves 700, which adds 43 to the next dot.
    const int value = levels[x] + current_[x + 1] / 16;
    int error = value;
    if (value >= 128) {
      bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      error = value - 255;
    }
    current_[x + 2] += 7 * error;
    next_[x] += 3 * error;
    next_[x + 1] += 5 * error;
    next_[x + 2] += error;
  }
  current_.swap(next_);
}

}  // namespace pzn::bench
