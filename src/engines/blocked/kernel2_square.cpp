#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn {
namespace {

// The block quantizer of equal resolutions in the two-bit frame.
struct SquareQuantizer {
  static constexpr int32_t kInkPresenceStart = 16;
  static constexpr int32_t kPenaltyBase = 6;

  static int32_t AverageFlat(int32_t stored, int32_t fresh, int32_t avgBits) {
    return ((avgBits & 1) + fresh + stored) >> 1;
  }

  static void Quantize(int level, const blocked::BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, blocked::ChannelState& channel,
                       uint8_t previousFlags) {
    blocked::QuantizeBlock(level, values, pool, penalty, thresholds, column, channel,
                           previousFlags);
  }

  // Every level takes the class of a block without ink.
  static void QuantizeZeroInk(int, int, int32_t column, blocked::ChannelState& channel) {
    blocked::QuantizeBlank(column, channel);
  }
};

}  // namespace

int32_t TwoBitKernelSquare(HalftoneInstance* instance, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<SquareQuantizer>(instance, args);
}

}  // namespace pzn
