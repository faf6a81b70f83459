/*
 * Checks axis node lists and turns node coordinates into byte positions within one contiguous
 * grid.
 */
#include "cm/grid_geometry.h"

namespace pzn {

bool IsUsableNodeList(const uint8_t* nodes, int32_t count) {
  if (count < 2 || count > kMaxAxisNodes) return false;
  if (nodes[0] != 0 || nodes[count - 1] != 255) return false;
  for (int32_t i = 1; i < count; ++i) {
    if (nodes[i] <= nodes[i - 1]) return false;
  }
  return true;
}

// The search stops at the last node. For nodes 0, 128, 255, levels 0 and 128 give cell 1 and level
// 129 gives cell 2.
int32_t CellIndex(const uint8_t* nodes, int32_t count, uint32_t x) {
  int32_t i = 1;
  while (i < count - 1 && nodes[i] < x) ++i;
  return i;
}

size_t NodeOffset(const CmLut& lut, int32_t i, int32_t j, int32_t k, int32_t l) {
  const size_t n2 = static_cast<size_t>(lut.gridPoints[1]);
  const size_t n3 = static_cast<size_t>(lut.gridPoints[2]);
  const size_t n4 = static_cast<size_t>(lut.gridPoints[3]);
  // The last axis varies fastest, so nodes differing only in l are neighbours.
  const size_t node = ((static_cast<size_t>(i) * n2 + j) * n3 + k) * n4 + l;
  return node * lut.outChannels;
}

uint64_t GridBytes(const CmLut& lut) {
  uint64_t bytes = lut.outChannels;
  for (const int32_t points : lut.gridPoints) bytes *= static_cast<uint64_t>(points);
  return bytes;
}

}  // namespace pzn
