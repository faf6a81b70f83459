// Where the block error-diffusion engine (modes 7 and 8) keeps its working
// tables and buffers in the instance, and typed access to them for the band
// frame and the kernels. The resource steps fill them; the kernels only read
// them, except the error rows, which they update.
#pragma once

#include <cstdint>

#include "engines/blocked/setup/ink_curves.h"
#include "engines/shared/instance.h"

namespace pzn::blocked {

// Block slots of the instance.
constexpr int kAttrFillSlot = 0;        // attrFillRow
constexpr int kDenseLutSlot = 1;        // slots 1 and 2: the two resampled tables
constexpr int kErrorRowFirstSlot = 3;   // slots 3 .. 23: the 21 error rows
constexpr int kPatternMatrixSlot = 24;  // kept, not read by this engine
constexpr int kMatrixCompanionSlot = 25;
constexpr int kTableGroupSlot = 26;  // slots 26 .. 29: one allocation
constexpr int kBlockThresholdSlot = 26;
constexpr int kLevelSplitSlot = 28;
constexpr int kDotMixSlot = 29;         // mode 7 only
constexpr int kReplicationSlot = 30;    // slots 30 and 31: expanded pixel rows
constexpr int kPixelFillSlot = 32;      // pixelFillRow
constexpr int kScratchOutSlot = 33;     // scratchOutRow
constexpr int kAttrExpansionSlot = 34;  // slots 34 and 35 (35 a view into 34)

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

// Resampled table `table` (0 or 1): the attribute byte 0x55 selects table 0,
// any other value table 1. Both are the same table when only one colour
// table was given. Byte c of a node is the level of ink channel c in the
// InkEncode scale (0 .. 255).
inline const uint8_t* DenseLut(const HalftoneInstance* instance, int table) {
  return instance->luts[table].gridData;
}

// Byte offset of node (i0, i1, i2, i3) in a resampled table; axis k belongs
// to byte k of a four-byte input pixel.
constexpr uint32_t DenseNodeOffset(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3) {
  return (((i0 * 32u + i1) * 32u + i2) * 32u + i3) * kDenseNodeBytes;
}

// Error row `index` (0 .. 20) as the cell of dot 0: valid indices are
// -40 .. width + 39. Cells are signed 32-bit on the 0 .. 4080 dot scale.
inline int32_t* ErrorRow(HalftoneInstance* instance, int index) {
  return static_cast<int32_t*>(instance->blocks[kErrorRowFirstSlot + index].ptr) + kErrorRowMargin;
}

// Dithered node choice for an axis level v: the node is `node`, or node + 1
// when `weight` (the weight of the lower node, 0 .. 255) is at most the
// lookup threshold.
struct LevelSplitEntry {
  uint8_t node;
  uint8_t weight;
};
static_assert(sizeof(LevelSplitEntry) == 2);

// 256 entries, one per axis level.
inline const LevelSplitEntry* LevelSplit(const HalftoneInstance* instance) {
  return static_cast<const LevelSplitEntry*>(instance->blocks[kLevelSplitSlot].ptr);
}

// 256 dot thresholds on the 0 .. 4080 scale, indexed by a block's ink sum
// shifted right by 6; the curve follows the instance's resolution ratio.
inline const int16_t* BlockThresholds(const HalftoneInstance* instance) {
  return static_cast<const int16_t*>(instance->blocks[kBlockThresholdSlot].ptr);
}

// Amounts of each dot size for one encoded ink level, on the 0 .. 4080
// scale (4080 = a dot of that size on every pixel); total is their sum.
struct DotMixEntry {
  int16_t small;
  int16_t medium;
  int16_t large;
  int16_t total;
};
static_assert(sizeof(DotMixEntry) == 8);

// 512 entries (mode 7 only), indexed by an encoded ink level in half steps,
// 0 .. 510: the sum of two table bytes.
inline const DotMixEntry* DotMix(const HalftoneInstance* instance) {
  return static_cast<const DotMixEntry*>(instance->blocks[kDotMixSlot].ptr);
}

// The rows the band frame substitutes for a missing second row live in the
// instance fields: attrFillRow (all 0x55), pixelFillRow (filler pixels, every
// byte 255) and scratchOutRow (seven planes of discarded dots).

}  // namespace pzn::blocked
