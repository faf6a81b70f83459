/*
 * Compares the new band with the last recorded one and zeroes the error cells that no longer
 * adjoin it. The previous row and end are read before being overwritten, so the upkeep must run
 * once per band, in band order.
 */
#include "engines/blocked/one_bit_upkeep.h"

#include <algorithm>

#include "api/wrapping.h"
#include "engines/blocked/tables.h"

namespace pzn::blocked {
namespace {

void ClearColumns(HalftoneInstance* instance, int rowCount, int32_t first, int32_t end) {
  for (int row = 0; row < rowCount; ++row) {
    int32_t* cells = ErrorRow(instance, row);
    std::fill(cells + first, cells + end, 0);
  }
}

}  // namespace

void KeepErrorRowsForBand(HalftoneInstance* instance, int rowCount, int32_t start, int32_t count,
                          int32_t rowNumber) {
  const int32_t width = instance->params.rowWidth;
  const int32_t previousRow = instance->lastRow;
  // A finished row counts as ending at column 0, so no unfinished rest remains to be cleared.
  const int32_t previousEnd = instance->lastEnd == width ? 0 : instance->lastEnd;
  instance->lastRow = rowNumber;
  instance->lastEnd = start + count;

  const bool nextRow = rowNumber == WrapAdd(previousRow, 1);
  const int32_t rowInGroup = rowNumber & 15;
  // After row 10, row 12 does not clear everything but row 13 does.
  if (static_cast<uint32_t>(WrapAdd(previousRow, 2)) < static_cast<uint32_t>(rowNumber)) {
    ClearColumns(instance, rowCount, 0, width);
  } else if (nextRow && rowInGroup == 15 && start != 0) {
    ClearColumns(instance, rowCount, 0, start);
  } else if (rowNumber == previousRow && previousEnd < start) {
    if (rowInGroup == 15) {
      ClearColumns(instance, rowCount, previousEnd, start);
    } else {
      // Outside row 15 of a group just the gap's edge cells go: for a gap from 100 to 200, cells
      // 100 and 199.
      ClearColumns(instance, rowCount, previousEnd, previousEnd + 1);
      ClearColumns(instance, rowCount, start - 1, start);
    }
  } else if (nextRow && rowInGroup == 0 && previousEnd != 0) {
    ClearColumns(instance, rowCount, previousEnd, width);
  }
  // No unsigned value is below 0, so row 0 never takes the first branch and needs its own test.
  if (rowNumber == 0) ClearColumns(instance, rowCount, previousEnd, width);
}

}  // namespace pzn::blocked
