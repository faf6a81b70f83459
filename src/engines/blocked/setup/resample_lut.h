// Resampling of a colour table onto the engine's 32-node grid, so that the
// kernels convert a pixel with two table fetches and no interpolation.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "engines/shared/instance.h"

namespace pzn::blocked {

// Resamples the instance's CmLut copy `lut` into block `slot` with the ink
// duty factors applied, then repoints the copy at the new table (which the
// block owns). Tables the kernels cannot read (not 8 channels, axes not
// 2 .. 64 nodes rising from 0 to 255, no grid data) and duty factors that
// are negative, not a number or so large that the top level exceeds
// 2^31 / 255 (about 33025.5) are refused with RC_BAD_ARG1.
int32_t ResampleLut(HalftoneInstance* instance, CmLut* lut, int slot);

// Rebuilds the nodes (0, j, j, j) of a resampled table from the gray curves
// of `curves`; outChannels is the table's channel count.
void ApplyGrayDiagonal(const CurveSet& curves, uint32_t outChannels, uint8_t* table);

}  // namespace pzn::blocked
