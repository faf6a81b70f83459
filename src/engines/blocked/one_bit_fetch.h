// Fetching the four input pixels of each 2 x 2 block for the one-bit
// kernel. It reads the rows as the two-bit kernels do, except that of two
// candidate pixels per dot it takes the one with more weighted ink.
#pragma once

#include "engines/blocked/kernels.h"
#include "engines/blocked/two_bit_fetch.h"

namespace pzn::blocked {

// The kernel's input rows as a pixel source. With `sharedRow` both rows
// read the first pixel row and the second input pointer is the attribute
// row of both.
PixelSource OneBitPixelSource(const KernelArgs& args, int32_t pixelRepeat, bool sharedRow);

void FetchOneBitBlock(PixelSource& source, BlockPixels& block);

}  // namespace pzn::blocked
