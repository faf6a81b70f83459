/*
 * Decides the dots of one 2 x 2 block for one ink at one dot level and spreads the remaining
 * error. The block sum picks the path: light blocks get at most one dot, heavy ones are decided
 * dot by dot, and blank and exactly full blocks have short paths. Error for the next block travels
 * in the carries; error for the next row pair passes through the pending values into the error
 * row, which is rewritten in place. Blocks must therefore run left to right, and levels from large
 * to any, since later levels use the flags of the one before.
 */
#include "engines/blocked/two_bit/quantizer_2880.h"

#include <initializer_list>

#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/table_layout.h"
#include "engines/blocked/two_bit/frame.h"

namespace pzn::blocked {
namespace {

// Class limits of the block sum.
constexpr uint32_t kLightLimit = 1088;
constexpr uint32_t kFullBlock = 4 * kFullDot;
// Heavy blocks in this range take the plain per-dot pass at the level of
// any dot.
constexpr uint32_t kPlainPerDotFrom = 8192;
constexpr uint32_t kPlainPerDotTo = 11520;

// Above the drawn boundary the history looks at the last block and part of
// the one before; below it at the last two blocks and part of the third.
constexpr HistoryMasks kShortMasks{{0x1F, 0x3F, 0x4F, 0xCF}};
// The history takes in four bits per block, newest lowest: 0x1FF spans the last two blocks and one
// position of the third, 0xCFF two positions of the third.
constexpr HistoryMasks kLongMasks{{0x1FF, 0x3FF, 0x4FF, 0xCFF}};
// The same position in the last two blocks.
constexpr HistoryMasks kByteMasks{{0x11, 0x22, 0x44, 0x88}};

// Offsets count from the block's left column and stay clear of -2 .. 3: cells -2 and -1 are stored
// from the pending values, and shares for this block's and the next block's cells wait in pending
// values or carries. Shares put at +4 and beyond still act on blocks to come in the same row pair.
void AddAt(int32_t* e, int32_t column, std::initializer_list<int32_t> offsets, int32_t share) {
  for (int32_t offset : offsets) AddTo(e[column + offset], share);
}

// The weights add up to one, apart from rounding. For w = 160, the level of any dot gives 30 each
// to cells -4, -2, +4 and the top carry, and 20 each to pending0 and pending2; the other levels
// give 40 to cells -3 and +4 and 20 to four places.
void Tail(int level, int32_t column, int32_t w, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t eighth = w >> 3;
  if (level == kLevelAny) {
    const int32_t share = Sum(eighth, eighth >> 1);
    AddAt(e, i, {-4, 4}, share);
    e[i - 2] = Sum(channel.pending0, share);
    e[i - 1] = channel.pending1;
    channel.carryTop = share;
  } else {
    AddAt(e, i, {-3, 4}, w >> 2);
    e[i - 2] = channel.pending0;
    e[i - 1] = Sum(channel.pending1, eighth);
    channel.carryTop = eighth;
  }
  // Must read the old pending2 before it is replaced below; both shares belong to this block's
  // left cell.
  channel.pending0 = Sum(channel.pending2, eighth);
  channel.pending1 = 0;
  channel.pending2 = eighth;
  channel.carryBottom = 0;
}

// Places a light block's single dot. At the level of any dot, pool bit 0 picks the column and bit
// 1 the row, but a top position the medium level took moves the dot down, as CodesOf would show
// only the medium dot there. With a medium dot at top right, pool 1 gives bottom right and pool 0
// top left.
uint8_t LightDotFlag(int level, int32_t pool, uint8_t previousFlags) {
  if (level != kLevelAny) return kFlagTopRight;
  // Away from where the medium level put its dot.
  const bool free = (pool & 2) == 0;
  if ((pool & 1) != 0) {
    return free && (previousFlags & kFlagTopRight) == 0 ? kFlagTopRight : kFlagBottomRight;
  }
  return free && (previousFlags & kFlagTopLeft) == 0 ? kFlagTopLeft : kFlagBottomLeft;
}

// What a light block's spread leaves in the pending cells and carries.
struct LightShares {
  int32_t cell;  // added to the cell before the block
  // Joins the old pending2; the members below replace their channel fields outright.
  int32_t pending0;
  int32_t pending1;
  int32_t pending2;
  int32_t carryTop;
  int32_t carryBottom;
};

// The lighter the block, the further its error travels along the row.
LightShares SpreadByClass(int level, uint32_t blockSum, int32_t w, int32_t* e, int32_t i) {
  // w may be negative, as a dot has just been taken off; the shifts round down, so -1 >> 6 is
  // still -1.
  const int32_t sixteenth = w >> 4;
  const int32_t sixtyFourth = w >> 6;
  const int32_t thirtySecond = w >> 5;
  const int32_t eighth = w >> 3;
  const int32_t threeSixtyFourths = Sum(thirtySecond, thirtySecond >> 1);
  if (blockSum <= 64) {
    const int32_t middle = Sum(eighth, thirtySecond) >> 2;
    // The farthest reach, cells -17 and +18, stays inside the 40 margin cells at either end of an
    // error row.
    AddAt(e, i, {-17, -15, -13, 14, 16, 18}, thirtySecond);
    AddAt(e, i, {-7, -5, -3, 8}, threeSixtyFourths);
    AddAt(e, i, {4, 6}, sixteenth);
    AddAt(e, i, {-11, -9, 10, 12}, middle);
    const int32_t rest = WrapSub(w >> 2, thirtySecond >> 1);
    return {sixteenth, sixteenth, rest,
            sixteenth, sixteenth, level == kLevelMedium ? w >> 2 : rest};
  }
  if (blockSum <= 128) {
    // For w = -3072, four cells get -96, eight get -144, two get -192, and the six returned shares
    // are -192 each, which adds up to w again.
    AddAt(e, i, {-15, -13, 14, 16}, thirtySecond);
    AddAt(e, i, {-11, -9, -7, -5, -3, 8, 10, 12}, threeSixtyFourths);
    AddAt(e, i, {4, 6}, sixteenth);
    return {sixteenth, sixteenth, sixteenth, sixteenth, sixteenth, sixteenth};
  }
  if (blockSum <= 192) {
    AddAt(e, i, {-13, 14}, thirtySecond);
    AddAt(e, i, {-11, -9, -7, -5, -3, 12}, threeSixtyFourths);
    AddAt(e, i, {4, 6}, Sum(sixtyFourth, sixteenth));
    AddAt(e, i, {8, 10}, sixteenth);
    return {sixteenth, sixteenth, sixteenth, sixteenth, sixteenth, sixteenth};
  }
  if (blockSum <= 256) {
    AddTo(e[i - 11], Sum(sixtyFourth, sixteenth) >> 1);
    AddAt(e, i, {-9, -7}, WrapSub(sixteenth, sixtyFourth));
    AddAt(e, i, {-5, 12}, WrapSub(sixteenth, sixtyFourth >> 1));
    AddAt(e, i, {-3, 10}, sixteenth);
    AddTo(e[i + 4], Sum(sixteenth, sixteenth >> 1));
    AddTo(e[i + 6], Sum(sixteenth, sixtyFourth, sixtyFourth >> 1));
    AddTo(e[i + 8], Sum(sixtyFourth, sixteenth));
    return {sixteenth, sixteenth, sixteenth, sixteenth, sixteenth, sixteenth};
  }
  if (blockSum <= 320) {
    AddTo(e[i - 9], WrapSub(sixteenth, sixtyFourth));
    AddTo(e[i - 7], WrapSub(sixteenth, sixtyFourth >> 1));
    AddAt(e, i, {-5, 10}, sixteenth);
    AddTo(e[i - 3], Sum(sixteenth, sixtyFourth >> 1));
    AddAt(e, i, {4, 6}, Sum(sixteenth, sixteenth >> 1));
    AddTo(e[i + 8], Sum(sixteenth, sixtyFourth));
    return {sixteenth, Sum(sixteenth, sixtyFourth),  sixteenth,
            sixteenth, WrapSub(eighth, sixtyFourth), sixteenth};
  }
  const int32_t sixteenthAndMore = Sum(sixteenth, sixtyFourth);
  if (blockSum <= 448) {
    AddTo(e[i - 7], sixteenth >> 1);
    AddTo(e[i - 5], WrapSub(sixteenth, sixteenth >> 2));
    AddTo(e[i - 3], sixteenth);
    AddTo(e[i + 8], sixteenthAndMore);
    AddTo(e[i + 4], Sum(eighth, sixtyFourth));
    AddTo(e[i + 6], WrapSub(eighth, sixtyFourth));
    return {sixteenthAndMore, Sum(sixteenth, thirtySecond),
            sixteenthAndMore, sixteenthAndMore,
            eighth,           sixteenthAndMore};
  }
  if (blockSum <= 704) {
    AddTo(e[i - 5], sixteenth >> 1);
    AddAt(e, i, {-3, 8}, sixteenth);
    AddTo(e[i + 4], Sum(eighth, thirtySecond));
    AddTo(e[i + 6], eighth);
    return {Sum(sixteenth >> 1, sixteenth), sixteenthAndMore, sixteenthAndMore, sixteenthAndMore,
            Sum(sixtyFourth, eighth),       sixteenthAndMore};
  }
  const int32_t lessEighth = WrapSub(eighth, thirtySecond);
  AddTo(e[i - 3], sixteenth);
  AddTo(e[i + 4], Sum(sixteenth, lessEighth));
  AddTo(e[i + 6], eighth);
  return {lessEighth, eighth, lessEighth, eighth, eighth, lessEighth};
}

// One dot or none, by a jittered block test.
void QuantizeLight(int level, uint32_t blockSum, int32_t threshold, int32_t pool, int32_t column,
                   ChannelState& channel, uint8_t previousFlags) {
  int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
  // The pool raises the threshold by 0 .. 60 in steps of 4: with threshold 2000 and low bits 10, w
  // must exceed 2040.
  if (w <= threshold + (pool & 15) * 4) {
    // Cleared even without a dot, because the next level and EmitBlockCodes read the flags.
    channel.flags = 0;
    Tail(level, column, w, channel);
    return;
  }
  channel.flags = LightDotFlag(level, pool, previousFlags);
  // A dot counts as a whole 4080, so w = 2100 leaves -1980 to hold back dots nearby.
  w = WrapSub(w, kFullDot);
  int32_t* e = channel.errors;
  e[column - 2] = channel.pending0;
  const LightShares shares = SpreadByClass(level, blockSum, w, e, column);
  e[column - 1] = Sum(channel.pending1, shares.cell);
  channel.pending0 = Sum(channel.pending2, shares.pending0);
  channel.pending1 = shares.pending1;
  channel.pending2 = shares.pending2;
  channel.carryTop = shares.carryTop;
  channel.carryBottom = shares.carryBottom;
}

// Dot by dot; where the bottom-left dot fired, the pool decides how much of
// its error goes on to the bottom-right one.
void PerDotRandomBottomLeft(const BlockValues& values, int32_t column, const PerDotRule& rule,
                            int32_t pool, ChannelState& channel) {
  int32_t* e = channel.errors;
  const int32_t i = column;
  uint8_t flags = 0;
  // Each later dot takes in error from those decided before it, so the order of the four is fixed.
  // Cells i and i + 1 still hold error from the row pair above.
  int32_t x1 = Sum(values.at[kTopLeft], e[i], channel.carryTop);
  flags |= DecideDot(rule, kTopLeft, x1);
  int32_t x2 = Sum(values.at[kTopRight], x1 >> 1, e[i + 1]);
  flags |= DecideDot(rule, kTopRight, x2);
  const int32_t g = x2 >> 2;
  int32_t x3 = Sum(values.at[kBottomLeft], g, channel.carryBottom, x1 >> 2);
  flags |= DecideDot(rule, kBottomLeft, x3);
  const int32_t a3 = x3 >> 3;
  int32_t b3 = x3 >> 2;
  int32_t toRight = x3 >> 1;
  // Moves an eighth of the error from the bottom-right dot to the cell before the block: for x3 =
  // -800, shares of -400 and -200 become -300 each.
  if ((flags & kFlagBottomLeft) != 0 && (pool & 2) != 0) {
    b3 = Sum(b3, a3);
    toRight = b3;
  }
  int32_t x4 = Sum(values.at[kBottomRight], x1 >> 2, x2 >> 3, toRight);
  flags |= DecideDot(rule, kBottomRight, x4);
  channel.carryTop = Sum(x2 >> 3, x4 >> 2, g);
  channel.carryBottom = Sum(g, x4 >> 2);
  channel.flags = flags;
  channel.dotHistory = (channel.dotHistory << 4) | flags;
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, b3);
  channel.pending0 = Sum(channel.pending2, a3, x4 >> 2);
  channel.pending1 = Sum(a3, x4 >> 3);
  channel.pending2 = x4 >> 3;
}

void QuantizeHeavy(int level, const BlockValues& values, uint32_t blockSum, int32_t threshold,
                   int32_t pool, int32_t penalty, int32_t column, ChannelState& channel,
                   uint8_t previousFlags) {
  // The level values are cumulative, so the dots of the level before are handed to the rule as
  // forced; the large level has none before it.
  const uint8_t forced = level == kLevelLarge ? uint8_t{0} : previousFlags;
  if (level == kLevelAny && blockSum > kPlainPerDotFrom && blockSum <= kPlainPerDotTo) {
    PerDot(values, column,
           HistoryRule(threshold, penalty, channel.dotHistory, kByteMasks, forced, true), channel);
    return;
  }
  // The history window changes at a boundary drawn per block.
  const uint32_t boundary = static_cast<uint32_t>(((pool & 15) + 21) * 64);
  // The boundary lies between 21 x 64 = 1344 and 36 x 64 = 2304, so only sums in that range depend
  // on the pool; low bits 5 put it at 1664.
  const HistoryMasks& masks = blockSum > boundary ? kShortMasks : kLongMasks;
  PerDotRandomBottomLeft(values, column,
                         HistoryRule(threshold, penalty, channel.dotHistory, masks, forced, false),
                         pool, channel);
}

}  // namespace

// Needs no ink values or pool, and does not call MarkInked; Tail is how PassOnOrDrop spreads the
// error it passes on.
void QuantizeBlank2880(int level, int32_t column, ChannelState& channel) {
  PassOnOrDrop(column, channel, [&](int32_t w) { Tail(level, column, w, channel); });
}

void QuantizeBlock2880(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, ChannelState& channel,
                       uint8_t previousFlags) {
  const uint32_t blockSum = BlockSum(values);
  if (blockSum == 0) {
    QuantizeBlank2880(level, column, channel);
    return;
  }
  MarkInked(kInkPresenceTop2880, channel);
  const int32_t threshold = BlockThreshold(thresholds, blockSum);
  if (blockSum <= kLightLimit) {
    QuantizeLight(level, blockSum, threshold, pool, column, channel, previousFlags);
  } else if (blockSum == kFullBlock) {
    // The input equals four whole dots, so all fire without a threshold test and the incoming
    // error is spread unchanged. A sum of 16319 takes the heavy path.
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
[[gnu::flatten]] int32_t TwoBitKernel2880(BlockJob& job, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<blocked::Quantizer2880>(job, args);
}

}  // namespace pzn
