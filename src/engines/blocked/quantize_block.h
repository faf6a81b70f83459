// The block quantizer of the two-bit kernel for equal resolutions: for one
// ink and one dot level it decides which dots of a 2 x 2 block fire and
// moves the block's error on. Its shared steps are exposed for the
// quantizers of the other resolutions, which reuse them.
#pragma once

#include <cstdint>

#include "engines/blocked/two_bit_channel.h"

namespace pzn::blocked {

// Dot levels: 0 decides the large dots, 1 the dots of at least medium size,
// 2 any dot.
constexpr int kLevelLarge = 0;
constexpr int kLevelMedium = 1;
constexpr int kLevelAny = 2;

// Values of a block on the 0 .. 4080 scale, in BlockPosition order.
struct BlockValues {
  int32_t at[4];
};

// values: the block's values at this level; pool: the random pool after
// this level's advance; penalty: the history penalty; column: the block's
// left dot; previousFlags: the flags of the level before in this block
// (used for forcing at levels 1 and 2).
void QuantizeBlock(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                   const int16_t* thresholds, int32_t column, ChannelState& channel,
                   uint8_t previousFlags);

// A block without ink: passes the incoming error on while the channel had
// ink in one of its last five blocks, else drops it.
void QuantizeBlank(int32_t column, ChannelState& channel);

// The block's ink sum as compared (unsigned).
uint32_t BlockSum(const BlockValues& values);
// The threshold for a block sum; sums past the table's range use its last
// entry.
int32_t BlockThreshold(const int16_t* thresholds, uint32_t blockSum);
// Error arriving at the block: the two cells of its columns and both carries.
int32_t IncomingError(int32_t column, const ChannelState& channel);

// The tail of a block without dots: passes w on in quarter shares (carried
// right, into the cell before the block and into the pending cells).
void QuarterTail(int32_t column, int32_t w, ChannelState& channel);
// Flushes the pending cells and forgets the incoming error.
void DropIncoming(int32_t column, ChannelState& channel);
// Spreads the error w of a light block that got its one dot.
void SpreadLight(int32_t column, int32_t w, uint32_t blockSum, ChannelState& channel);

// Thresholds and forcing of one per-dot pass.
struct PerDotRule {
  int32_t thresholds[4];
  // Positions that get a dot without a test.
  uint8_t forced;
  // Splits the bottom-left dot's error unevenly between its two receivers.
  bool splitBottomLeft;
};
// Each position's threshold: base, plus penalty when the history has a dot
// under the position's mask.
void HistoryThresholds(int32_t base, int32_t penalty, uint32_t history, const uint32_t masks[4],
                       int32_t thresholds[4]);
// Decides the four dots one after the other, each dot's error feeding the
// next; sets the flags and the history.
void PerDot(const BlockValues& values, int32_t column, const PerDotRule& rule,
            ChannelState& channel);

}  // namespace pzn::blocked
