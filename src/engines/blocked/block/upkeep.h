// Band-continuity upkeep of the error rows: before a band call, the error
// left in the rows is cleared where it no longer belongs to the rows and
// columns being converted (skipped rows, a new page, gaps between bands).
#pragma once

#include <cstdint>

namespace pzn::blocked {

// Where the previous band call ended: its first row number and start plus
// count (the instance's lastRow and lastEnd).
struct BandHistory {
  int32_t lastRow;
  int32_t lastEnd;
};

// Clears columns of the rowCount error rows (each indexed by dot, width
// dots wide) for a band of `count` dots from `start` on row `rowNumber`,
// then records the band in history.
void UpkeepErrorRows(int32_t* const* rows, int rowCount, int32_t width, BandHistory& history,
                     int32_t rowNumber, int32_t start, int32_t count);

}  // namespace pzn::blocked
