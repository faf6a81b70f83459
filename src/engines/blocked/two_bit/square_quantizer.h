// The block quantizer of the two-bit kernel for equal resolutions: for one
// ink and one dot level it decides which dots of a 2 x 2 block fire and
// moves the block's error on.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/block/quantizer_steps.h"

namespace pzn::blocked {

// values: the block's values at this level; pool: the random pool after
// this level's advance; penalty: the history penalty; column: the block's
// left dot; previousFlags: the flags of the level before in this block
// (used for forcing at levels 1 and 2).
void QuantizeBlock(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                   const int16_t* thresholds, int32_t column, ChannelState& channel,
                   uint8_t previousFlags);

}  // namespace pzn::blocked
