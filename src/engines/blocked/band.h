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

// Runs a checked band through kernel: its even part, then its odd last dot.
int32_t RunBand(HalftoneInstance* instance, const BandArgs& band, BlockKernel kernel);

}  // namespace pzn::blocked
