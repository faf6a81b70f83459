// The steps every block quantizer shares, whatever its resolution and dot
// size: the block's sum and threshold, the error arriving at it, the tails
// of blocks without dots, the ink-presence register and the per-dot pass.
// Values are on the 0 .. 4080 scale, 4080 being one full dot.
#pragma once

#include <cstdint>

#include "engines/blocked/block/channel.h"
#include "engines/blocked/setup/table_layout.h"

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

// The block's ink sum as compared (unsigned).
inline uint32_t BlockSum(const BlockValues& values) {
  return static_cast<uint32_t>(values.at[kTopLeft]) + static_cast<uint32_t>(values.at[kTopRight]) +
         static_cast<uint32_t>(values.at[kBottomLeft]) +
         static_cast<uint32_t>(values.at[kBottomRight]);
}

// The threshold for a block sum; sums past the table's range use its last
// entry.
inline int32_t BlockThreshold(const int16_t* thresholds, uint32_t blockSum) {
  const uint32_t index = blockSum >> 6;
  return thresholds[index < 256 ? index : 255];
}

// Error arriving at the block: the two cells of its columns and both carries.
inline int32_t IncomingError(int32_t column, const ChannelState& channel) {
  return Sum(channel.errors[column], channel.errors[column + 1], channel.carryTop,
             channel.carryBottom);
}

// The tail of a block without dots: passes w on in quarter shares (carried
// right, into the cell before the block and into the pending cells).
inline void QuarterTail(int32_t column, int32_t w, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t quarter = w >> 2;
  channel.carryTop = quarter;
  channel.carryBottom = 0;
  e[column - 2] = channel.pending0;
  e[column - 1] = Sum(channel.pending1, quarter);
  channel.pending0 = Sum(channel.pending2, quarter);
  channel.pending1 = 0;
  channel.pending2 = quarter;
}

// Flushes the pending cells and forgets the incoming error.
inline void DropIncoming(int32_t column, ChannelState& channel) {
  int32_t* e = channel.errors;
  channel.carryTop = 0;
  e[column - 2] = channel.pending0;
  e[column - 1] = channel.pending1;
  channel.pending0 = channel.pending2;
  channel.pending2 = 0;
}

// Spreads the error w of a light block that got its one dot.
inline void SpreadLight(int32_t column, int32_t w, uint32_t blockSum, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t sixteenth = w >> 4;
  const int32_t eighth = w >> 3;
  AddTo(e[i - 5], sixteenth);
  AddTo(e[i - 3], eighth);
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, eighth);
  channel.pending0 = Sum(channel.pending2, eighth);
  channel.pending1 = eighth;
  channel.pending2 = eighth;
  AddTo(e[i + 4], sixteenth);
  AddTo(e[i + 6], sixteenth);
  channel.carryTop = eighth;
  channel.carryBottom = sixteenth;
  // The lighter the block, the further its error travels.
  if (blockSum <= 128) {
    AddTo(e[i - 7], sixteenth);
    AddTo(e[i + 8], sixteenth);
    channel.carryBottom = 0;
    channel.pending1 = sixteenth;
  }
  if (blockSum <= 64) {
    AddTo(e[i - 9], sixteenth >> 1);
    AddTo(e[i + 10], sixteenth >> 1);
    channel.pending1 = 0;
  }
}

// Shifts the ink-presence register for a block with ink, setting `top`
// (the register's top bit at this resolution) again.
inline void MarkInked(int32_t top, ChannelState& channel) {
  channel.inkPresence = (channel.inkPresence >> 1) | top;
}

// The blank-block rule of every two-bit quantizer: while the channel had ink
// in one of its recent blocks the incoming error w goes on through
// `tail(w)`, the resolution's own tail; otherwise it is dropped.
template <typename Tail>
void PassOnOrDrop(int32_t column, ChannelState& channel, Tail tail) {
  if (channel.inkPresence == 0) {
    DropIncoming(column, channel);
    return;
  }
  channel.inkPresence >>= 1;
  channel.flags = 0;
  tail(IncomingError(column, channel));
}

// A block without ink: passes the incoming error on while the channel had
// ink in one of its last five blocks, else drops it.
inline void QuantizeBlank(int32_t column, ChannelState& channel) {
  PassOnOrDrop(column, channel, [&](int32_t w) { QuarterTail(column, w, channel); });
}

// Thresholds and forcing of one per-dot pass.
struct PerDotRule {
  int32_t thresholds[4];
  // Positions that get a dot without a test.
  uint8_t forced;
  // Splits the bottom-left dot's error unevenly between its two receivers.
  bool splitBottomLeft;
};

// A rule whose thresholds are base, plus penalty for each position whose
// mask finds a dot in the history.
inline PerDotRule HistoryRule(int32_t base, int32_t penalty, uint32_t history, uint32_t maskTopLeft,
                              uint32_t maskTopRight, uint32_t maskBottomLeft,
                              uint32_t maskBottomRight, uint8_t forced, bool splitBottomLeft) {
  auto threshold = [&](uint32_t mask) { return (history & mask) != 0 ? base + penalty : base; };
  return PerDotRule{{threshold(maskTopLeft), threshold(maskTopRight), threshold(maskBottomLeft),
                     threshold(maskBottomRight)},
                    forced,
                    splitBottomLeft};
}

// History masks of the four positions, in BlockPosition order.
struct HistoryMasks {
  uint32_t at[4];
};

inline PerDotRule HistoryRule(int32_t base, int32_t penalty, uint32_t history,
                              const HistoryMasks& masks, uint8_t forced, bool splitBottomLeft) {
  return HistoryRule(base, penalty, history, masks.at[kTopLeft], masks.at[kTopRight],
                     masks.at[kBottomLeft], masks.at[kBottomRight], forced, splitBottomLeft);
}

// Decides one position of a per-dot pass: a dot when the rule forces it or
// when the running value x is above the position's threshold. A dot takes
// a full dot off x. Returns the position's flag, or 0 without a dot.
// Without branches: dot decisions follow the image and the error, and are
// too irregular to predict. Both outcomes of x are ready before the test,
// which then only selects one: the four decisions of a block follow each
// other, so each step off their chain counts.
inline uint8_t DecideDot(const PerDotRule& rule, int position, int32_t& x) {
  const bool fires = (((rule.forced >> position) & 1u) != 0) | (x > rule.thresholds[position]);
  const int32_t taken = WrapSub(x, kFullDot);
  x = fires ? taken : x;
  return static_cast<uint8_t>(static_cast<uint32_t>(fires) << position);
}

// Decides the four dots one after the other, each dot's error feeding the
// next; sets the flags and the history.
inline void PerDot(const BlockValues& values, int32_t column, const PerDotRule& rule,
                   ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  uint8_t flags = 0;
  auto decide = [&](int position, int32_t& x) {
    flags = static_cast<uint8_t>(flags | DecideDot(rule, position, x));
  };
  int32_t x = Sum(values.at[kTopLeft], e[i], channel.carryTop);
  decide(kTopLeft, x);
  const int32_t q1 = x >> 2;
  const int32_t h = Sum(q1, q1 >> 1);

  x = Sum(values.at[kTopRight], e[i + 1], h);
  decide(kTopRight, x);
  const int32_t q2 = x >> 2;

  x = Sum(values.at[kBottomLeft], channel.carryBottom, h, q2);
  decide(kBottomLeft, x);
  const int32_t q3 = x >> 2;
  const int32_t split = rule.splitBottomLeft ? x >> 5 : 0;
  const int32_t toRight = WrapAdd(q3, split);
  const int32_t toBelow = WrapSub(q3, split);

  x = Sum(values.at[kBottomRight], toRight, q1, q2);
  decide(kBottomRight, x);
  const int32_t q4 = x >> 2;

  channel.carryTop = Sum(q2, q4 >> 1);
  channel.carryBottom = Sum(q2, q4);
  channel.dotHistory = (channel.dotHistory << 4) | flags;
  channel.flags = flags;
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, toBelow);
  channel.pending0 = Sum(channel.pending2, toRight, q4 >> 1);
  channel.pending1 = Sum(toBelow, q4);
  channel.pending2 = q4;
}

}  // namespace pzn::blocked
