/*
 * Binds WideQuantizer into the shared two-bit frame and passes the frame's result code straight
 * back.
 */
#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block_wide.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn {

int32_t TwoBitKernelWide(HalftoneInstance* instance, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::WideQuantizer>(instance, args);
}

}  // namespace pzn
