// Band-to-band bookkeeping of the error rows: which cells still carry
// error from the previous band and which must start from 0.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::threesize {

// Clears the cells the new band cannot continue from and records the band
// (lastRow, lastEnd). Runs before any check of the band, so a refused band
// still counts as the previous one.
void KeepErrorContinuity(HalftoneInstance* instance, int32_t rowNumber, int32_t start,
                         int32_t count);

}  // namespace pzn::threesize
