#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block.h"
#include "engines/blocked/quantize_block_tall.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn::blocked {
namespace {

// The block quantizer of 2 x hRes = vRes in the two-bit frame.
struct TallQuantizer {
  static constexpr int32_t kInkPresenceStart = kTallInkPresenceTop;
  static constexpr int32_t kPenaltyBase = 6;

  static int32_t AverageFlat(int32_t stored, int32_t fresh, int32_t avgBits) {
    return ((avgBits & 1) + fresh + stored) >> 1;
  }

  static void Quantize(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags) {
    QuantizeBlockTall(level, values, pool, penalty, thresholds, column, channel, previousFlags);
  }

  // Quarter shares pass the error on, except at the any-dot level of ink
  // byte 6, which keeps this kernel's own tail.
  static void QuantizeZeroInk(int level, int inkByte, int32_t column, ChannelState& channel) {
    if (inkByte == 6 && level == kLevelAny) {
      QuantizeBlankTall(level, column, channel);
    } else {
      QuantizeBlank(column, channel);
    }
  }
};

}  // namespace
}  // namespace pzn::blocked

namespace pzn {

int32_t TwoBitKernelTall(HalftoneInstance* instance, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::TallQuantizer>(instance, args);
}

}  // namespace pzn
