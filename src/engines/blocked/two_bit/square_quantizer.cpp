// The block quantizer of equal resolutions, and the kernel built on it: the
// kernel lives with its quantizer so that the quantizer inlines into the
// block loop, each dot level's copy with its level fixed.
#include "engines/blocked/two_bit/square_quantizer.h"

#include "engines/blocked/kernels.h"
#include "engines/blocked/setup/table_layout.h"
#include "engines/blocked/two_bit/frame.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kInkPresenceTop = 16;

// Class limits of the block sum.
constexpr uint32_t kSingleDotLimit = 384;
constexpr uint32_t kNarrowSpreadLimit = 576;
constexpr uint32_t kLightLimit = 768;
constexpr uint32_t kBlockTestLimit = 1280;
constexpr uint32_t kMidLimit = 2304;
constexpr uint32_t kFullBlock = 4 * kFullDot;
// Heavy blocks in this range look only at the last two blocks at the
// top-left dot on the level of any dot.
constexpr uint32_t kShortTopLeftFrom = 6528;
constexpr uint32_t kShortTopLeftTo = 10240;

// The level-2 per-dot pass of a block-tested block raises these thresholds
// at random, so that the dots of light mid-tone blocks do not line up.
constexpr int32_t kRandomThresholdRaise = 1920;

uint8_t LightDotFlag(int level, uint32_t blockSum, int32_t pool) {
  if (level == kLevelAny) return PositionFlag(pool & 3);
  if (blockSum > kSingleDotLimit && (pool & 1) != 0) return kFlagTopRight;
  return kFlagBottomRight;
}

// A block of one dot's worth of ink at most: one dot or none, by a jittered
// block test.
void QuantizeLight(int level, uint32_t blockSum, int32_t threshold, int32_t pool, int32_t column,
                   ChannelState& channel) {
  int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
  if (w <= threshold + (pool & 15) * 4) {
    channel.flags = 0;
    QuarterTail(column, w, channel);
    return;
  }
  const uint8_t dot = LightDotFlag(level, blockSum, pool);
  channel.flags = dot;
  w = WrapSub(w, kFullDot);
  if (blockSum <= kSingleDotLimit) {
    SpreadLight(column, w, blockSum, channel);
    return;
  }
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t sixteenth = w >> 4;
  const int32_t eighth = w >> 3;
  const int32_t quarter = w >> 2;
  AddTo(e[i - 3], sixteenth);
  e[i - 2] = channel.pending0;
  e[i - 1] = Sum(channel.pending1, eighth);
  channel.pending0 = Sum(channel.pending2, sixteenth, quarter);
  channel.pending1 = 0;
  channel.pending2 = eighth;
  AddTo(e[i + 4], eighth);
  channel.carryTop = quarter;
  channel.carryBottom = 0;
  if (level == kLevelAny) {
    // Moves a share further right; the total stays w.
    if (blockSum <= kNarrowSpreadLimit || dot == kFlagTopLeft) {
      AddTo(e[i + 6], sixteenth);
      channel.pending0 = WrapSub(channel.pending0, sixteenth);
    }
  } else if (blockSum <= kNarrowSpreadLimit) {
    AddTo(e[i - 5], sixteenth);
    AddTo(e[i + 6], sixteenth);
  }
}

// A block of up to about a third of the dots: a plain block test first,
// then dot by dot.
void QuantizeBlockTested(int level, const BlockValues& values, uint32_t blockSum, int32_t threshold,
                         int32_t pool, int32_t penalty, int32_t column, ChannelState& channel) {
  const int32_t w = WrapAdd(IncomingError(column, channel), static_cast<int32_t>(blockSum));
  if (w > threshold) {
    PerDotRule rule =
        HistoryRule(threshold, penalty, channel.dotHistory, 0x111, 0x222, 0x444, 0x888, 0, false);
    if (level == kLevelAny) {
      if ((pool & 1) != 0) rule.thresholds[kTopLeft] += kRandomThresholdRaise;
      if ((pool & 2) != 0) rule.thresholds[kTopRight] += kRandomThresholdRaise;
    }
    PerDot(values, column, rule, channel);
    return;
  }
  int32_t* e = channel.errors;
  const int32_t i = column;
  const int32_t sixteenth = w >> 4;
  const int32_t eighth = w >> 3;
  channel.flags = 0;
  e[i - 2] = Sum(channel.pending0, sixteenth);
  AddTo(e[i + 3], eighth);
  e[i - 1] = Sum(channel.pending1, eighth);
  channel.pending0 = Sum(channel.pending2, eighth);
  channel.pending1 = eighth;
  channel.pending2 = sixteenth;
  channel.carryTop = w >> 2;
  channel.carryBottom = eighth;
  channel.dotHistory <<= 4;
}

void QuantizeHeavy(int level, const BlockValues& values, uint32_t blockSum, int32_t threshold,
                   int32_t penalty, int32_t column, ChannelState& channel, uint8_t previousFlags) {
  const bool shortTopLeft =
      level == kLevelAny && blockSum > kShortTopLeftFrom && blockSum <= kShortTopLeftTo;
  PerDot(
      values, column,
      HistoryRule(threshold, penalty, channel.dotHistory, shortTopLeft ? 0x11 : 0x111, 0x22, 0x44,
                  0x88, level == kLevelLarge ? uint8_t{0} : previousFlags, level == kLevelAny),
      channel);
}

}  // namespace

void QuantizeBlock(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                   const int16_t* thresholds, int32_t column, ChannelState& channel,
                   uint8_t previousFlags) {
  const uint32_t blockSum = BlockSum(values);
  if (blockSum == 0) {
    QuantizeBlank(column, channel);
    return;
  }
  MarkInked(kInkPresenceTop, channel);
  const int32_t threshold = BlockThreshold(thresholds, blockSum);
  if (blockSum <= kLightLimit) {
    QuantizeLight(level, blockSum, threshold, pool, column, channel);
  } else if (blockSum <= kBlockTestLimit) {
    QuantizeBlockTested(level, values, blockSum, threshold, pool, penalty, column, channel);
  } else if (blockSum <= kMidLimit) {
    PerDot(values, column,
           HistoryRule(threshold, penalty, channel.dotHistory, 0x111, 0x222, 0x444, 0x888,
                       level == kLevelMedium ? previousFlags : uint8_t{0}, false),
           channel);
  } else if (blockSum == kFullBlock) {
    channel.flags = kAllFlags;
    QuarterTail(column, IncomingError(column, channel), channel);
  } else {
    // Sums above a full block come only from dot amounts beyond one dot
    // per pixel; they are quantized as the heaviest blocks.
    QuantizeHeavy(level, values, blockSum, threshold, penalty, column, channel, previousFlags);
  }
}

}  // namespace pzn::blocked

namespace pzn {
namespace {

// The block quantizer of equal resolutions in the two-bit frame.
struct SquareQuantizer {
  static constexpr int32_t kInkPresenceStart = 16;
  static constexpr int32_t kPenaltyBase = 6;

  static int32_t AverageFlat(int32_t stored, int32_t fresh, int32_t avgBits) {
    return ((avgBits & 1) + fresh + stored) >> 1;
  }

  static void Quantize(int level, const blocked::BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t* thresholds, int32_t column, blocked::ChannelState& channel,
                       uint8_t previousFlags) {
    blocked::QuantizeBlock(level, values, pool, penalty, thresholds, column, channel,
                           previousFlags);
  }

  // Every level takes the class of a block without ink.
  static void QuantizeZeroInk(int, int, int32_t column, blocked::ChannelState& channel) {
    blocked::QuantizeBlank(column, channel);
  }
};

}  // namespace

[[gnu::flatten]] int32_t TwoBitKernelSquare(BlockJob& job, const KernelArgs& args) {
  return blocked::RunTwoBitKernel<SquareQuantizer>(job, args);
}

}  // namespace pzn
