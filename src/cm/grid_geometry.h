// Node lists and node addressing of a colour-table grid.
#pragma once

#include <cstddef>
#include <cstdint>

#include "T_pzn73q.h"

namespace pzn {

constexpr int kMaxAxisNodes = 64;

// A usable node list starts at 0, ends at 255 and rises strictly, so every
// level lies in one cell of non-zero width.
bool IsUsableNodeList(const uint8_t* nodes, int32_t count);

// The cell of level x: the smallest i >= 1 with nodes[i] >= x.
int32_t CellIndex(const uint8_t* nodes, int32_t count, uint32_t x);

// Byte offset of node (i, j, k, l) in the grid; l is 0 for three inputs.
size_t NodeOffset(const CmLut& lut, int32_t i, int32_t j, int32_t k, int32_t l);

// Grid size in bytes: all node counts times outChannels.
uint64_t GridBytes(const CmLut& lut);

}  // namespace pzn
