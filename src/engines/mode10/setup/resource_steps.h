// The table builders of the four-ink engine's resource sequence.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "api/resource_view.h"
#include "engines/mode10/setup/tables.h"
#include "engines/shared/instance.h"

namespace pzn::mode10 {

// Resamples the grid of a table copy onto the 32 levels of a GridNodeList
// (count, then 32 levels), into the given slot, and points the copy at it.
// RC_OK, RC_BAD_ARG1 (no usable grid), RC_BAD_ARG2 (count not 32),
// RC_BAD_RESOURCE (levels not 0 .. 255 rising) or an allocation code; the
// copy is left unchanged on failure.
int32_t ResampleGrid32(HalftoneInstance* instance, int slot, CmLut* lut,
                       const ResourceView& nodeList);

// The number of the DotSplitTable named by a table copy: RC_OK or
// RC_BAD_RESOURCE (-1 written).
int32_t FindSplitTableResource(int32_t* number, const CmLut& lut);

// The interleaved error rows of a band limit of width dots, zeroed:
// RC_OK, RC_BAD_ARG1 (a negative width or rows too large for a block) or an
// allocation code.
int32_t AllocMode10ErrorRows(HalftoneInstance* instance, int32_t width);

// One allocation carved into the coverage, threshold, node-weight and
// dot-split tables.
int32_t AllocMode10Tables(HalftoneInstance* instance);

// The small-dot thresholds; only 360 dpi across is served (RC_BAD_RESOURCE
// otherwise, table untouched).
int32_t BuildMode10Thresholds(int16_t table[kLevels], int32_t hRes);

// Cells of a matrix of matrixCells cells that an amount k of 255 covers.
constexpr uint32_t CellCount(uint32_t k, int32_t matrixCells) {
  return k * static_cast<uint32_t>(matrixCells) / 255u;
}
void BuildCellCounts(uint16_t table[kLevels], int32_t matrixCells);

// Reads the 256 entries {small, medium, large} of a DotSplitTable body;
// RC_BAD_DOT_SPLIT at the first entry above 255 in all (it is stored), or
// RC_BAD_RESOURCE when the entries lie beyond the data.
int32_t ReadDotSplits(DotSplit records[kLevels], const ResourceView& entries);

// RC_BAD_RESOURCE when a split covers more cells than the tables can hold.
int32_t BuildCoverageTables(CoverageTables* tables, const DotSplit records[kLevels],
                            int32_t matrixCells);

}  // namespace pzn::mode10
