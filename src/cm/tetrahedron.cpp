/*
 * Orders the three fractions by comparison and walks from corner 000 to 111, raising the axis of
 * the largest fraction first. Weights are successive differences that sum to r: r=16, x=8, y=4,
 * z=2 gives 8, 4, 2, 2.
 */
#include "cm/tetrahedron.h"

namespace pzn {

Tetrahedron ChooseTetrahedron(uint32_t r, uint32_t x, uint32_t y, uint32_t z) {
  if (x < y) {
    if (x < z) {
      if (y < z) return {{{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}}, {r - z, z - y, y - x, x}};
      return {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {r - y, y - z, z - x, x}};
    }
    return {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}}, {r - y, y - x, x - z, z}};
  }
  if (x < z) return {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, {r - z, z - x, x - y, y}};
  if (y < z) return {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}}, {r - x, x - z, z - y, y}};
  return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}, {r - x, x - y, y - z, z}};
}

}  // namespace pzn
