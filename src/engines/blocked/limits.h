// The limits of the block error-diffusion engine (modes 7 and 8), as data
// for the engine table and the band checks of the frame and the kernels.
#pragma once

#include <cstdint>

#include "engines/shared/band_range.h"

namespace pzn {

// The kernels build their planes in 32-bit words, and the band's first dot
// must fall in the first word: 16 dots of two bits, or 32 of one bit.
inline constexpr BandLimits kTwoBitBandLimits{15};
inline constexpr BandLimits kOneBitBandLimits{31};

// The pixel repeats the block kernels read: a pixel per dot (0), per block
// (1), per two blocks (3), or two pixels per dot (-1). The setup turns 7
// into 3 over doubled input pixels and refuses every other value. Pixels
// that cover two or four dots leave no odd last dot to run.
inline constexpr PixelRepeatSet kBlockPixelRepeats{-1, 0, 1, 3};
inline constexpr int32_t kDoubledPixelRepeat = 7;
inline constexpr PixelRepeatSet kPixelRepeatsWithoutOddDot{1, 3};

}  // namespace pzn
