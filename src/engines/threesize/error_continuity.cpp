#include "engines/threesize/error_continuity.h"

#include <algorithm>

#include "api/wrapping.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/setup/tables.h"

namespace pzn::threesize {

namespace {

// Clears the cells of dots from to end - 1. Dot numbers are compared
// unsigned and held to the row, so a band beyond the row (refused later)
// cannot reach past it.
void ClearDots(HalftoneInstance* instance, uint32_t from, uint32_t end, uint32_t width) {
  end = std::min(end, width);
  if (from >= end) return;
  for (int row = 0; row < kErrorRowCount; ++row) {
    int32_t* cells = ErrorRow(instance, row);
    std::fill(cells + from, cells + end, 0);
  }
}

}  // namespace

void KeepErrorContinuity(HalftoneInstance* instance, int32_t rowNumber, int32_t start,
                         int32_t count) {
  const uint32_t row = static_cast<uint32_t>(rowNumber);
  const uint32_t lastRow = static_cast<uint32_t>(instance->lastRow);
  const uint32_t lastEnd = static_cast<uint32_t>(instance->lastEnd);
  const uint32_t first = static_cast<uint32_t>(start);
  const uint32_t width = static_cast<uint32_t>(std::max(BandLimit(instance), 0));
  if (row == lastRow) {
    ClearDots(instance, lastEnd + 1, first, width);
  } else if (row == lastRow + 2) {
    ClearDots(instance, 0, first, width);
    ClearDots(instance, lastEnd, width, width);
  } else {
    ClearDots(instance, 0, width, width);
  }
  instance->lastEnd = WrapAdd(start, count);
  instance->lastRow = rowNumber;
}

}  // namespace pzn::threesize
