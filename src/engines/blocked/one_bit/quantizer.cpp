#include "engines/blocked/one_bit/quantizer.h"

#include "engines/blocked/setup/ink_curves.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kFullBlock = 4 * kFullDot;

int32_t HistoryPenalty(int32_t pool) { return ((pool & 31) + 6) * 32; }

// Recent-dot masks over dotHistory, position order TL, TR, BL, BR.
struct PositionMasks {
  uint32_t topLeft;
  uint32_t topRight;
  uint32_t bottomLeft;
  uint32_t bottomRight;
};

constexpr PositionMasks kLightOrMidBlockMasks{0x333, 0x222, 0x444, 0x888};
constexpr PositionMasks kHeavyBlockMasks{0x111, 0x222, 0x444, 0x888};
constexpr PositionMasks kDarkBlockMasks{0x11, 0x22, 0x44, 0x88};

// Threshold tests of one per-dot form: a position whose mask meets the
// history pays the penalty on top of the base threshold.
class DotTests {
 public:
  DotTests(const ChannelState& channel, int32_t base, int32_t penalty)
      : history_(channel.dotHistory), base_(base), penalty_(penalty) {}

  // Returns the running value after the test (one dot less when it fired).
  // Written without branches: the outcome is close to random.
  // The test is the sign of threshold - x, all ones when it fired: running
  // values stay within a few dots, far from overflow.
  int32_t Decide(int32_t x, uint32_t mask, uint8_t flag) {
    const int32_t threshold = base_ + ((history_ & mask) != 0 ? penalty_ : 0);
    const int32_t firedMask = (threshold - x) >> 31;
    flags_ = static_cast<uint8_t>(flags_ | (flag & firedMask));
    return x - (kFullDot & firedMask);
  }
  bool Fired(uint8_t flag) const { return (flags_ & flag) != 0; }

  void Commit(ChannelState& channel) const {
    channel.flags = flags_;
    channel.dotHistory = (history_ << 4) | static_cast<uint32_t>(flags_);
  }

 private:
  uint32_t history_;
  int32_t base_;
  int32_t penalty_;
  uint8_t flags_ = 0;
};

// Passes w on in shares of three eighths, three eighths and one eighth.
void EighthsTail(ChannelState& c, int32_t i, int32_t w) {
  const int32_t threeEighths = (w >> 3) + (w >> 2);
  c.errors[i - 2] = c.pending0;
  c.errors[i - 1] = c.pending1 + threeEighths;
  c.pending0 = c.pending2 + (w >> 3);
  c.pending1 = 0;
  c.carryTop = threeEighths;
  c.carryBottom = 0;
  c.pending2 = w >> 3;
}

// The single dot of a light block has been placed; w already holds the
// dot's error. The lighter the block, the wider the spread.
void SpreadSingleDot(ChannelState& c, int32_t i, int32_t m, int32_t w) {
  int32_t* const e = c.errors;
  const int32_t sixteenth = w >> 4;
  const int32_t eighth = w >> 3;
  e[i - 2] = c.pending0;
  if (m > 320) {
    e[i - 5] += sixteenth;
    e[i - 3] += eighth;
    e[i - 1] = c.pending1 + eighth;
    e[i + 4] += sixteenth;
    e[i + 6] += sixteenth;
    c.pending0 = c.pending2 + eighth;
    c.pending1 = 0;
    c.carryTop = eighth;
    c.carryBottom = 0;
    c.pending2 = sixteenth + 2 * eighth;
  } else if (m > 128) {
    e[i - 7] += sixteenth;
    e[i - 5] += eighth;
    e[i - 3] += sixteenth;
    e[i - 1] = c.pending1 + eighth;
    e[i + 4] += eighth;
    e[i + 6] += sixteenth;
    e[i + 8] += sixteenth;
    c.pending0 = c.pending2 + sixteenth;
    c.pending1 = sixteenth;
    c.carryTop = eighth;
    c.carryBottom = sixteenth;
    c.pending2 = sixteenth;
  } else {
    for (int32_t d = 3; d <= 11; d += 2) e[i - d] += sixteenth;
    e[i - 1] = c.pending1 + sixteenth;
    const int32_t reach = m > 64 ? 12 : 16;
    for (int32_t d = 4; d <= reach; d += 2) e[i + d] += sixteenth;
    c.pending0 = c.pending2 + sixteenth;
    c.pending1 = m > 64 ? sixteenth : 0;
    c.carryTop = sixteenth;
    c.carryBottom = m > 64 ? sixteenth : 0;
    c.pending2 = sixteenth;
  }
}

// A light block that passed the block test (afterBlockTest) or a mid block:
// they differ in whether a sixteenth of the top-right error reaches the
// bottom-right dot and in how the bottom-right error is shared out.
void PerDotLightOrMidBlock(const BlockValues& v, bool afterBlockTest, int32_t base, int32_t penalty,
                           int32_t i, ChannelState& c) {
  int32_t* const e = c.errors;
  DotTests tests(c, base, penalty);
  const PositionMasks& masks = kLightOrMidBlockMasks;

  const int32_t x1 = tests.Decide(v.at[kTopLeft] + e[i] + c.carryTop, masks.topLeft, kFlagTopLeft);
  const int32_t q1 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  const int32_t x2 =
      tests.Decide(v.at[kTopRight] + q1 + h1 + e[i + 1], masks.topRight, kFlagTopRight);
  const int32_t s2 = x2 >> 2;
  const int32_t e2 = x2 >> 3;
  const int32_t o2 = afterBlockTest ? x2 >> 4 : 0;
  const int32_t x3 =
      tests.Decide(h1 + v.at[kBottomLeft] + c.carryBottom + s2, masks.bottomLeft, kFlagBottomLeft);
  const int32_t q3 = x3 >> 3;
  const int32_t h3 = x3 >> 2;
  const int32_t x4 = tests.Decide(h1 + e2 + o2 + q1 + q3 + h3 + v.at[kBottomRight],
                                  masks.bottomRight, kFlagBottomRight);
  const int32_t y4 = x4 >> 3;

  if (afterBlockTest) {
    e[i - 4] += q3;
    e[i - 2] = q3 + c.pending0;
    e[i - 1] = c.pending1 + y4;
    e[i + 3] += y4;
    c.pending0 = c.pending2 + y4;
    c.pending1 = h3 + y4;
    c.carryTop = q3 + s2 + e2 + y4;
    c.carryBottom = e2 + o2 + (x4 >> 2);
    c.pending2 = y4;
  } else {
    const int32_t o4 = x4 >> 4;
    e[i - 2] = q3 + c.pending0;
    e[i - 1] = c.pending1 + y4;
    e[i + 3] += y4;
    c.pending0 = q3 + c.pending2 + y4;
    c.pending1 = h3 + y4;
    c.carryTop = q3 + e2 + s2 + y4;
    c.carryBottom = s2 + y4 + o4;
    c.pending2 = y4 + o4;
  }
  tests.Commit(c);
}

void PerDotHeavyBlock(const BlockValues& v, int32_t pool, int32_t base, int32_t penalty, int32_t i,
                      ChannelState& c) {
  int32_t* const e = c.errors;
  DotTests tests(c, base, penalty);
  const PositionMasks& masks = kHeavyBlockMasks;

  const int32_t x1 = tests.Decide(v.at[kTopLeft] + e[i] + c.carryTop, masks.topLeft, kFlagTopLeft);
  const int32_t o3 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  const int32_t x2 =
      tests.Decide(v.at[kTopRight] + e[i + 1] + (x1 >> 1), masks.topRight, kFlagTopRight);
  const int32_t s2 = x2 >> 2;
  const int32_t e2 = x2 >> 3;
  const int32_t x3 =
      tests.Decide(h1 + v.at[kBottomLeft] + c.carryBottom + s2, masks.bottomLeft, kFlagBottomLeft);
  const int32_t k3 = x3 >> 3;
  int32_t g;
  int32_t u;
  if (tests.Fired(kFlagBottomLeft) && (pool & 2) != 0) {
    g = k3 + (x3 >> 2);
    u = g;
  } else {
    g = x3 >> 1;
    u = x3 >> 2;
  }
  const int32_t x4 =
      tests.Decide(g + e2 + o3 + v.at[kBottomRight], masks.bottomRight, kFlagBottomRight);
  const int32_t y4 = x4 >> 2;
  const int32_t g4 = x4 >> 3;

  e[i - 2] = c.pending0;
  e[i - 1] = c.pending1 + u + o3;
  c.pending0 = k3 + c.pending2 + y4;
  c.pending1 = k3 + g4;
  c.carryTop = s2 + e2 + y4;
  c.carryBottom = s2 + y4;
  c.pending2 = g4;
  tests.Commit(c);
}

void PerDotDarkBlock(const BlockValues& v, int32_t base, int32_t penalty, int32_t i,
                     ChannelState& c) {
  int32_t* const e = c.errors;
  DotTests tests(c, base, penalty);
  const PositionMasks& masks = kDarkBlockMasks;

  const int32_t x1 = tests.Decide(v.at[kTopLeft] + e[i] + c.carryTop, masks.topLeft, kFlagTopLeft);
  const int32_t q1 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  const int32_t x2 =
      tests.Decide(v.at[kTopRight] + q1 + h1 + e[i + 1], masks.topRight, kFlagTopRight);
  const int32_t s2 = x2 >> 2;
  const int32_t x3 = tests.Decide(q1 + h1 + v.at[kBottomLeft] + c.carryBottom + s2,
                                  masks.bottomLeft, kFlagBottomLeft);
  const int32_t a3 = x3 >> 2;
  const int32_t b3 = x3 >> 5;
  const int32_t x4 =
      tests.Decide(h1 + s2 + a3 + b3 + v.at[kBottomRight], masks.bottomRight, kFlagBottomRight);
  const int32_t y4 = x4 >> 3;
  const int32_t g4 = x4 >> 2;

  e[i - 2] = c.pending0;
  e[i - 1] = a3 - b3 + c.pending1;
  c.pending0 = a3 + b3 + c.pending2 + y4;
  c.pending1 = a3 - b3 + g4;
  c.carryTop = s2 + y4;
  c.carryBottom = s2 + g4;
  c.pending2 = g4;
  tests.Commit(c);
}

void Inkless(int32_t column, InklessShares shares, ChannelState& channel) {
  if (channel.inkPresence == 0) {
    DropIncoming(column, channel);
    return;
  }
  channel.inkPresence >>= 1;
  channel.flags = 0;
  const int32_t incoming = IncomingError(column, channel);
  if (shares == InklessShares::kQuarters) {
    QuarterTail(column, incoming, channel);
  } else {
    EighthsTail(channel, column, incoming);
  }
}

void Quantize(const BlockValues& v, int32_t pool, int32_t penalty, int32_t column,
              const int16_t* blockThresholds, ChannelState& channel) {
  const int32_t m = v.at[kTopLeft] + v.at[kTopRight] + v.at[kBottomLeft] + v.at[kBottomRight];
  if (m == 0) {
    Inkless(column, InklessShares::kEighths, channel);
    return;
  }
  channel.inkPresence = (channel.inkPresence >> 1) | kOneBitInkPresenceStart;
  const int32_t threshold = blockThresholds[m >> 6];

  if (m == kFullBlock) {
    channel.flags = kAllFlags;
    EighthsTail(channel, column, IncomingError(column, channel));
    return;
  }
  if (m > 3072) {
    PerDotDarkBlock(v, threshold, penalty, column, channel);
    return;
  }
  if (m > 2560) {
    PerDotHeavyBlock(v, pool, threshold, penalty, column, channel);
    return;
  }
  if (m > 832) {
    PerDotLightOrMidBlock(v, false, threshold, penalty, column, channel);
    return;
  }

  // Light blocks: one test of the whole block against a jittered threshold.
  const int32_t jittered = threshold + (pool & 15) * 4;
  int32_t w = IncomingError(column, channel) + m;
  if (w <= jittered) {
    channel.flags = 0;
    EighthsTail(channel, column, w);
    return;
  }
  if (m > 512) {
    PerDotLightOrMidBlock(v, true, jittered, penalty, column, channel);
    return;
  }
  channel.flags = PositionFlag(pool & 3);
  w -= kFullDot;
  SpreadSingleDot(channel, column, m, w);
}

}  // namespace

namespace {

// The run loop, apart for inks with and without the zero-ink shortcut so
// that inks without it carry no test of it.
template <bool kZeroInkShortcut>
void QuantizeRun(const OneBitInkRun& r, const int16_t* blockThresholds, ChannelState& c,
                 uint8_t* flags) {
  const int32_t* decode = kInkDecodeTable;
  for (int32_t b = 0; b < r.blocks; ++b) {
    const uint8_t(&level)[4][kInkBytes] = r.levels[b].level;
    const int32_t column = r.firstColumn + 2 * b;
    const int32_t topLeft = level[kTopLeft][r.inkByte];
    if (kZeroInkShortcut && r.levels[b].flat && topLeft == 0) {
      Inkless(column, r.shortcutShares, c);
    } else {
      const int32_t first = decode[topLeft];
      const int32_t pool = r.pools[b];
      if (r.levels[b].flat) {
        // A flat block holds its one set of levels at every position: one
        // decoding, and one value to keep in a register.
        Quantize(BlockValues{{first, first, first, first}}, pool, HistoryPenalty(pool), column,
                 blockThresholds, c);
      } else {
        const BlockValues values{{first, decode[level[kTopRight][r.inkByte]],
                                  decode[level[kBottomLeft][r.inkByte]],
                                  decode[level[kBottomRight][r.inkByte]]}};
        Quantize(values, pool, HistoryPenalty(pool), column, blockThresholds, c);
      }
    }
    flags[b] = c.flags;
  }
}

}  // namespace

// Flattened: with every step inlined the local channel never leaves
// registers.
[[gnu::flatten]] void QuantizeBlockRun1(const OneBitInkRun& run, const int16_t* blockThresholds,
                                        ChannelState& channel, uint8_t* flags) {
  // Local copies: neither the error row nor the flags can alias them.
  ChannelState c = channel;
  const OneBitInkRun r = run;
  if (r.zeroInkShortcut) {
    QuantizeRun<true>(r, blockThresholds, c, flags);
  } else {
    QuantizeRun<false>(r, blockThresholds, c, flags);
  }
  channel = c;
}

}  // namespace pzn::blocked

namespace pzn::testing {

void QuantizeOneBitInklessBlock(int32_t column, blocked::InklessShares shares,
                                blocked::ChannelState& channel) {
  blocked::Inkless(column, shares, channel);
}

void QuantizeOneBitBlock(const blocked::BlockValues& v, int32_t pool, int32_t penalty,
                         int32_t column, const int16_t* blockThresholds,
                         blocked::ChannelState& channel) {
  blocked::Quantize(v, pool, penalty, column, blockThresholds, channel);
}

}  // namespace pzn::testing
