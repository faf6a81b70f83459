// The contract between the block error-diffusion band frame and its
// kernels: two rows at once, an even number of dots.
#pragma once

#include <cstdint>

#include "engines/shared/band_range.h"
#include "engines/shared/instance.h"

namespace pzn {

// The kernels build their planes in 32-bit words, and the band's first dot
// must fall in the first word: 16 dots of two bits, or 32 of one bit.
inline constexpr BandLimits kTwoBitBandLimits{15};
inline constexpr BandLimits kOneBitBandLimits{31};

struct KernelArgs {
  const uint8_t* inputRows[4];  // pixels row 1, pixels row 2, attributes row 1, row 2
  uint8_t* outputRows[2];
  int32_t planeStride;
  int32_t bitOffset;
  int32_t count;  // even
  int32_t start;  // index of the first dot in the page row
  int32_t rowCount;
  int32_t rowNumber;
  int32_t passThroughA;
  int32_t passThroughB;
};

using BlockKernel = int32_t (*)(HalftoneInstance* instance, const KernelArgs& args);

// Two-bit kernels of mode 7, by resolution ratio.
int32_t TwoBitKernelSquare(HalftoneInstance* instance, const KernelArgs& args);  // hRes == vRes
int32_t TwoBitKernelTall(HalftoneInstance* instance, const KernelArgs& args);    // 2 hRes == vRes
int32_t TwoBitKernelWide(HalftoneInstance* instance, const KernelArgs& args);    // hRes == 2 vRes
int32_t TwoBitKernel2880(HalftoneInstance* instance, const KernelArgs& args);    // 2880 x 720
// One-bit kernel of mode 8.
int32_t OneBitKernel(HalftoneInstance* instance, const KernelArgs& args);

}  // namespace pzn
