// The pieces of a mode-10 band: the row kernel's job as the band fills it,
// and the merge of the dithered plane of a row pair.
#pragma once

#include <cstdint>

#include "engines/mode10/kernels/row_job.h"
#include "engines/shared/instance.h"

namespace pzn::mode10 {

// The band's part of a row job, from the instance's slots; the row's
// buffers and number are left for each row.
RowJob BandJobOf(const HalftoneInstance& instance, const BandArgs& band);

// Gives plane 2 of both rows of a pair the union of their dots over the
// band.
void MergeThirdPlane(uint8_t* const* outputRows, int32_t planeStride, int32_t bitOffset,
                     int32_t count);

}  // namespace pzn::mode10
