// Conversion of a pixel to ink values through a resampled table, without
// interpolation: two dithered node choices per pixel, and the flat-block
// test that lets a uniform block be converted once.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/fetch.h"
#include "engines/blocked/setup/table_layout.h"

namespace pzn::blocked {

// Ink value of every node byte, 0 .. 1020 (twice the sum of two table
// bytes); an index into the dot mix after halving.
struct InkValues {
  int32_t of[kDenseNodeBytes];
};

// Second node choice of a lookup: its threshold lies this far above the
// first one's.
constexpr int32_t kSecondNodeThreshold = 128;

// The two nodes a pixel is looked up at: on each axis the node below the
// level, or the one above it where the level's weight is at most the node
// threshold (`threshold` for the first node, threshold + 128 for the second).
struct NodePair {
  const uint8_t* first;
  const uint8_t* second;
};

inline NodePair ChooseNodes(const uint8_t* grid, const LevelSplitEntry* split,
                            const uint8_t pixel[4], int32_t threshold) {
  uint32_t first = 0;
  uint32_t second = 0;
  for (int axis = 0; axis < 4; ++axis) {
    const LevelSplitEntry entry = split[pixel[axis]];
    first = first * kDenseNodesPerAxis + entry.node + (entry.weight <= threshold ? 1u : 0u);
    second = second * kDenseNodesPerAxis + entry.node +
             (entry.weight <= threshold + kSecondNodeThreshold ? 1u : 0u);
  }
  return {grid + first * kDenseNodeBytes, grid + second * kDenseNodeBytes};
}

// Looks the pixel up at its two nodes and adds the nodes' bytes.
inline void LookupInks(const uint8_t* grid, const LevelSplitEntry* split, const uint8_t pixel[4],
                       int32_t threshold, InkValues& inks) {
  const NodePair nodes = ChooseNodes(grid, split, pixel, threshold);
  for (int byte = 0; byte < kDenseNodeBytes; ++byte) {
    inks.of[byte] = 2 * (nodes.first[byte] + nodes.second[byte]);
  }
}

// Tolerances of the flat-block tests.
namespace block_lookup {

constexpr int kFlatTolerance = 23;
// The third axis may drift further between two averaged flat blocks.
constexpr int kNearTolerance[4] = {8, 8, 20, 8};

// The tests compare the four axes of two pixels at once, each axis in a
// 16-bit lane of a 64-bit word (axis k in bits 16k .. 16k + 15): wide
// enough that no lane's sum or difference reaches its neighbour.
constexpr uint64_t kLaneTops = 0x8000800080008000u;

constexpr uint64_t AxisLanes(const uint8_t pixel[4]) {
  return static_cast<uint64_t>(pixel[0]) | static_cast<uint64_t>(pixel[1]) << 16 |
         static_cast<uint64_t>(pixel[2]) << 32 | static_cast<uint64_t>(pixel[3]) << 48;
}

constexpr uint64_t ToleranceLanes(const int tolerance[4]) {
  uint64_t lanes = 0;
  for (int axis = 0; axis < 4; ++axis) lanes |= static_cast<uint64_t>(tolerance[axis]) << 16 * axis;
  return lanes;
}

constexpr int kFlatTolerances[4] = {kFlatTolerance, kFlatTolerance, kFlatTolerance, kFlatTolerance};
constexpr uint64_t kFlatToleranceLanes = ToleranceLanes(kFlatTolerances);
constexpr uint64_t kNearToleranceLanes = ToleranceLanes(kNearTolerance);

// The top bit of every lane whose levels differ by at most the lane's
// tolerance. A lane of (a + 2^15 - b + t) has its top bit set when
// a - b >= -t; adding 2^15 - 1 - 2t to its lower bits sets that bit when
// a - b > t.
constexpr uint64_t NearLanes(uint64_t a, uint64_t b, uint64_t tolerances) {
  const uint64_t shifted = ((a | kLaneTops) - b) + tolerances;
  const uint64_t above = (shifted & ~kLaneTops) + (~kLaneTops - 2 * tolerances);
  return shifted & ~above & kLaneTops;
}

}  // namespace block_lookup

// A block is flat when on every axis the top-left pixel is close to the
// bottom-right one and the top-right pixel to both of the left ones.
inline bool IsFlatBlock(const BlockPixels& block) {
  using namespace block_lookup;
  const uint64_t tl = AxisLanes(block.pixel[kTopLeft]);
  const uint64_t tr = AxisLanes(block.pixel[kTopRight]);
  const uint64_t bl = AxisLanes(block.pixel[kBottomLeft]);
  const uint64_t br = AxisLanes(block.pixel[kBottomRight]);
  // Every test is made, without early exits: the outcome follows the
  // image and would be mispredicted, and the tests are cheap side by side.
  const uint64_t nearAcross = NearLanes(tl, br, kFlatToleranceLanes);
  const uint64_t nearAlongTop = NearLanes(tr, tl, kFlatToleranceLanes);
  const uint64_t nearOtherAcross = NearLanes(tr, bl, kFlatToleranceLanes);
  return (nearAcross & nearAlongTop & nearOtherAcross) == kLaneTops;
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
  using namespace block_lookup;
  return NearLanes(AxisLanes(topLeft), AxisLanes(stored), kNearToleranceLanes) == kLaneTops;
}

}  // namespace pzn::blocked
