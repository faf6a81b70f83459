/*
 * Locates the 32 new levels in the old level list once, then builds each output node from the old
 * cube around it. Sorting the three fractions selects one of six tetrahedra, and its four corners
 * are blended byte by byte with weights that sum to 128. One level list and one point count serve
 * all three axes, so the old grid has to be cubic.
 */
#include "engines/mode10/grid_resampling.h"

namespace pzn::mode10 {

namespace {

// Corner byte offsets of one cube, walked from its lower corner towards its
// upper corner along the axes in the order of decreasing fraction.
struct CubePath {
  int corner[4];
  int fraction[3];
};

// Fractions 32, 96, 64 give the order 1, 2, 0 and corner weights 32, 32, 32, 32. Ties may go
// either way, since the corner between two equal fractions gets weight 0.
CubePath PathThroughCube(const int axisStep[3], const int fraction[3]) {
  const int f0 = fraction[0];
  const int f1 = fraction[1];
  const int f2 = fraction[2];
  int order[3];
  if (f0 >= f1) {
    if (f1 >= f2) {
      order[0] = 0, order[1] = 1, order[2] = 2;
    } else if (f0 >= f2) {
      order[0] = 0, order[1] = 2, order[2] = 1;
    } else {
      order[0] = 2, order[1] = 0, order[2] = 1;
    }
  } else if (f0 >= f2) {
    order[0] = 1, order[1] = 0, order[2] = 2;
  } else if (f1 >= f2) {
    order[0] = 1, order[1] = 2, order[2] = 0;
  } else {
    order[0] = 2, order[1] = 1, order[2] = 0;
  }
  CubePath path{};
  for (int n = 0; n < 3; ++n) {
    // Corner 0 stays at offset 0 from the value initialisation; corner 3 has taken one step along
    // each axis.
    path.corner[n + 1] = path.corner[n] + axisStep[order[n]];
    path.fraction[n] = fraction[order[n]];
  }
  return path;
}

uint8_t InterpolateAlongPath(const uint8_t* base, const CubePath& path) {
  const int fa = path.fraction[0];
  const int fb = path.fraction[1];
  const int fc = path.fraction[2];
  const int sum = (kFractionOne - fa) * base[path.corner[0]] + (fa - fb) * base[path.corner[1]] +
                  (fb - fc) * base[path.corner[2]] + fc * base[path.corner[3]];
  // The sum is at most 128 * 255, so the rounded result fits a byte.
  return static_cast<uint8_t>((sum + kFractionOne / 2) / kFractionOne);
}

}  // namespace

AxisPosition LocateLevel(const uint8_t* oldLevels, int oldPoints, uint8_t level) {
  // Stopping at oldPoints - 2 keeps an upper node in reach: level 255 falls in the last segment
  // with fraction 128.
  int segment = 0;
  while (segment < oldPoints - 2 && oldLevels[segment + 1] <= level) ++segment;
  const int lower = oldLevels[segment];
  const int span = oldLevels[segment + 1] - lower;
  // Rounds to nearest: level 20 between 16 and 25 gives (512 + 4) / 9 = 57. Strictly rising levels
  // keep span above 0.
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
