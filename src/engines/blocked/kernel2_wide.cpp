#include "engines/blocked/kernels.h"
#include "engines/blocked/quantize_block.h"
#include "engines/blocked/quantize_block_wide.h"
#include "engines/blocked/two_bit_frame.h"

namespace pzn::blocked {
namespace {

// The block quantizer of hRes = 2 x vRes in the two-bit frame.
struct WideQuantizer {
  static constexpr int32_t kInkPresenceStart = kWideInkPresenceTop;
  static constexpr int32_t kPenaltyBase = 6;

  // Leans on the stored values: a block covers little paper across, so
  // consecutive flat blocks change their ink slowly.
  static int32_t AverageFlat(int32_t stored, int32_t fresh, int32_t avgBits) {
    return (3 * stored + fresh + (avgBits & 3)) >> 2;
  }

  static void Quantize(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags) {
    QuantizeBlockWide(level, values, pool, penalty, thresholds, column, channel, previousFlags);
  }

  // Quarter shares pass the error on, except at the any-dot level of ink
  // byte 6, which keeps this kernel's own tail.
  static void QuantizeZeroInk(int level, int inkByte, int32_t column, ChannelState& channel) {
    if (inkByte == 6 && level == kLevelAny) {
      QuantizeBlankWide(column, channel);
    } else {
      QuantizeBlank(column, channel);
    }
  }
};

}  // namespace
}  // namespace pzn::blocked

namespace pzn {

int32_t TwoBitKernelWide(HalftoneInstance* instance, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::WideQuantizer>(instance, args);
}

}  // namespace pzn
