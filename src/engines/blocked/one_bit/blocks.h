// The block loop of the one-bit kernel: fetch, level lookup, quantization
// of the seven inks and dot output for each 2 x 2 block of a band.
#pragma once

#include <cstdint>

#include "engines/blocked/kernels.h"
#include "engines/blocked/one_bit/quantizer.h"
#include "engines/blocked/one_bit/words.h"

namespace pzn::blocked {

// An ink in processing order: its byte in a table node and its output plane,
// which also names its error row.
struct OneBitInk {
  int inkByte;
  int plane;
};

inline constexpr OneBitInk kOneBitInks[kOneBitPlanes] = {{0, 0}, {1, 4}, {2, 1}, {3, 5},
                                                         {6, 6}, {4, 2}, {5, 3}};

// Runs the blocks of the band; `channels` follow kOneBitInks.
void RunOneBitBlocks(const BlockJob& job, const KernelArgs& args,
                     ChannelState channels[kOneBitPlanes], OneBitPlaneWords& words);

}  // namespace pzn::blocked
