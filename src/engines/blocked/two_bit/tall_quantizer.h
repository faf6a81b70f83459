// The block quantizer of the two-bit kernel for 2 x hRes = vRes: for one
// ink and one dot level it decides which dots of a 2 x 2 block fire and
// moves the block's error on. A block covers twice as much paper across as
// down, so most of its error goes on to the next row pair.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/quantizer_steps.h"

namespace pzn::blocked {

// The ink-presence register: its start value, and the bit every block with
// ink sets again; blank blocks pass error on through four blocks.
constexpr int32_t kTallInkPresenceTop = 8;

// Arguments as for QuantizeBlock.
void QuantizeBlockTall(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags);

// A block without ink at `level`: passes the incoming error on with the
// level's tail while the channel had ink lately, else drops it.
void QuantizeBlankTall(int level, int32_t column, ChannelState& channel);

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

}  // namespace pzn::blocked
