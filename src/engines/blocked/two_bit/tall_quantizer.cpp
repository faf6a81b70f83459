/*
 * Quantizes one block at one dot level: it picks the dots that fire and shares out what remains as
 * error, by a method chosen from the block's ink sum. QuantizeBlockTall sorts the block into its
 * class, and the functions above it do the work for that class. They share ChannelState: carryTop
 * and carryBottom bring error to the next block of the same row pair, while pending0 to pending2
 * hold error for the next row pair until later blocks store it in errors. Blocks must therefore
 * run from left to right, two columns apart, and read their incoming error before they write.
 * TwoBitKernelTall puts this quantizer into the shared two-bit frame.
 */
#include "engines/blocked/two_bit/tall_quantizer.h"

#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/table_layout.h"
#include "engines/blocked/two_bit/frame.h"

namespace pzn::blocked {
namespace {

// Class limits of the block sum.
constexpr uint32_t kLighterSpreadLimit = 128;
constexpr uint32_t kSingleDotLimit = 384;
constexpr uint32_t kLightLimit = 832;
constexpr uint32_t kBlockTestLimit = 1280;
constexpr uint32_t kMidLimit = 2048;
constexpr uint32_t kFullBlock = 4 * kFullDot;
// Heavy blocks in this range take the three-way split at level 1 and the
// plain per-dot pass at level 2; the other heavy blocks take the crossed
// pass with its random bottom-right at both.
constexpr uint32_t kMidHeavyFrom = 6528;
constexpr uint32_t kMidHeavyTo = 11520;

constexpr int32_t kRandomThresholdRaise = 1920;

// The same position in the last three blocks, or in the last two.
constexpr HistoryMasks kFullMasks{{0x111, 0x222, 0x444, 0x888}};
constexpr HistoryMasks kByteMasks{{0x11, 0x22, 0x44, 0x88}};

// Spreads the error of a block that adds no rounding dot of its own. The shares make up the whole
// of w at either kind of level: 1/8 + 1/4 + 1/2 + 1/8 at the any-dot level, 1/8 + 1/8 + 3/8 + 3/8
// at the others. Change one share and another must make up for it, or ink is gained or lost.
void Tail(int level, int32_t column, int32_t w, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t eighth = w >> 3;
  channel.carryTop = eighth;
  channel.carryBottom = 0;
  // The three pending values belong to columns i, i + 1 and i + 2 of the next row pair. For the
  // following block these are i - 2, i - 1 and i, hence the stores here and the move of pending2
  // into pending0. pending2 must be read before it gets its new share.
  e[i - 2] = channel.pending0;
  if (level == kLevelAny) {
    e[i - 1] = Sum(channel.pending1, w >> 2);
    channel.pending0 = Sum(channel.pending2, w >> 1);
    channel.pending2 = eighth;
  } else {
    const int32_t threeEighths = Sum(eighth, w >> 2);
    e[i - 1] = Sum(channel.pending1, eighth);
    channel.pending0 = Sum(channel.pending2, threeEighths);
    channel.pending2 = threeEighths;
  }
  channel.pending1 = 0;
}

// At the any-dot level the dot takes a random one of four positions. The other levels keep to the
// bottom-right up to a sum of 384; above that, an odd pool moves the dot to the top-right.
uint8_t LightDotFlag(int level, uint32_t blockSum, int32_t pool) {
  if (level == kLevelAny) return PositionFlag(pool & 3);
  if (blockSum > kSingleDotLimit && (pool & 1) != 0) return kFlagTopRight;
  return kFlagBottomRight;
}

// The error of a block up to 384 that got its one dot.
void SpreadSingleDot(int level, uint32_t blockSum, int32_t w, int32_t column,
                     ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t eighth = w >> 3;
  const bool lighter = blockSum <= kLighterSpreadLimit;
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, eighth);
  if (level == kLevelLarge) {
    // The four shares that differ still add up to the same: a lighter block gives 1/8 to each side
    // and 1/8 to pending0, a heavier one 1/16 to each side and 1/4 to pending0. Both make 3/8,
    // beside the five fixed eighths.
    const int32_t aside = lighter ? eighth : w >> 4;
    AddTo(e[i - 3], aside);
    AddTo(e[i + 4], aside);
    channel.pending0 = Sum(channel.pending2, lighter ? eighth : w >> 2);
  } else {
    channel.pending0 = Sum(channel.pending2, eighth);
  }
  channel.pending1 = eighth;
  channel.pending2 = eighth;
  channel.carryTop = eighth;
  channel.carryBottom = eighth;
  if (level == kLevelLarge) return;
  if (!lighter) {
    // Slots behind the block already hold error for the next row pair, while i + 4 has not been
    // read yet, so that share still reaches this row pair, two blocks to the right.
    AddTo(e[i - 3], eighth);
    AddTo(e[i + 4], eighth);
    return;
  }
  // The lighter the block, the further its error travels.
  const int32_t sixteenth = w >> 4;
  // Four sixteenths replace the two eighths of the heavier case. The error row needs spare slots
  // for this: five before the first column and six after the last block's left column.
  AddTo(e[i - 5], sixteenth);
  AddTo(e[i - 3], sixteenth);
  AddTo(e[i + 4], sixteenth);
  AddTo(e[i + 6], sixteenth);
}

// The error of a block above 384 that got its one dot.
void SpreadLightDot(int32_t w, int32_t column, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t quarter = w >> 2;
  const int32_t eighth = w >> 3;
  channel.carryTop = quarter;
  channel.carryBottom = 0;
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, quarter);
  channel.pending0 = Sum(channel.pending2, quarter, eighth);
  channel.pending1 = 0;
  channel.pending2 = eighth;
}

// A block of about one dot's worth of ink at most: one dot or none, by a
// jittered block test.
void QuantizeLight(int level, uint32_t blockSum, int32_t threshold, int32_t pool, int32_t column,
                   ChannelState& channel) {
  int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
  // The jitter raises the threshold by 0 to 60. Its lowest bits also choose the dot's position: a
  // pool ending in binary 1101 adds 52 and, at the any-dot level, gives position 1. Neither
  // outcome of this function writes dotHistory.
  if (w <= threshold + (pool & 15) * 4) {
    channel.flags = 0;
    Tail(level, column, w, channel);
    return;
  }
  channel.flags = LightDotFlag(level, blockSum, pool);
  // The dot is paid for in full, so w may turn negative; the shares then hold back dots in the
  // blocks around.
  w = WrapSub(w, kFullDot);
  if (blockSum <= kSingleDotLimit) {
    SpreadSingleDot(level, blockSum, w, column, channel);
  } else {
    SpreadLightDot(w, column, channel);
  }
}

// A block of up to about a third of the dots: a plain block test first,
// then dot by dot.
void QuantizeBlockTested(int level, const BlockValues& values, uint32_t blockSum, int32_t threshold,
                         int32_t pool, int32_t penalty, int32_t column, ChannelState& channel) {
  const int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
  if (w > threshold) {
    // w serves only as the test here. The per-dot pass is given the values and the column, not w,
    // and decides each dot anew.
    PerDotRule rule = HistoryRule(threshold, penalty, channel.dotHistory, kFullMasks, 0, false);
    if (level == kLevelAny) {
      // Two separate pool bits raise the two top thresholds, so none, one or both may be raised;
      // the bottom dots keep theirs.
      if ((pool & 1) != 0) rule.thresholds[kTopLeft] += kRandomThresholdRaise;
      if ((pool & 2) != 0) rule.thresholds[kTopRight] += kRandomThresholdRaise;
    }
    PerDot(values, column, rule, channel);
    return;
  }
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t quarter = w >> 2;
  const int32_t eighth = w >> 3;
  const bool large = level == kLevelLarge;
  channel.flags = 0;
  e[i - 2] = channel.pending0;
  // The large level moves 1/8 from the next row pair to carryBottom; either way the shares add up
  // to w.
  e[i - 1] = Sum(channel.pending1, large ? eighth : quarter);
  channel.pending0 = Sum(channel.pending2, quarter);
  channel.pending1 = eighth;
  channel.pending2 = eighth;
  channel.carryTop = quarter;
  channel.carryBottom = large ? eighth : 0;
  // Four zero bits record a block without dots. The medium level leaves its history as it stands.
  if (level != kLevelMedium) channel.dotHistory <<= 4;
}

// Puts the newest block into the lowest four bits. A dot at 0x010 moves to 0x100, still under the
// mask 0x111, and one block later to 0x1000, outside it.
void FinishPerDot(uint8_t flags, ChannelState& channel) {
  channel.flags = flags;
  channel.dotHistory = (channel.dotHistory << 4) | flags;
}

// Dot by dot, the top-left and top-right error split three ways.
void PerDotThreeWaySplit(const BlockValues& values, int32_t column, const PerDotRule& rule,
                         ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  uint8_t flags = 0;
  int32_t x1 = Sum(values.at[kTopLeft], e[i], channel.carryTop);
  flags |= DecideDot(rule, kTopLeft, x1);
  // The top-left error stays within the block: 3/8 to the right, 3/8 down and 1/4 to the
  // bottom-right. An x1 of 800 gives 300, 300 and 200.
  const int32_t p = Sum(x1 >> 2, x1 >> 3);
  int32_t x2 = Sum(values.at[kTopRight], e[i + 1], p);
  flags |= DecideDot(rule, kTopRight, x2);
  const int32_t j = x2 >> 3;
  // The top-right error gives 3/8 to each bottom dot and 1/8 to each carry.
  const int32_t k = Sum(j, x2 >> 2);
  int32_t x3 = Sum(values.at[kBottomLeft], channel.carryBottom, k, p);
  flags |= DecideDot(rule, kBottomLeft, x3);
  const int32_t q3 = x3 >> 2;
  int32_t x4 = Sum(values.at[kBottomRight], k, q3, x1 >> 2);
  flags |= DecideDot(rule, kBottomRight, x4);
  // Both pending0 and pending1 take n: 1/4 of x3 and 3/8 of x4 each. The remaining quarters of x4
  // go to carryBottom and pending2, 1/8 each.
  const int32_t n = Sum(x4 >> 3, x4 >> 2, q3);
  channel.carryTop = j;
  channel.carryBottom = Sum(j, x4 >> 3);
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, q3);
  channel.pending0 = Sum(channel.pending2, n);
  channel.pending1 = n;
  channel.pending2 = x4 >> 3;
  FinishPerDot(flags, channel);
}

// Running values of the four dots after the crossed decisions.
struct CrossedDots {
  int32_t x1, x2, x3, x4;
  uint8_t flags;
};

// Half of the top-left error goes down, half of the top-right error
// diagonally down.
CrossedDots DecideCrossed(const BlockValues& values, int32_t column, const PerDotRule& rule,
                          const ChannelState& channel) {
  const int32_t* e = channel.errors;
  const int32_t i = column;
  CrossedDots d{};
  // The order of the dots matters, as each later sum takes shares of the values before it. The
  // top-left error is used up here; the callers must still place 3/8 of x2, 3/4 of x3 and all of
  // x4.
  d.x1 = Sum(values.at[kTopLeft], e[i], channel.carryTop);
  d.flags |= DecideDot(rule, kTopLeft, d.x1);
  d.x2 = Sum(values.at[kTopRight], e[i + 1], d.x1 >> 2);
  d.flags |= DecideDot(rule, kTopRight, d.x2);
  d.x3 = Sum(values.at[kBottomLeft], d.x1 >> 1, d.x2 >> 3, channel.carryBottom);
  d.flags |= DecideDot(rule, kBottomLeft, d.x3);
  d.x4 = Sum(values.at[kBottomRight], d.x2 >> 1, d.x3 >> 2, d.x1 >> 2);
  d.flags |= DecideDot(rule, kBottomRight, d.x4);
  return d;
}

void PerDotCrossed(const BlockValues& values, int32_t column, const PerDotRule& rule,
                   ChannelState& channel) {
  // The decisions come first because they read both carries, which are overwritten below.
  const CrossedDots d = DecideCrossed(values, column, rule, channel);
  int32_t* e = channel.errors;
  const int32_t i = column;
  e[i - 2] = channel.pending0;
  channel.carryTop = Sum(d.x4 >> 3, d.x2 >> 2);
  channel.carryBottom = Sum(d.x4 >> 3, d.x2 >> 3);
  e[i - 1] = Sum(channel.pending1, d.x3 >> 2);
  channel.pending0 = Sum(channel.pending2, d.x3 >> 3, d.x3 >> 2, d.x4 >> 3);
  channel.pending1 = Sum(d.x4 >> 1, d.x3 >> 3);
  channel.pending2 = d.x4 >> 3;
  FinishPerDot(d.flags, channel);
}

// The crossed decisions; the bottom-right error goes where that dot fired or
// not, at random between right and down.
void PerDotCrossedRandomBottomRight(const BlockValues& values, int32_t column,
                                    const PerDotRule& rule, int32_t pool, ChannelState& channel) {
  const CrossedDots d = DecideCrossed(values, column, rule, channel);
  int32_t* e = channel.errors;
  const int32_t i = column;
  int32_t below = 0;
  e[i - 2] = channel.pending0;
  // The five shares of x4 add up to one in each case. With x4 at 800, a fired dot sends 200 to
  // carryBottom and 200 below when either low pool bit is set, else 100 and 300. Without the dot,
  // carryTop gets nothing from x4 and 400 goes below.
  if ((d.flags & kFlagBottomRight) != 0) {
    channel.carryTop = Sum(d.x4 >> 3, d.x2 >> 2);
    if ((pool & 3) != 0) {
      channel.carryBottom = Sum(d.x4 >> 2, d.x2 >> 3);
      below = d.x4 >> 2;
    } else {
      channel.carryBottom = Sum(d.x4 >> 3, d.x2 >> 3);
      below = Sum(d.x4 >> 2, d.x4 >> 3);
    }
  } else {
    channel.carryTop = d.x2 >> 2;
    channel.carryBottom = Sum(d.x4 >> 3, d.x2 >> 3);
    below = d.x4 >> 1;
  }
  e[i - 1] = Sum(channel.pending1, d.x3 >> 2);
  channel.pending0 = Sum(channel.pending2, d.x3 >> 3, d.x4 >> 2, d.x3 >> 2);
  channel.pending1 = Sum(d.x3 >> 3, below);
  channel.pending2 = d.x4 >> 3;
  FinishPerDot(d.flags, channel);
}

// Only the medium level passes on the previous level's flags for forcing; the any-dot level
// decides without them in this class.
void QuantizeMid(int level, const BlockValues& values, int32_t threshold, int32_t penalty,
                 int32_t column, ChannelState& channel, uint8_t previousFlags) {
  if (level == kLevelLarge) {
    PerDotThreeWaySplit(values, column,
                        HistoryRule(threshold, penalty, channel.dotHistory, kFullMasks, 0, false),
                        channel);
    return;
  }
  const uint8_t forced = level == kLevelMedium ? previousFlags : uint8_t{0};
  PerDotCrossed(values, column,
                HistoryRule(threshold, penalty, channel.dotHistory, kFullMasks, forced, false),
                channel);
}

void QuantizeHeavy(int level, const BlockValues& values, uint32_t blockSum, int32_t threshold,
                   int32_t pool, int32_t penalty, int32_t column, ChannelState& channel,
                   uint8_t previousFlags) {
  if (level == kLevelLarge) {
    PerDotThreeWaySplit(values, column,
                        HistoryRule(threshold, penalty, channel.dotHistory, kFullMasks, 0, false),
                        channel);
    return;
  }
  // The lower limit is outside the range and the upper one inside: 6528 takes the crossed pass,
  // 6529 and 11520 do not.
  const bool midHeavy = blockSum > kMidHeavyFrom && blockSum <= kMidHeavyTo;
  if (!midHeavy) {
    PerDotCrossedRandomBottomRight(
        values, column,
        HistoryRule(threshold, penalty, channel.dotHistory, kByteMasks, previousFlags, false), pool,
        channel);
  } else if (level == kLevelMedium) {
    PerDotThreeWaySplit(
        values, column,
        HistoryRule(threshold, penalty, channel.dotHistory, kFullMasks, previousFlags, false),
        channel);
  } else {
    PerDot(values, column,
           HistoryRule(threshold, penalty, channel.dotHistory, kByteMasks, previousFlags, true),
           channel);
  }
}

}  // namespace

void QuantizeBlankTall(int level, int32_t column, ChannelState& channel) {
  PassOnOrDrop(column, channel, [&](int32_t w) { Tail(level, column, w, channel); });
}

void QuantizeBlockTall(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags) {
  const uint32_t blockSum = BlockSum(values);
  // Blank blocks must leave before MarkInked, or the presence bit would be set again without ink.
  if (blockSum == 0) {
    QuantizeBlankTall(level, column, channel);
    return;
  }
  MarkInked(kTallInkPresenceTop, channel);
  const int32_t threshold = BlockThreshold(thresholds, blockSum);
  // The limits belong to the lighter class: 832 is still light, 833 is block-tested. The order of
  // the tests matters, since each relies on the smaller sums being gone.
  if (blockSum <= kLightLimit) {
    QuantizeLight(level, blockSum, threshold, pool, column, channel);
  } else if (blockSum <= kBlockTestLimit) {
    QuantizeBlockTested(level, values, blockSum, threshold, pool, penalty, column, channel);
  } else if (blockSum <= kMidLimit) {
    QuantizeMid(level, values, threshold, penalty, column, channel, previousFlags);
  } else if (blockSum == kFullBlock) {
    // Four full dots use up the block's sum exactly, so only the incoming error is passed on.
    channel.flags = kAllFlags;
    Tail(level, column, IncomingError(column, channel), channel);
  } else {
    // Sums above a full block come only from dot amounts beyond one dot
    // per pixel; they are quantized as the heaviest blocks.
    QuantizeHeavy(level, values, blockSum, threshold, pool, penalty, column, channel,
                  previousFlags);
  }
}

}  // namespace pzn::blocked

namespace pzn {

// Built here, with its quantizer, so that the quantizer inlines into the
// block loop.
[[gnu::flatten]] int32_t TwoBitKernelTall(BlockJob& job, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::TallQuantizer>(job, args);
}

}  // namespace pzn
