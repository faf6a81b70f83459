// The corners and weights of the tetrahedron that holds a point of a grid
// cell, the point given by its fractions X, Y, Z in units of the cell
// width R.
#pragma once

#include <cstdint>

namespace pzn {

struct Tetrahedron {
  // Corner offsets as {di, dj, dk} from the cell's lowest corner c000.
  uint8_t corner[4][3];
  uint32_t weight[4];
};

Tetrahedron ChooseTetrahedron(uint32_t r, uint32_t x, uint32_t y, uint32_t z);

}  // namespace pzn
