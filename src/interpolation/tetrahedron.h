// Tetrahedral interpolation inside one cell of a three-axis grid, the one
// rule every grid lookup and resampling of the library follows.
//
// A point lies in the cell at fractions f[0], f[1], f[2] of the cell width
// along the three axes. The cell splits into six tetrahedra along its
// diagonal; the one holding the point is found by walking from the cell's
// lowest corner to its highest, one axis at a time, taking the axes in the
// order of falling fraction. The four corners on that walk carry the
// weights
//
//   lowest corner           width - f[first]
//   after the first step    f[first] - f[second]
//   after the second step   f[second] - f[third]
//   highest corner          f[third]
//
// which are never negative and add up to the width. Among equal fractions
// the earlier axis steps first; the corner that choice skips has weight 0,
// so the order among equals never changes a result.
#pragma once

#include <utility>

namespace pzn {

template <class Value>
struct TetrahedronWalk {
  int axis[3];      // the axes in the order the walk steps along them
  Value weight[4];  // of the lowest corner, then of the corner after each step
};

template <class Value>
constexpr TetrahedronWalk<Value> WalkThroughCell(Value width, const Value fraction[3]) {
  TetrahedronWalk<Value> walk{{0, 1, 2}, {}};
  int* axis = walk.axis;
  // A sorting network of three exchanges; each moves a strictly larger
  // fraction forward, which keeps equal ones in axis order.
  if (fraction[axis[1]] > fraction[axis[0]]) std::swap(axis[0], axis[1]);
  if (fraction[axis[2]] > fraction[axis[1]]) std::swap(axis[1], axis[2]);
  if (fraction[axis[1]] > fraction[axis[0]]) std::swap(axis[0], axis[1]);
  walk.weight[0] = width - fraction[axis[0]];
  walk.weight[1] = fraction[axis[0]] - fraction[axis[1]];
  walk.weight[2] = fraction[axis[1]] - fraction[axis[2]];
  walk.weight[3] = fraction[axis[2]];
  return walk;
}

}  // namespace pzn
