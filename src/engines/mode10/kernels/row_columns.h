// What the matrix gives each column of a row, gathered once per row: the
// matrix is at most 256 columns wide, so a dot's cells depend on its column
// modulo 256 only, and the per-dot work becomes one load per table.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/row_job.h"
#include "engines/mode10/setup/table_layout.h"

namespace pzn::mode10 {

constexpr int kRowColumns = 256;
constexpr uint32_t kRowColumnMod = kRowColumns - 1;

// The ordered-dither cells of the four inks at one column, in their error
// lanes, so that the diffused inks' load as one vector.
struct alignas(16) InkCells {
  int32_t lane[kErrorLanes];
};

// What the dither cell of the node choice moves the diffused inks' small-
// dot thresholds by, in their lanes (ink 2's lane holds 0).
struct alignas(16) ThresholdModulation {
  int32_t lane[kErrorLanes];
};

// The dither cell of the node choice: its index (even, 0 to 254), bit 0,
// and the rounding of the smoothed amounts that bit gives.
struct DitherColumn {
  uint8_t ditherIndex;
  uint8_t oddCell;
  uint32_t roundUp;
};

struct RowColumns {
  InkCells inkCells[kRowColumns];
  ThresholdModulation modulation[kRowColumns];
  DitherColumn dither[kRowColumns];
};

// shiftedRow is the matrix row 24 page rows after row.
void BuildRowColumns(const RowJob& job, const uint16_t* row, const uint16_t* shiftedRow,
                     RowColumns& columns);

}  // namespace pzn::mode10
