// The pieces of a mode-10 band: the row kernel and the merge of the
// dithered plane of a row pair.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"

namespace pzn::mode10 {

// Error cells of dot x are at kErrorMargin + x of each error row: in the
// interleaved rows, at kErrorLanes * (kErrorMargin + x) plus the ink's lane.
constexpr int kErrorMargin = 40;

// Converts count dots of one row, from dot start, into four planes of two
// bits per dot, planeStride bytes apart. attributes may be null.
void Mode10Row(const HalftoneInstance& instance, const uint8_t* pixels, const uint8_t* attributes,
               uint8_t* output, int32_t planeStride, int32_t bitOffset, int32_t count,
               int32_t start, int32_t rowNumber);

// Gives plane 2 of both rows of a pair the union of their dots over the
// band.
void MergeThirdPlane(uint8_t* const* outputRows, int32_t planeStride, int32_t bitOffset,
                     int32_t count);

}  // namespace pzn::mode10
