// The weight patterns that carry a dot's small-dot error to its
// neighbours, in 1/32 of the error.
#pragma once

#include <cstdint>

namespace pzn::mode10 {

enum class SpreadClass { kK1, kK2, kK3, kK4, kK5 };

// cell is the dot's own error cell: the cells after it still hold error of
// this row, the cells before it error of the next row. The own cell takes
// its share plus the carry; the carry takes the share of the next row's
// following dot. oddCell is bit 0 of the dither cell, which shifts a few
// weights of K3 and K5.
void SpreadError(int32_t* cell, int32_t error, SpreadClass spreadClass, bool oddCell,
                 int32_t* carry);

}  // namespace pzn::mode10
