// The pieces of the band frame of modes 7 and 8.
#pragma once

#include <cstdint>

#include "engines/blocked/kernels.h"
#include "engines/shared/instance.h"

namespace pzn::blocked {

// The frame's checks, made before anything is written.
int32_t CheckBand(const HalftoneInstance* instance, const BandArgs& band);

// The kernel rows of a checked band, its input rows expanded.
KernelArgs FrameRows(HalftoneInstance* instance, const BandArgs& band);

// The kernel for the instance's mode and resolutions; null when there is
// none.
BlockKernel ChooseKernel(const HalftoneInstance* instance);

// The kernels' job record for the instance: its tables, error rows and
// band history as they stand.
BlockJob JobOf(HalftoneInstance* instance);

// Runs one kernel call on the instance's job and keeps the band history
// the call leaves.
int32_t RunKernel(HalftoneInstance* instance, BlockKernel kernel, const KernelArgs& args);

// Runs a checked band through kernel: its even part, then its odd last dot.
int32_t RunBand(HalftoneInstance* instance, const BandArgs& band, BlockKernel kernel);

}  // namespace pzn::blocked
