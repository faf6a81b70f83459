// The block quantizer of the two-bit kernel for 2880 x 720: for one ink and
// one dot level it decides which dots of a 2 x 2 block fire and moves the
// block's error on. A block covers four times as much paper down as
// across: light blocks spread their error far along the row, and heavier
// blocks look back over a history window drawn at random per block.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/quantizer_steps.h"

namespace pzn::blocked {

// The ink-presence register (12 bits): its start value, and the bit every
// block with ink sets again; blank blocks pass error on through twelve
// blocks.
constexpr int32_t kInkPresenceTop2880 = 2048;

// Arguments as for QuantizeBlock.
void QuantizeBlock2880(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags);

// A block without ink at `level`: passes the incoming error on with the
// level's tail while the channel had ink lately, else drops it.
void QuantizeBlank2880(int level, int32_t column, ChannelState& channel);

// The block quantizer of 2880 x 720 in the two-bit frame.
struct Quantizer2880 {
  static constexpr int32_t kInkPresenceStart = kInkPresenceTop2880;
  static constexpr int32_t kPenaltyBase = 12;

  // Leans on the stored values: a block covers little paper across, so
  // consecutive flat blocks change their ink slowly.
  static int32_t AverageFlat(int32_t stored, int32_t fresh, int32_t avgBits) {
    return (3 * stored + fresh + (avgBits & 3)) >> 2;
  }

  static void Quantize(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags) {
    QuantizeBlock2880(level, values, pool, penalty, thresholds, column, channel, previousFlags);
  }

  // Quarter shares pass the error on, except at the any-dot level of ink
  // byte 6, which keeps this kernel's own tail.
  static void QuantizeZeroInk(int level, int inkByte, int32_t column, ChannelState& channel) {
    if (inkByte == 6 && level == kLevelAny) {
      QuantizeBlank2880(level, column, channel);
    } else {
      QuantizeBlank(column, channel);
    }
  }
};

}  // namespace pzn::blocked
