// Resampling of a table copy's grid onto 32 x 32 x 32 nodes on the levels
// of a GridNodeList, so that the band kernel can address nodes by shifting:
// the tetrahedral node arithmetic first, then the resource step around it.
#include "engines/mode10/setup/grid_resampling.h"

#include <cstring>

#include "engines/mode10/setup/resource_steps.h"
#include "engines/shared/shared_records.h"
#include "interpolation/tetrahedron.h"

namespace pzn::mode10 {

namespace {

// Corner byte offsets of one cube on the walk from its lower corner to its
// upper corner, and their weights.
struct CubePath {
  int corner[4];
  int weight[4];
};

CubePath PathThroughCube(const int axisStep[3], const int fraction[3]) {
  const TetrahedronWalk<int> walk = WalkThroughCell(kFractionOne, fraction);
  CubePath path{};
  for (int n = 0; n < 4; ++n) path.weight[n] = walk.weight[n];
  for (int n = 0; n < 3; ++n) path.corner[n + 1] = path.corner[n] + axisStep[walk.axis[n]];
  return path;
}

uint8_t InterpolateAlongPath(const uint8_t* base, const CubePath& path) {
  const int sum = path.weight[0] * base[path.corner[0]] + path.weight[1] * base[path.corner[1]] +
                  path.weight[2] * base[path.corner[2]] + path.weight[3] * base[path.corner[3]];
  return static_cast<uint8_t>((sum + kFractionOne / 2) / kFractionOne);
}

}  // namespace

AxisPosition LocateLevel(const uint8_t* oldLevels, int oldPoints, uint8_t level) {
  int segment = 0;
  while (segment < oldPoints - 2 && oldLevels[segment + 1] <= level) ++segment;
  const int lower = oldLevels[segment];
  const int span = oldLevels[segment + 1] - lower;
  return AxisPosition{segment, ((level - lower) * kFractionOne + span / 2) / span};
}

void ResampleNodes(const uint8_t* oldGrid, const uint8_t* oldLevels, int oldPoints,
                   const uint8_t newLevels[kGridNodes], uint8_t* newGrid) {
  AxisPosition position[kGridNodes];
  for (int n = 0; n < kGridNodes; ++n) {
    position[n] = LocateLevel(oldLevels, oldPoints, newLevels[n]);
  }
  const int axisStep[3] = {kNodeBytes * oldPoints * oldPoints, kNodeBytes * oldPoints, kNodeBytes};
  uint8_t* out = newGrid;
  for (const AxisPosition& p0 : position) {
    for (const AxisPosition& p1 : position) {
      for (const AxisPosition& p2 : position) {
        const int fraction[3] = {p0.fraction, p1.fraction, p2.fraction};
        const CubePath path = PathThroughCube(axisStep, fraction);
        const uint8_t* base = oldGrid + p0.segment * axisStep[0] + p1.segment * axisStep[1] +
                              p2.segment * axisStep[2];
        for (int b = 0; b < kNodeBytes; ++b) *out++ = InterpolateAlongPath(base + b, path);
      }
    }
  }
}

}  // namespace pzn::mode10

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
