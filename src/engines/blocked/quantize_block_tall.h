// The block quantizer of the two-bit kernel for 2 x hRes = vRes: for one
// ink and one dot level it decides which dots of a 2 x 2 block fire and
// moves the block's error on. A block covers twice as much paper across as
// down, so most of its error goes on to the next row pair.
#pragma once

#include <cstdint>

#include "engines/blocked/quantize_block.h"
#include "engines/blocked/two_bit_channel.h"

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

}  // namespace pzn::blocked
