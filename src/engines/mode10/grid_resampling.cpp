/*
 * Resamples a three-axis grid onto new axis levels by tetrahedral interpolation. Each new level is
 * first placed in a segment of the old axis, once for all three axes since they share the levels.
 * Each new node then blends four corners of its old cube, byte by byte, with one path serving all
 * its bytes.
 */
#include "engines/mode10/grid_resampling.h"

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
  // Corner 0 stays at offset 0 from the zeroed path; each step adds one axis, so corner 3 is the
  // opposite corner.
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
  // Stopping at oldPoints - 2 keeps an upper neighbour: with levels 0, 128, 255, level 128 gives
  // segment 1, fraction 0, and 255 gives segment 1, fraction kFractionOne. Levels must rise
  // strictly, or span could be 0.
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
