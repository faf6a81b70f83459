// One row of a mode-11 band: the checks, then the row's job record for the
// row loop the instance chose.
#pragma once

#include <cstdint>

#include "engines/onebit/kernels/row_diffusion.h"
#include "engines/shared/instance.h"

namespace pzn {

// Checks the row's arguments, then runs diffuse over it: the square loop for
// hRes equal to vRes, the wide one (the error reaching farther along the
// row) for hRes twice vRes.
int32_t Mode11Row(HalftoneInstance* instance, const uint8_t* inputRow, uint8_t* outputRow,
                  int32_t bitOffset, int32_t count, int32_t start, int32_t rowNumber,
                  int32_t reservedArg, onebit::RowDiffusion diffuse);

}  // namespace pzn
