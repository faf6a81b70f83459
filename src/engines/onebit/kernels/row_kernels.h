// The two mode-11 row kernels: one row of one-byte ink levels into one bit
// per dot.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn {

// For hRes equal to vRes.
int32_t Mode11RowSquare(HalftoneInstance* instance, const uint8_t* inputRow, uint8_t* outputRow,
                        int32_t bitOffset, int32_t count, int32_t start, int32_t rowNumber,
                        int32_t reservedArg);
// For hRes twice vRes: the error reaches farther along the row.
int32_t Mode11RowWide(HalftoneInstance* instance, const uint8_t* inputRow, uint8_t* outputRow,
                      int32_t bitOffset, int32_t count, int32_t start, int32_t rowNumber,
                      int32_t reservedArg);

}  // namespace pzn
