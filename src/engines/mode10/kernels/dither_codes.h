// Dot sizes from the ordered dither: a matrix cell below an ink amount's
// cell count of a size gets that size. The counts rise from large to large
// plus medium to all sizes, so each size is one comparison added up rather
// than a chain of branches on a cell no branch predictor follows.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/plane_writer.h"
#include "engines/mode10/setup/table_layout.h"

namespace pzn::mode10 {

// Large, medium, small or no dot.
inline uint32_t AllSizesCode(uint32_t cell, uint32_t largeMediumCells, uint32_t allDotCells) {
  const uint32_t anySize = cell < allDotCells ? 1 : 0;
  return (cell < LowHalf(largeMediumCells) ? 1 : 0) + (cell < HighHalf(largeMediumCells) ? 1 : 0) +
         anySize * kSmall;
}

}  // namespace pzn::mode10
