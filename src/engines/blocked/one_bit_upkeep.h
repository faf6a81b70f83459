// Error-row upkeep at the start of a band: error left in the rows belongs
// to the neighbouring rows only while bands follow each other closely, so
// cells are cleared where rows were skipped, on a new page and in gaps
// between bands.
#pragma once

#include <cstdint>

#include "halftone/instance.h"

namespace pzn::blocked {

// Applies the upkeep to the first `rowCount` error rows for the band
// (start, count, rowNumber) and records that band as the last one.
void KeepErrorRowsForBand(HalftoneInstance* instance, int rowCount, int32_t start, int32_t count,
                          int32_t rowNumber);

}  // namespace pzn::blocked
