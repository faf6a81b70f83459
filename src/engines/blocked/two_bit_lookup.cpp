/*
 * Tests whether a block's four pixels are close enough to count as one colour, averages them, and
 * compares top-left pixels of two blocks. No state is kept, and one axis out of tolerance fails
 * either test.
 */
#include "engines/blocked/two_bit_lookup.h"

#include <cstdlib>

namespace pzn::blocked {
namespace {

constexpr int kFlatTolerance = 23;
// The third axis may drift further between two averaged flat blocks.
constexpr int kNearTolerance[4] = {8, 8, 20, 8};

bool Near(uint8_t a, uint8_t b, int tolerance) { return std::abs(a - b) <= tolerance; }

}  // namespace

bool IsFlatBlock(const BlockPixels& block) {
  const uint8_t* tl = block.pixel[kTopLeft];
  const uint8_t* tr = block.pixel[kTopRight];
  const uint8_t* bl = block.pixel[kBottomLeft];
  const uint8_t* br = block.pixel[kBottomRight];
  // The comparisons form a chain, so differences can add up: bottom-left 0, top-right 23, top-left
  // 46 and bottom-right 69 still pass.
  for (int axis = 0; axis < 4; ++axis) {
    if (!Near(tl[axis], br[axis], kFlatTolerance) || !Near(tr[axis], tl[axis], kFlatTolerance) ||
        !Near(tr[axis], bl[axis], kFlatTolerance)) {
      return false;
    }
  }
  return true;
}

void MeanPixel(const BlockPixels& block, uint8_t mean[4]) {
  for (int axis = 0; axis < 4; ++axis) {
    // The sum is an int of at most 1020, so it cannot overflow; the shift rounds down, as 43 gives
    // 10.
    mean[axis] = static_cast<uint8_t>((block.pixel[0][axis] + block.pixel[1][axis] +
                                       block.pixel[2][axis] + block.pixel[3][axis]) >>
                                      2);
  }
}

bool NearStoredPixel(const uint8_t topLeft[4], const uint8_t stored[4]) {
  for (int axis = 0; axis < 4; ++axis) {
    if (!Near(topLeft[axis], stored[axis], kNearTolerance[axis])) return false;
  }
  return true;
}

}  // namespace pzn::blocked
