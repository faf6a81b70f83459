/*
 * Decides which dots of a 2 x 2 block fire for one ink and dot level, and shares out the error
 * left over. QuantizeBlockWide settles blank and full blocks itself; the block sum then chooses
 * between one test for the whole block and a decision for each dot. ChannelState links the blocks:
 * the carries go to the next block, pending0 to pending2 hold next-row error for this block's two
 * cells and the one after, and errors holds incoming error ahead of the column and outgoing error
 * behind it. Blocks must therefore come in rising column order, two columns apart.
 */
#include "engines/blocked/two_bit/wide_quantizer.h"

#include <initializer_list>

#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/table_layout.h"
#include "engines/blocked/two_bit/frame.h"

namespace pzn::blocked {
namespace {

// Class limits of the block sum.
constexpr uint32_t kFarthestSpreadLimit = 64;
constexpr uint32_t kFarSpreadLimit = 128;
constexpr uint32_t kWideSpreadLimit = 320;
constexpr uint32_t kSingleDotLimit = 512;
constexpr uint32_t kLightLimit = 832;
constexpr uint32_t kPrimedLimit = 2560;
constexpr uint32_t kMidLimit = 3072;
constexpr uint32_t kFullBlock = 4 * kFullDot;
// Heavy blocks in this range look only at the last two blocks at the
// top-left dot on the level of any dot.
constexpr uint32_t kShortTopLeftFrom = 6528;
constexpr uint32_t kShortTopLeftTo = 11520;

// The same position in the last three blocks; the top row of the last
// three blocks at the top-left dot; the last two blocks at the others.
constexpr HistoryMasks kFullMasks{{0x111, 0x222, 0x444, 0x888}};
constexpr HistoryMasks kTopRowMasks{{0x333, 0x222, 0x444, 0x888}};
constexpr HistoryMasks kHeavyMasks{{0x111, 0x22, 0x44, 0x88}};
constexpr HistoryMasks kShortHeavyMasks{{0x11, 0x22, 0x44, 0x88}};

// Negative offsets hit cells already rewritten for the next row, and offsets from 2 up hit cells
// this row has yet to read, so the share is added and never assigned. SpreadLightAnyDot passes
// offsets from -11 to 16, so the error row needs valid cells that far around a block.
void AddAt(int32_t* e, int32_t column, std::initializer_list<int32_t> offsets, int32_t share) {
  for (int32_t offset : offsets) AddTo(e[column + offset], share);
}

// Passes the whole of w on: 3/8 to the next block's top row, 3/8 to cell column - 1 of the next
// row, and 1/8 each to cells column and column + 2. For w = 800 these are 300, 300, 100 and 100.
void Tail(int32_t column, int32_t w, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t eighth = w >> 3;
  const int32_t carry = Sum(eighth, w >> 2);
  channel.carryTop = carry;
  channel.carryBottom = 0;
  // The previous block's first cell is complete now. It is stored before pending0 is reused for
  // this block's first cell.
  e[column - 2] = channel.pending0;
  e[column - 1] = Sum(channel.pending1, carry);
  // The old pending2 was meant for this block's first cell, so it is read here before it is
  // replaced below.
  channel.pending0 = Sum(channel.pending2, eighth);
  channel.pending1 = 0;
  channel.pending2 = eighth;
}

void FinishPerDot(uint8_t flags, ChannelState& channel) {
  channel.flags = flags;
  // Each block takes four bits, the latest in the lowest ones. A history of 0x1 followed by flags
  // 0x8 becomes 0x18: mask 0x88 then finds the latest block's bottom-right dot, and mask 0x11 the
  // top-left dot of the block before.
  channel.dotHistory = (channel.dotHistory << 4) | flags;
}

// The error of a light block that got its one dot at the large or medium
// level.
void SpreadLight(uint32_t blockSum, int32_t w, int32_t column, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  // Both branches hand out sixteen sixteenths of w. With a sum up to 512 and w = 160, eight shares
  // of 10 and four of 20 make up the 160. A change to one share needs a matching change elsewhere,
  // or ink is gained or lost.
  const int32_t sixteenth = w >> 4;
  const int32_t eighth = w >> 3;
  e[i - 2] = channel.pending0;
  channel.carryTop = eighth;
  if (blockSum <= kSingleDotLimit) {
    AddAt(e, i, {-7, -3, 6, 8}, sixteenth);
    AddAt(e, i, {-5, 4}, eighth);
    e[i - 1] = Sum(channel.pending1, eighth);
    channel.pending0 = Sum(channel.pending2, sixteenth);
    channel.pending1 = sixteenth;
    channel.pending2 = sixteenth;
    channel.carryBottom = sixteenth;
    return;
  }
  // Above 512 the reach shrinks to offsets -5 to 6. pending1 and carryBottom get nothing, while
  // pending2 rises from 1/16 to 3/16.
  AddAt(e, i, {-5, 6}, sixteenth);
  AddAt(e, i, {-3, 4}, eighth);
  e[i - 1] = Sum(channel.pending1, sixteenth, eighth);
  channel.pending0 = Sum(channel.pending2, eighth);
  channel.pending1 = 0;
  channel.pending2 = Sum(sixteenth, eighth);
  channel.carryBottom = 0;
}

// The error of a light block that got its one dot at the level of any dot:
// the lighter the block, the further it travels.
void SpreadLightAnyDot(uint32_t blockSum, int32_t w, int32_t column, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  // The shares of each branch below add up to 16/16 of w, whatever its reach.
  const int32_t q4 = w >> 4;
  const int32_t q8 = w >> 3;
  e[i - 2] = channel.pending0;
  if (blockSum > kWideSpreadLimit) {
    AddAt(e, i, {-5, 4, 6}, q4);
    AddTo(e[i - 3], q8);
    e[i - 1] = Sum(channel.pending1, q8);
    channel.pending0 = Sum(channel.pending2, q8);
    channel.pending1 = 0;
    channel.carryTop = q8;
    channel.carryBottom = 0;
    // This is the largest single share, 5/16, for the next-row cell just right of the block.
    channel.pending2 = Sum(q4, q8, q8);
  } else if (blockSum > kFarSpreadLimit) {
    AddAt(e, i, {-7, -3, 6, 8}, q4);
    AddAt(e, i, {-5, 4}, q8);
    e[i - 1] = Sum(channel.pending1, q8);
    channel.pending0 = Sum(channel.pending2, q4);
    channel.pending1 = q4;
    channel.carryTop = q8;
    channel.carryBottom = q4;
    channel.pending2 = q4;
  } else if (blockSum > kFarthestSpreadLimit) {
    // All shares are equal here: ten by offset, one for the cell behind the block, three pending
    // and two carried, sixteen in all.
    AddAt(e, i, {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}, q4);
    e[i - 1] = Sum(channel.pending1, q4);
    channel.pending0 = Sum(channel.pending2, q4);
    channel.pending1 = q4;
    channel.carryTop = q4;
    channel.carryBottom = q4;
    channel.pending2 = q4;
  } else {
    // Offsets 14 and 16 take the two sixteenths that pending1 and carryBottom get in the branch
    // above, so the total stays the same.
    AddAt(e, i, {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12, 14, 16}, q4);
    e[i - 1] = Sum(channel.pending1, q4);
    channel.pending0 = Sum(channel.pending2, q4);
    channel.pending1 = 0;
    channel.carryTop = q4;
    channel.carryBottom = 0;
    channel.pending2 = q4;
  }
}

// At the level of any dot, the two low bits of the pool pick one of the four positions. The other
// levels use the bottom-right dot, except that an odd pool moves it to the top right for sums
// above 512.
uint8_t LightDotFlag(int level, uint32_t blockSum, int32_t pool) {
  if (level == kLevelAny) return PositionFlag(pool & 3);
  if (blockSum > kSingleDotLimit && (pool & 1) != 0) return kFlagTopRight;
  return kFlagBottomRight;
}

// One dot or none, by a jittered block test.
void QuantizeLight(int level, uint32_t blockSum, int32_t jittered, int32_t column,
                   ChannelState& channel, int32_t pool) {
  int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
  // A value equal to the threshold fires nothing, and all of w, ink included, moves on through
  // Tail.
  if (w <= jittered) {
    channel.flags = 0;
    Tail(column, w, channel);
    return;
  }
  channel.flags = LightDotFlag(level, blockSum, pool);
  // The dot is paid for in full, so w can turn negative. Its negative shares then make dots nearby
  // less likely.
  w = WrapSub(w, kFullDot);
  if (level == kLevelAny) {
    SpreadLightAnyDot(blockSum, w, column, channel);
  } else {
    SpreadLight(blockSum, w, column, channel);
  }
}

// The light and low-mid blocks: the top-left dot's error reaches down and across, the
// top-right dot's mostly right.
struct UpperDots {
  // Shares of each dot's value after its decision: q1 and h1 are 1/8 and 1/4 of the top-left one,
  // s2, e2 and o2 are 1/4, 1/8 and 1/16 of the top-right one, q3 and h3 are 1/8 and 1/4 of the
  // bottom-left one.
  int32_t q1, h1, s2, e2, o2, q3, h3;
  uint8_t flags;
};

// The order top-left, top-right, bottom-left is fixed, because each dot takes in shares of those
// before it. The top-left value gives 3/8 to the right and 1/4 down; the caller has to give the
// other 3/8 to the bottom-right dot.
UpperDots DecideUpper(const BlockValues& values, int32_t column, const PerDotRule& rule,
                      const ChannelState& channel) {
  const int32_t* e = channel.errors;
  const int32_t i = column;
  UpperDots d{};
  int32_t x1 = Sum(values.at[kTopLeft], e[i], channel.carryTop);
  d.flags |= DecideDot(rule, kTopLeft, x1);
  d.q1 = x1 >> 3;
  d.h1 = x1 >> 2;
  int32_t x2 = Sum(values.at[kTopRight], d.q1, d.h1, e[i + 1]);
  d.flags |= DecideDot(rule, kTopRight, x2);
  d.s2 = x2 >> 2;
  d.e2 = x2 >> 3;
  d.o2 = x2 >> 4;
  int32_t x3 = Sum(d.h1, values.at[kBottomLeft], channel.carryBottom, d.s2);
  d.flags |= DecideDot(rule, kBottomLeft, x3);
  d.q3 = x3 >> 3;
  d.h3 = x3 >> 2;
  return d;
}

// A light block that passed the block test: its error reaches from four
// dots behind the block to three ahead.
void PerDotLightBlock(const BlockValues& values, int32_t column, const PerDotRule& rule,
                      ChannelState& channel) {
  UpperDots d = DecideUpper(values, column, rule, channel);
  // The bottom-right dot gets 3/8 of the top-left value, 3/16 of the top-right one and 3/8 of the
  // bottom-left one.
  int32_t x4 = Sum(d.h1, d.e2, values.at[kBottomRight], d.o2, d.q1, d.q3, d.h3);
  d.flags |= DecideDot(rule, kBottomRight, x4);
  const int32_t z4 = x4 >> 3;
  int32_t* e = channel.errors;
  const int32_t i = column;
  AddTo(e[i - 4], d.q3);
  e[i - 2] = Sum(d.q3, channel.pending0);
  e[i - 1] = Sum(channel.pending1, z4);
  // This cell is still unread: the next block takes it as incoming error of its top-right dot.
  AddTo(e[i + 3], z4);
  channel.pending0 = Sum(channel.pending2, z4);
  channel.pending1 = Sum(d.h3, z4);
  channel.carryTop = Sum(d.q3, d.s2, d.e2, z4);
  channel.carryBottom = Sum(d.e2, d.o2, x4 >> 2);
  channel.pending2 = z4;
  FinishPerDot(d.flags, channel);
}

// A block a little heavier: as a light block, without the farthest cell
// behind it.
void PerDotLowMidBlock(const BlockValues& values, int32_t column, const PerDotRule& rule,
                       ChannelState& channel) {
  UpperDots d = DecideUpper(values, column, rule, channel);
  int32_t x4 = Sum(d.e2, d.h1, values.at[kBottomRight], d.q1, d.q3, d.h3);
  d.flags |= DecideDot(rule, kBottomRight, x4);
  const int32_t z4 = x4 >> 3;
  const int32_t o4 = x4 >> 4;
  int32_t* e = channel.errors;
  const int32_t i = column;
  e[i - 2] = Sum(d.q3, channel.pending0);
  e[i - 1] = Sum(channel.pending1, z4);
  AddTo(e[i + 3], z4);
  channel.pending0 = Sum(d.q3, channel.pending2, z4);
  channel.pending1 = Sum(d.h3, z4);
  channel.carryTop = Sum(d.q3, d.e2, d.s2, z4);
  // The bottom-right error gives 3/16 each to carryBottom and pending2 and 1/8 to each of five
  // other places, which adds up to the whole.
  channel.carryBottom = Sum(d.s2, z4, o4);
  channel.pending2 = Sum(z4, o4);
  FinishPerDot(d.flags, channel);
}

// Half the top-left error goes right; where the bottom-left dot fired, the
// pool decides how much of its error goes on to the bottom-right one.
void PerDotMidBlock(const BlockValues& values, int32_t column, const PerDotRule& rule, int32_t pool,
                    ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  uint8_t flags = 0;
  int32_t x1 = Sum(values.at[kTopLeft], e[i], channel.carryTop);
  flags |= DecideDot(rule, kTopLeft, x1);
  const int32_t o3 = x1 >> 3;
  const int32_t hD = x1 >> 2;
  int32_t x2 = Sum(values.at[kTopRight], e[i + 1], x1 >> 1);
  flags |= DecideDot(rule, kTopRight, x2);
  const int32_t s2 = x2 >> 2;
  const int32_t e2 = x2 >> 3;
  int32_t x3 = Sum(hD, values.at[kBottomLeft], channel.carryBottom, s2);
  flags |= DecideDot(rule, kBottomLeft, x3);
  const int32_t k3 = x3 >> 3;
  // For a bottom-left value of 80, a fired dot with pool bit 1 set sends 30 right and 30 to the
  // next row's cell column - 1. Otherwise 40 go right and 20 there. Either way k3 adds 10 each to
  // pending0 and pending1, which completes the 80.
  const bool keepsMore = (flags & kFlagBottomLeft) != 0 && (pool & 2) != 0;
  const int32_t toRight = keepsMore ? Sum(k3, x3 >> 2) : x3 >> 1;
  const int32_t toBelow = keepsMore ? toRight : x3 >> 2;
  int32_t x4 = Sum(toRight, e2, values.at[kBottomRight], o3);
  flags |= DecideDot(rule, kBottomRight, x4);
  const int32_t z4 = x4 >> 2;
  const int32_t g4 = x4 >> 3;
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, toBelow, o3);
  channel.pending0 = Sum(k3, channel.pending2, z4);
  channel.carryTop = Sum(s2, e2, z4);
  channel.carryBottom = Sum(s2, z4);
  channel.pending1 = Sum(k3, g4);
  channel.pending2 = g4;
  FinishPerDot(flags, channel);
}

// A heavy block, with the history masks of heavy blocks.
void PerDotHeavyBlock(const BlockValues& values, int32_t column, const PerDotRule& rule,
                      ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  uint8_t flags = 0;
  int32_t x1 = Sum(values.at[kTopLeft], channel.carryTop, e[i]);
  flags |= DecideDot(rule, kTopLeft, x1);
  const int32_t q1 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  int32_t x2 = Sum(values.at[kTopRight], q1, h1, e[i + 1]);
  flags |= DecideDot(rule, kTopRight, x2);
  const int32_t s2 = x2 >> 2;
  int32_t x3 = Sum(q1, h1, values.at[kBottomLeft], channel.carryBottom, s2);
  flags |= DecideDot(rule, kBottomLeft, x3);
  // The bottom-left value splits into four near quarters, two raised and two lowered by 1/32. For
  // 64, a3 is 16 and b3 is 2, which gives 18, 14, 18 and 14, again 64.
  const int32_t a3 = x3 >> 2;
  const int32_t b3 = x3 >> 5;
  int32_t x4 = Sum(h1, s2, values.at[kBottomRight], a3, b3);
  flags |= DecideDot(rule, kBottomRight, x4);
  const int32_t z4 = x4 >> 3;
  const int32_t g4 = x4 >> 2;
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(WrapSub(a3, b3), channel.pending1);
  channel.pending0 = Sum(a3, b3, channel.pending2, z4);
  channel.carryTop = Sum(s2, z4);
  channel.carryBottom = Sum(s2, g4);
  channel.pending1 = Sum(WrapSub(a3, b3), g4);
  channel.pending2 = g4;
  FinishPerDot(flags, channel);
}

// Chooses the method by block sum: one dot at most up to 512, a block test and then single dots up
// to 832, and single dots alone above that. Only sums above 3072 hand previousFlags to the rule;
// the lighter ones pass 0.
void QuantizeAnyDot(const BlockValues& values, uint32_t blockSum, int32_t threshold, int32_t pool,
                    int32_t penalty, int32_t column, ChannelState& channel, uint8_t previousFlags) {
  // The pool raises the threshold by 0 to 60 in steps of 4. Sums above 832 use the plain
  // threshold.
  const int32_t jittered = threshold + (pool & 15) * 4;
  if (blockSum <= kSingleDotLimit) {
    QuantizeLight(kLevelAny, blockSum, jittered, column, channel, pool);
  } else if (blockSum <= kLightLimit) {
    // This w serves the block test and the tail only. PerDotLightBlock takes the incoming error
    // from the row and the carries itself, so they must still be untouched when it starts.
    const int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
    if (w <= jittered) {
      channel.flags = 0;
      Tail(column, w, channel);
      return;
    }
    PerDotLightBlock(values, column,
                     HistoryRule(jittered, penalty, channel.dotHistory, kTopRowMasks, 0, false),
                     channel);
  } else if (blockSum <= kPrimedLimit) {
    PerDotLowMidBlock(values, column,
                      HistoryRule(threshold, penalty, channel.dotHistory, kTopRowMasks, 0, false),
                      channel);
  } else if (blockSum <= kMidLimit) {
    PerDotMidBlock(values, column,
                   HistoryRule(threshold, penalty, channel.dotHistory, kFullMasks, 0, false), pool,
                   channel);
  } else {
    const bool shortTopLeft = blockSum > kShortTopLeftFrom && blockSum <= kShortTopLeftTo;
    PerDotHeavyBlock(
        values, column,
        HistoryRule(threshold, penalty, channel.dotHistory,
                    shortTopLeft ? kShortHeavyMasks : kHeavyMasks, previousFlags, false),
        channel);
  }
}

// The large and medium levels: one dot or none up to 832, dot by dot above.
void QuantizeLargeOrMedium(int level, const BlockValues& values, uint32_t blockSum,
                           int32_t threshold, int32_t pool, int32_t penalty, int32_t column,
                           ChannelState& channel, uint8_t previousFlags) {
  if (blockSum <= kLightLimit) {
    QuantizeLight(level, blockSum, threshold + (pool & 15) * 4, column, channel, pool);
    return;
  }
  // At the medium level the rule also gets previousFlags; the large level passes no flags.
  const uint8_t forced = level == kLevelMedium ? previousFlags : uint8_t{0};
  const HistoryMasks& masks = blockSum <= kMidLimit ? kFullMasks : kHeavyMasks;
  PerDot(values, column, HistoryRule(threshold, penalty, channel.dotHistory, masks, forced, false),
         channel);
}

}  // namespace

void QuantizeBlankWide(int32_t column, ChannelState& channel) {
  PassOnOrDrop(column, channel, [&](int32_t w) { Tail(column, w, channel); });
}

void QuantizeBlockWide(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags) {
  const uint32_t blockSum = BlockSum(values);
  // The blank case returns before MarkInked, so a block without ink does not renew the channel's
  // ink presence.
  if (blockSum == 0) {
    QuantizeBlankWide(column, channel);
    return;
  }
  MarkInked(kWideInkPresenceTop, channel);
  // The ink equals four full dots, so all four fire and cancel it exactly. Only the incoming error
  // is left to pass on.
  if (blockSum == kFullBlock) {
    channel.flags = kAllFlags;
    Tail(column, IncomingError(column, channel), channel);
    return;
  }
  // Sums above a full block come only from dot amounts beyond one dot per
  // pixel; they are quantized as the heaviest blocks.
  const int32_t threshold = BlockThreshold(thresholds, blockSum);
  if (level == kLevelAny) {
    QuantizeAnyDot(values, blockSum, threshold, pool, penalty, column, channel, previousFlags);
  } else {
    QuantizeLargeOrMedium(level, values, blockSum, threshold, pool, penalty, column, channel,
                          previousFlags);
  }
}

}  // namespace pzn::blocked

namespace pzn {

// Built here, with its quantizer, so that the quantizer inlines into the
// block loop.
[[gnu::flatten]] int32_t TwoBitKernelWide(BlockJob& job, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::WideQuantizer>(job, args);
}

}  // namespace pzn
