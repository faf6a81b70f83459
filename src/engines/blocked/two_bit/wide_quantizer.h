// The block quantizer of the two-bit kernel for hRes = 2 x vRes: for one
// ink and one dot level it decides which dots of a 2 x 2 block fire and
// moves the block's error on. A block covers twice as much paper down as
// across, so its error travels further along the row.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/quantizer_steps.h"

namespace pzn::blocked {

// The ink-presence register: its start value, and the bit every block with
// ink sets again; blank blocks pass error on through seven blocks.
constexpr int32_t kWideInkPresenceTop = 64;

// Arguments as for QuantizeBlock.
void QuantizeBlockWide(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags);

// A block without ink: passes the incoming error on with this kernel's
// tail while the channel had ink lately, else drops it.
void QuantizeBlankWide(int32_t column, ChannelState& channel);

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

}  // namespace pzn::blocked
