/*
 * Decides the dots of one ink in a 2 x 2 block and diffuses the error, choosing the method by the
 * block's ink sum: pass the error on, test the dots one by one, or place a single dot. Blocks have
 * to come left to right, two columns apart, because the channel hands error from one to the next.
 * In the error row, cells from the block rightwards still hold error to be consumed, while cells
 * to its left already collect error for the blocks below. New error for the block's own columns
 * and the one after waits in the pending fields until a later block writes it.
 */
#include "engines/blocked/quantize_block1.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kInkPresent = 0x40;
constexpr int32_t kFullBlock = 4 * kFullDot;

// Recent-dot masks over dotHistory, position order TL, TR, BL, BR.
struct PositionMasks {
  uint32_t topLeft;
  uint32_t topRight;
  uint32_t bottomLeft;
  uint32_t bottomRight;
};

// Each block takes four history bits, the latest in the lowest. 0x333 thus meets a top-left or
// top-right dot of the last three recorded blocks, 0x222 only a top-right one, and the 0x11 group
// looks back two blocks.
constexpr PositionMasks kMasksP1P2{0x333, 0x222, 0x444, 0x888};
constexpr PositionMasks kMasksP3{0x111, 0x222, 0x444, 0x888};
constexpr PositionMasks kMasksP4{0x11, 0x22, 0x44, 0x88};

// Threshold tests of one per-dot form: a position whose mask meets the
// history pays the penalty on top of the base threshold.
class DotTests {
 public:
  DotTests(const OneBitChannel& channel, int32_t base, int32_t penalty)
      : history_(channel.dotHistory), base_(base), penalty_(penalty) {}

  // Returns the running value after the test (one dot less when it fired).
  int32_t Decide(int32_t x, uint32_t mask, int32_t flag) {
    const int32_t threshold = base_ + ((history_ & mask) != 0 ? penalty_ : 0);
    if (x <= threshold) return x;
    flags_ |= flag;
    return x - kFullDot;
  }
  bool Fired(int32_t flag) const { return (flags_ & flag) != 0; }

  // Only the per-dot forms call this, so the history holds the last blocks decided dot by dot;
  // inkless, full and single-dot blocks do not shift it.
  void Commit(OneBitChannel& channel) const {
    channel.flags = flags_;
    channel.dotHistory = (history_ << 4) | static_cast<uint32_t>(flags_);
  }

 private:
  uint32_t history_;
  int32_t base_;
  int32_t penalty_;
  int32_t flags_ = 0;
};

int32_t IncomingError(const OneBitChannel& c, int32_t i) {
  return c.errors[i] + c.errors[i + 1] + c.carryTop + c.carryBottom;
}

// The shares add up to w: 800 gives 300 below left, 300 to the right and 100 each to the pending
// left and next columns. The two cells before the block are final for the left neighbour's columns
// and are assigned, which discards the error already consumed there.
void Tail(OneBitChannel& c, int32_t i, int32_t w) {
  const int32_t threeEighths = (w >> 3) + (w >> 2);
  c.errors[i - 2] = c.pendingLeft;
  c.errors[i - 1] = c.pendingRight + threeEighths;
  c.pendingLeft = c.pendingNext + (w >> 3);
  c.pendingRight = 0;
  c.carryTop = threeEighths;
  c.carryBottom = 0;
  c.pendingNext = w >> 3;
}

// Same four receivers as Tail, but with equal quarters.
void Tail2(OneBitChannel& c, int32_t i, int32_t w) {
  c.errors[i - 2] = c.pendingLeft;
  c.errors[i - 1] = c.pendingRight + (w >> 2);
  c.pendingLeft = c.pendingNext + (w >> 2);
  c.pendingRight = 0;
  c.carryTop = w >> 2;
  c.carryBottom = 0;
  c.pendingNext = w >> 2;
}

// Only reached after seven inkless blocks, each of which cleared the
// bottom carry, the right pending value and the flags.
void Drop(OneBitChannel& c, int32_t i) {
  c.errors[i - 2] = c.pendingLeft;
  c.errors[i - 1] = c.pendingRight;
  c.pendingLeft = c.pendingNext;
  c.carryTop = 0;
  c.pendingNext = 0;
}

// The single dot of a light block has been placed; w already holds the
// dot's error. The lighter the block, the wider the spread.
void SpreadLight(OneBitChannel& c, int32_t i, int32_t m, int32_t w) {
  int32_t* const e = c.errors;
  const int32_t sixteenth = w >> 4;
  const int32_t eighth = w >> 3;
  e[i - 2] = c.pendingLeft;
  if (m > 320) {
    e[i - 5] += sixteenth;
    e[i - 3] += eighth;
    e[i - 1] = c.pendingRight + eighth;
    e[i + 4] += sixteenth;
    e[i + 6] += sixteenth;
    c.pendingLeft = c.pendingNext + eighth;
    c.pendingRight = 0;
    c.carryTop = eighth;
    c.carryBottom = 0;
    c.pendingNext = sixteenth + 2 * eighth;
  } else if (m > 128) {
    e[i - 7] += sixteenth;
    e[i - 5] += eighth;
    e[i - 3] += sixteenth;
    e[i - 1] = c.pendingRight + eighth;
    e[i + 4] += eighth;
    e[i + 6] += sixteenth;
    e[i + 8] += sixteenth;
    c.pendingLeft = c.pendingNext + sixteenth;
    c.pendingRight = sixteenth;
    c.carryTop = eighth;
    c.carryBottom = sixteenth;
    c.pendingNext = sixteenth;
  } else {
    for (int32_t d = 3; d <= 11; d += 2) e[i - d] += sixteenth;
    e[i - 1] = c.pendingRight + sixteenth;
    // The lightest blocks trade the right pending and bottom carry shares for two more cells on
    // the right, i + 14 and i + 16, which keeps the total at sixteen.
    const int32_t reach = m > 64 ? 12 : 16;
    for (int32_t d = 4; d <= reach; d += 2) e[i + d] += sixteenth;
    c.pendingLeft = c.pendingNext + sixteenth;
    c.pendingRight = m > 64 ? sixteenth : 0;
    c.carryTop = sixteenth;
    c.carryBottom = m > 64 ? sixteenth : 0;
    c.pendingNext = sixteenth;
  }
}

// Forms P1 and P2 differ in whether a sixteenth of TR reaches BR and in
// how BR's error is shared out.
void FormP1P2(const BlockValues& v, bool formP1, int32_t base, int32_t penalty, int32_t i,
              OneBitChannel& c) {
  int32_t* const e = c.errors;
  DotTests tests(c, base, penalty);
  const PositionMasks& masks = kMasksP1P2;

  // The order of the four tests matters: each remainder feeds the dots after it, and the top carry
  // enters at the top left, the bottom carry at the bottom left.
  const int32_t x1 = tests.Decide(v.topLeft + e[i] + c.carryTop, masks.topLeft, kTopLeft);
  const int32_t q1 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  const int32_t x2 = tests.Decide(v.topRight + q1 + h1 + e[i + 1], masks.topRight, kTopRight);
  const int32_t s2 = x2 >> 2;
  const int32_t e2 = x2 >> 3;
  const int32_t o2 = formP1 ? x2 >> 4 : 0;
  const int32_t x3 =
      tests.Decide(h1 + v.bottomLeft + c.carryBottom + s2, masks.bottomLeft, kBottomLeft);
  const int32_t q3 = x3 >> 3;
  const int32_t h3 = x3 >> 2;
  const int32_t x4 =
      tests.Decide(h1 + e2 + o2 + q1 + q3 + h3 + v.bottomRight, masks.bottomRight, kBottomRight);
  const int32_t y4 = x4 >> 3;

  if (formP1) {
    // Added, since the previous block has already written this cell; the next one is assigned
    // because it still holds consumed error.
    e[i - 4] += q3;
    e[i - 2] = q3 + c.pendingLeft;
    e[i - 1] = c.pendingRight + y4;
    e[i + 3] += y4;
    c.pendingLeft = c.pendingNext + y4;
    c.pendingRight = h3 + y4;
    c.carryTop = q3 + s2 + e2 + y4;
    c.carryBottom = e2 + o2 + (x4 >> 2);
    c.pendingNext = y4;
  } else {
    const int32_t o4 = x4 >> 4;
    e[i - 2] = q3 + c.pendingLeft;
    e[i - 1] = c.pendingRight + y4;
    e[i + 3] += y4;
    // The eighth of the bottom-left error that the other form sends to i - 4 stays under the block
    // here.
    c.pendingLeft = q3 + c.pendingNext + y4;
    c.pendingRight = h3 + y4;
    c.carryTop = q3 + e2 + s2 + y4;
    c.carryBottom = s2 + y4 + o4;
    c.pendingNext = y4 + o4;
  }
  tests.Commit(c);
}

void FormP3(const BlockValues& v, int32_t pool, int32_t base, int32_t penalty, int32_t i,
            OneBitChannel& c) {
  int32_t* const e = c.errors;
  DotTests tests(c, base, penalty);
  const PositionMasks& masks = kMasksP3;

  const int32_t x1 = tests.Decide(v.topLeft + e[i] + c.carryTop, masks.topLeft, kTopLeft);
  const int32_t o3 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  const int32_t x2 = tests.Decide(v.topRight + e[i + 1] + (x1 >> 1), masks.topRight, kTopRight);
  const int32_t s2 = x2 >> 2;
  const int32_t e2 = x2 >> 3;
  const int32_t x3 =
      tests.Decide(h1 + v.bottomLeft + c.carryBottom + s2, masks.bottomLeft, kBottomLeft);
  const int32_t k3 = x3 >> 3;
  int32_t g;
  int32_t u;
  // After a bottom-left dot, one pool bit chooses between two splits of its error: three eighths
  // each to the bottom right and below left, or a half and a quarter. Both pass on three quarters,
  // the rest going to the pending cells.
  if (tests.Fired(kBottomLeft) && (pool & 2) != 0) {
    g = k3 + (x3 >> 2);
    u = g;
  } else {
    g = x3 >> 1;
    u = x3 >> 2;
  }
  const int32_t x4 = tests.Decide(g + e2 + o3 + v.bottomRight, masks.bottomRight, kBottomRight);
  const int32_t y4 = x4 >> 2;
  const int32_t g4 = x4 >> 3;

  e[i - 2] = c.pendingLeft;
  e[i - 1] = c.pendingRight + u + o3;
  c.pendingLeft = k3 + c.pendingNext + y4;
  c.pendingRight = k3 + g4;
  c.carryTop = s2 + e2 + y4;
  c.carryBottom = s2 + y4;
  c.pendingNext = g4;
  tests.Commit(c);
}

void FormP4(const BlockValues& v, int32_t base, int32_t penalty, int32_t i, OneBitChannel& c) {
  int32_t* const e = c.errors;
  DotTests tests(c, base, penalty);
  const PositionMasks& masks = kMasksP4;

  const int32_t x1 = tests.Decide(v.topLeft + e[i] + c.carryTop, masks.topLeft, kTopLeft);
  const int32_t q1 = x1 >> 3;
  const int32_t h1 = x1 >> 2;
  const int32_t x2 = tests.Decide(v.topRight + q1 + h1 + e[i + 1], masks.topRight, kTopRight);
  const int32_t s2 = x2 >> 2;
  const int32_t x3 =
      tests.Decide(q1 + h1 + v.bottomLeft + c.carryBottom + s2, masks.bottomLeft, kBottomLeft);
  const int32_t a3 = x3 >> 2;
  // Tilts the quarters by a thirty-second: 3200 gives 900 to the bottom right and the left pending
  // cell, and 700 to the cell below left and the right pending cell.
  const int32_t b3 = x3 >> 5;
  const int32_t x4 =
      tests.Decide(h1 + s2 + a3 + b3 + v.bottomRight, masks.bottomRight, kBottomRight);
  const int32_t y4 = x4 >> 3;
  const int32_t g4 = x4 >> 2;

  e[i - 2] = c.pendingLeft;
  e[i - 1] = a3 - b3 + c.pendingRight;
  c.pendingLeft = a3 + b3 + c.pendingNext + y4;
  c.pendingRight = a3 - b3 + g4;
  c.carryTop = s2 + y4;
  c.carryBottom = s2 + g4;
  c.pendingNext = g4;
  tests.Commit(c);
}

}  // namespace

// Starts as if ink had just been seen, so inkless blocks at the start still pass error on. The
// initializer is positional and has to follow the field order.
OneBitChannel FreshOneBitChannel(int32_t* errors) {
  return OneBitChannel{errors, kInkPresent, 0, 0, 0, 0, 0, 0, 0};
}

void QuantizeInklessBlock1(int32_t column, InklessShares shares, OneBitChannel& channel) {
  // Tested before the shift: from 0x40, seven inkless blocks still pass their error on and the
  // eighth drops it.
  if (channel.inkPresence == 0) {
    Drop(channel, column);
    return;
  }
  channel.inkPresence >>= 1;
  channel.flags = 0;
  const int32_t incoming = IncomingError(channel, column);
  if (shares == InklessShares::kQuarters) {
    Tail2(channel, column, incoming);
  } else {
    Tail(channel, column, incoming);
  }
}

void QuantizeBlock1(const BlockValues& v, int32_t pool, int32_t penalty, int32_t column,
                    const int16_t* blockThresholds, OneBitChannel& channel) {
  const int32_t m = v.topLeft + v.topRight + v.bottomLeft + v.bottomRight;
  if (m == 0) {
    QuantizeInklessBlock1(column, InklessShares::kEighths, channel);
    return;
  }
  channel.inkPresence = (channel.inkPresence >> 1) | kInkPresent;
  // A full block sums to 16320, which gives index 255, the last of the table's 256 entries.
  const int32_t threshold = blockThresholds[m >> 6];

  // Four dots use up exactly the block's own ink, so only the incoming error is left to pass on.
  if (m == kFullBlock) {
    channel.flags = kTopLeft | kTopRight | kBottomLeft | kBottomRight;
    Tail(channel, column, IncomingError(channel, column));
    return;
  }
  if (m > 3072) {
    FormP4(v, threshold, penalty, column, channel);
    return;
  }
  if (m > 2560) {
    FormP3(v, pool, threshold, penalty, column, channel);
    return;
  }
  if (m > 832) {
    FormP1P2(v, false, threshold, penalty, column, channel);
    return;
  }

  // Light blocks: one test of the whole block against a jittered threshold.
  const int32_t jittered = threshold + (pool & 15) * 4;
  int32_t w = IncomingError(channel, column) + m;
  if (w <= jittered) {
    channel.flags = 0;
    Tail(channel, column, w);
    return;
  }
  // Passing the block test does not fix the dots here; each is still tested against the jittered
  // threshold.
  if (m > 512) {
    FormP1P2(v, true, jittered, penalty, column, channel);
    return;
  }
  channel.flags = 1 << (pool & 3);
  // One dot is placed however large w is; the remainder is often negative and then holds back dots
  // nearby.
  w -= kFullDot;
  SpreadLight(channel, column, m, w);
}

}  // namespace pzn::blocked
