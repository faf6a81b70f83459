/*
 * Clears leftover error cells before a band, judging by its row and start against where the
 * previous band ended. The history is read first and then overwritten, so calls must follow band
 * order. At most one case of the chain applies; row 0 clears in addition.
 */
#include "engines/blocked/block/upkeep.h"

#include <algorithm>

#include "api/wrapping.h"

namespace pzn::blocked {
namespace {

// Rows are numbered in groups of 16; the last row of a group and the first
// of the next decide how much of a gap is cleared.
bool LastOfGroup(int32_t row) { return (row & 15) == 15; }
bool FirstOfGroup(int32_t row) { return (row & 15) == 0; }

void ClearColumns(int32_t* const* rows, int rowCount, int32_t from, int32_t to) {
  if (from >= to) return;
  for (int r = 0; r < rowCount; ++r) std::fill(rows[r] + from, rows[r] + to, 0);
}

void ClearColumn(int32_t* const* rows, int rowCount, int32_t column) {
  for (int r = 0; r < rowCount; ++r) rows[r][column] = 0;
}

}  // namespace

void UpkeepErrorRows(int32_t* const* rows, int rowCount, int32_t width, BandHistory& history,
                     int32_t rowNumber, int32_t start, int32_t count) {
  const int32_t previousRow = history.lastRow;
  // A band that reached the right edge counts as ending at 0, so the next gap starts at column 0.
  const int32_t previousEnd = history.lastEnd == width ? 0 : history.lastEnd;
  history.lastRow = rowNumber;
  history.lastEnd = start + count;

  const bool nextRow = rowNumber == WrapAdd(previousRow, 1);
  // After row 5, row 8 clears everything (7 < 8), while row 7 does not.
  if (static_cast<uint32_t>(previousRow) + 2u < static_cast<uint32_t>(rowNumber)) {
    ClearColumns(rows, rowCount, 0, width);
  } else if (nextRow && LastOfGroup(rowNumber) && start != 0) {
    ClearColumns(rows, rowCount, 0, start);
  } else if (rowNumber == previousRow && previousEnd < start) {
    if (LastOfGroup(rowNumber)) {
      ClearColumns(rows, rowCount, previousEnd, start);
    } else {
      // Inside a group only the gap's edge cells are cleared: end 40 and start 60 clear columns 40
      // and 59.
      ClearColumn(rows, rowCount, previousEnd);
      ClearColumn(rows, rowCount, start - 1);
    }
  } else if (nextRow && FirstOfGroup(rowNumber) && previousEnd != 0) {
    ClearColumns(rows, rowCount, previousEnd, width);
  }
  if (rowNumber == 0) ClearColumns(rows, rowCount, previousEnd, width);
}

}  // namespace pzn::blocked
