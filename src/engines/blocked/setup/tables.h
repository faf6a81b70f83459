// Where the block error-diffusion engine (modes 7 and 8) keeps its working
// tables and buffers in the instance, and typed access to them for the
// resource steps and the band frame. The resource steps fill them; the band
// frame hands them to the kernels in their job record (kernels.h). The
// layout of each table is in table_layout.h.
#pragma once

#include <cstdint>

#include "engines/blocked/setup/ink_curves.h"
#include "engines/blocked/setup/table_layout.h"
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

// Resampled table `table` (0 or 1): the attribute byte 0x55 selects table 0,
// any other value table 1. Both are the same table when only one colour
// table was given. Byte c of a node is the level of ink channel c in the
// InkEncode scale (0 .. 255).
inline const uint8_t* DenseLut(const HalftoneInstance* instance, int table) {
  return instance->luts[table].gridData;
}

// Error row `index` (0 .. 20) as the cell of dot 0: valid indices are
// -40 .. width + 39. Cells are signed 32-bit on the 0 .. 4080 dot scale.
// Null while the row is not allocated.
inline int32_t* ErrorRow(HalftoneInstance* instance, int index) {
  int32_t* cells = static_cast<int32_t*>(instance->blocks[kErrorRowFirstSlot + index].ptr);
  return cells ? cells + kErrorRowMargin : nullptr;
}

// 256 entries, one per axis level.
inline const LevelSplitEntry* LevelSplit(const HalftoneInstance* instance) {
  return static_cast<const LevelSplitEntry*>(instance->blocks[kLevelSplitSlot].ptr);
}

// 256 dot thresholds on the 0 .. 4080 scale, indexed by a block's ink sum
// shifted right by 6; the curve follows the instance's resolution ratio.
inline const int16_t* BlockThresholds(const HalftoneInstance* instance) {
  return static_cast<const int16_t*>(instance->blocks[kBlockThresholdSlot].ptr);
}

// 512 entries (mode 7 only), indexed by an encoded ink level in half steps,
// 0 .. 510: the sum of two table bytes.
inline const DotMixEntry* DotMix(const HalftoneInstance* instance) {
  return static_cast<const DotMixEntry*>(instance->blocks[kDotMixSlot].ptr);
}

// The rows the band frame substitutes for a missing second row live in the
// instance fields: attrFillRow (all 0x55), pixelFillRow (filler pixels, every
// byte 255) and scratchOutRow (seven planes of discarded dots).

}  // namespace pzn::blocked
