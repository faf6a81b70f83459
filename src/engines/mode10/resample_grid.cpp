// Replaces the grid of a table copy with one of 32 x 32 x 32 nodes on the
// levels of a GridNodeList, so that the band kernel can address nodes by
// shifting.
#include <cstring>

#include "engines/mode10/grid_resampling.h"
#include "engines/mode10/resource_steps.h"
#include "engines/shared/shared_records.h"

namespace pzn::mode10 {

namespace {

constexpr size_t kLevelsOffset = 2;
constexpr int kGridAxes = 3;
constexpr int kMaxOldPoints = 64;
constexpr int32_t kNewNodeCount = kGridNodes * kGridNodes * kGridNodes;
constexpr uint32_t kMaxOutChannels = INT32_MAX / kNewNodeCount;

// Interpolation divides by the steps between levels.
bool IsLevelList(const uint8_t* levels, int count) {
  if (count < 2 || levels[0] != 0 || levels[count - 1] != 255) return false;
  for (int n = 1; n < count; ++n) {
    if (levels[n] <= levels[n - 1]) return false;
  }
  return true;
}

// The old grid is read with four bytes per node and its first axis's
// levels on every axis, as a cube of gridPoints[0] nodes a side: the other
// axes must have as many nodes, and a fourth axis, when there is one, too
// (a three-input grid has one node there).
bool HasUsableGrid(const CmLut& lut) {
  if (lut.gridData == nullptr || lut.gridDataHandle == 0) return false;
  if (lut.outChannels < kNodeBytes || lut.outChannels > kMaxOutChannels) return false;
  const int points = lut.gridPoints[0];
  if (lut.gridPoints[1] != points || lut.gridPoints[2] != points) return false;
  if (lut.gridPoints[3] != 1 && lut.gridPoints[3] != points) return false;
  return points <= kMaxOldPoints && IsLevelList(lut.gridNodes[0], points);
}

}  // namespace

int32_t ResampleGrid32(HalftoneInstance* instance, int slot, CmLut* lut,
                       const ResourceView& nodeList) {
  if (!HasUsableGrid(*lut)) return RC_BAD_ARG1;
  uint16_t count = 0;
  if (!nodeList.U16(0, &count)) return RC_BAD_RESOURCE;
  if (count != kGridNodes) return RC_BAD_ARG2;
  if (!nodeList.Has(kLevelsOffset, kGridNodes)) return RC_BAD_RESOURCE;
  const uint8_t* newLevels = nodeList.data + kLevelsOffset;
  if (!IsLevelList(newLevels, kGridNodes)) return RC_BAD_RESOURCE;

  const int32_t size = kNewNodeCount * static_cast<int32_t>(lut->outChannels);
  const int32_t rc = AllocBlock(instance, slot, size, false);
  if (rc != RC_OK) return rc;
  uint8_t* newGrid = static_cast<uint8_t*>(instance->blocks[slot].ptr);
  ResampleNodes(lut->gridData, lut->gridNodes[0], lut->gridPoints[0], newLevels, newGrid);

  for (int axis = 0; axis < kGridAxes; ++axis) {
    lut->gridPoints[axis] = kGridNodes;
    std::memcpy(lut->gridNodes[axis], newLevels, kGridNodes);
  }
  lut->gridDataHandle = 0;
  lut->gridData = newGrid;
  return RC_OK;
}

}  // namespace pzn::mode10
