/*
 * Supplies TallQuantizer to the shared two-bit frame; the block loop and checks are not repeated
 * here.
 */
#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block_tall.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn {

int32_t TwoBitKernelTall(HalftoneInstance* instance, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::TallQuantizer>(instance, args);
}

}  // namespace pzn
