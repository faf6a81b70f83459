// The odd last dot of a band: the kernels work on dot pairs, so the dot is
// run as a two-dot scratch band (the second dot a filler) and merged back.
#pragma once

#include <cstdint>

#include "engines/blocked/kernels.h"

namespace pzn::blocked {

// rows are the band's kernel rows (after expansion and filler choice);
// oddDot is the index of the dot within the band and callerRows the number
// of output rows the caller handed in. Writes the dot's code into
// the caller's output rows at its position and nothing else of those rows
// except, in mode 7, the filler dot's code that follows it in the same byte.
int32_t RunOddDot(BlockJob& job, BlockKernel kernel, const KernelArgs& rows, int32_t oddDot,
                  int32_t callerRows);

}  // namespace pzn::blocked
