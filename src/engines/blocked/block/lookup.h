// Conversion of a pixel to ink values through a resampled table, without
// interpolation: two dithered node choices per pixel, and the flat-block
// test that lets a uniform block be converted once.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/fetch.h"
#include "engines/blocked/setup/tables.h"

namespace pzn::blocked {

// Ink value of every node byte, 0 .. 1020 (twice the sum of two table
// bytes); an index into the dot mix after halving.
struct InkValues {
  int32_t of[kDenseNodeBytes];
};

// Second node choice of a lookup: its threshold lies this far above the
// first one's.
constexpr int32_t kSecondNodeThreshold = 128;

// Looks the pixel up at node threshold `threshold` and threshold + 128 and
// adds the two nodes' bytes.
inline void LookupInks(const uint8_t* grid, const LevelSplitEntry* split, const uint8_t pixel[4],
                       int32_t threshold, InkValues& inks) {
  uint32_t first = 0;
  uint32_t second = 0;
  for (int axis = 0; axis < 4; ++axis) {
    const LevelSplitEntry entry = split[pixel[axis]];
    first = first * kDenseNodesPerAxis + entry.node + (entry.weight <= threshold ? 1u : 0u);
    second = second * kDenseNodesPerAxis + entry.node +
             (entry.weight <= threshold + kSecondNodeThreshold ? 1u : 0u);
  }
  const uint8_t* a = grid + first * kDenseNodeBytes;
  const uint8_t* b = grid + second * kDenseNodeBytes;
  for (int byte = 0; byte < kDenseNodeBytes; ++byte) inks.of[byte] = 2 * (a[byte] + b[byte]);
}

// Tolerances of the flat-block tests.
namespace block_lookup {

constexpr int kFlatTolerance = 23;
// The third axis may drift further between two averaged flat blocks.
constexpr int kNearTolerance[4] = {8, 8, 20, 8};

inline bool Near(uint8_t a, uint8_t b, int tolerance) { return std::abs(a - b) <= tolerance; }

}  // namespace block_lookup

// A block is flat when on every axis the top-left pixel is close to the
// bottom-right one and the top-right pixel to both of the left ones.
inline bool IsFlatBlock(const BlockPixels& block) {
  const uint8_t* tl = block.pixel[kTopLeft];
  const uint8_t* tr = block.pixel[kTopRight];
  const uint8_t* bl = block.pixel[kBottomLeft];
  const uint8_t* br = block.pixel[kBottomRight];
  // Every test is made, without early exits: the outcome follows the
  // image and would be mispredicted, and the tests are cheap side by side.
  bool flat = true;
  for (int axis = 0; axis < 4; ++axis) {
    using namespace block_lookup;
    const bool nearAcross = Near(tl[axis], br[axis], kFlatTolerance);
    const bool nearAlongTop = Near(tr[axis], tl[axis], kFlatTolerance);
    const bool nearOtherAcross = Near(tr[axis], bl[axis], kFlatTolerance);
    flat &= nearAcross & nearAlongTop & nearOtherAcross;
  }
  return flat;
}

// The block's mean pixel, axis by axis.
inline void MeanPixel(const BlockPixels& block, uint8_t mean[4]) {
  for (int axis = 0; axis < 4; ++axis) {
    mean[axis] = static_cast<uint8_t>((block.pixel[0][axis] + block.pixel[1][axis] +
                                       block.pixel[2][axis] + block.pixel[3][axis]) >>
                                      2);
  }
}

// Whether a flat block's top-left pixel is near the stored top-left pixel
// of the flat block before it, so that their ink values may be averaged.
inline bool NearStoredPixel(const uint8_t topLeft[4], const uint8_t stored[4]) {
  for (int axis = 0; axis < 4; ++axis) {
    using namespace block_lookup;
    if (!Near(topLeft[axis], stored[axis], kNearTolerance[axis])) return false;
  }
  return true;
}

}  // namespace pzn::blocked
