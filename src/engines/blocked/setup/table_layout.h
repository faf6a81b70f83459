// The layout of the block error-diffusion engine's working tables (modes 7
// and 8): what one entry of each table holds and how the resampled tables
// and error rows are indexed. The kernels read the tables through their job
// record and need only this; setup/tables.h says where the instance keeps
// them.
#pragma once

#include <cstdint>

namespace pzn::blocked {

// Every input pixel is four bytes (one per axis of the colour tables),
// whatever inputFormat says; attribute rows hold one byte per pixel.
constexpr int32_t kInputPixelBytes = 4;

constexpr int kErrorRowCount = 21;  // mode 7: 7 inks x 3 levels; mode 8 uses 0 .. 6
constexpr int kErrorRowMargin = 40;

// One full dot on the error scale.
constexpr int32_t kFullDot = 4080;

// The resampled tables: 32 nodes per axis, 8 bytes (ink channels) per node.
constexpr int kDenseNodesPerAxis = 32;
constexpr int kDenseNodeBytes = 8;
constexpr uint32_t kDenseNodeCount = 32u * 32u * 32u * 32u;

// Node levels of every axis of a resampled table, node 0 .. 31.
inline constexpr uint8_t kGrid32[kDenseNodesPerAxis] = {
    0,   4,   9,   15,  21,  28,  36,  44,  53,  61,  70,  78,  87,  95,  104, 112,
    121, 129, 138, 146, 155, 164, 173, 182, 191, 200, 209, 218, 227, 236, 245, 255};

// Byte offset of node (i0, i1, i2, i3) in a resampled table; axis k belongs
// to byte k of a four-byte input pixel. Byte c of a node is the level of
// ink channel c in the InkEncode scale (0 .. 255).
constexpr uint32_t DenseNodeOffset(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3) {
  return (((i0 * 32u + i1) * 32u + i2) * 32u + i3) * kDenseNodeBytes;
}

// Dithered node choice for an axis level v: the node is `node`, or node + 1
// when `weight` (the weight of the lower node, 0 .. 255) is at most the
// lookup threshold. The level split has 256 entries, one per axis level.
struct LevelSplitEntry {
  uint8_t node;
  uint8_t weight;
};
static_assert(sizeof(LevelSplitEntry) == 2);

// Amounts of each dot size for one encoded ink level, on the 0 .. 4080
// scale (4080 = a dot of that size on every pixel); total is their sum.
// The dot mix (mode 7 only) has 512 entries, indexed by an encoded ink
// level in half steps, 0 .. 510: the sum of two table bytes.
struct DotMixEntry {
  int16_t small;
  int16_t medium;
  int16_t large;
  int16_t total;
};
static_assert(sizeof(DotMixEntry) == 8);

}  // namespace pzn::blocked
