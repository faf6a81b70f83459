/*
 * Instantiates the shared two-bit frame with Quantizer2880, so the block quantizer is bound at
 * compile time.
 */
#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block_2880.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn {

int32_t TwoBitKernel2880(HalftoneInstance* instance, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::Quantizer2880>(instance, args);
}

}  // namespace pzn
