/*
 * Checks the two-bit square block quantizer against numbers worked out by hand: which of the four
 * dots of a block it sets, and where it sends the error left over. A test fills the thresholds,
 * puts incoming error into E or the channel's carry and pending values, calls Run with a level,
 * the block's ink and a pool number, then reads channel_ and E back. The sum m of the four ink
 * values, together with the level, selects the spreading pattern, so the cases move from light
 * blocks to heavy ones. Channel and error state survive a Run, which is why loops reset before the
 * next case. Expected shares are arithmetic right shifts, so negative error rounds downward.
 */
#include <gtest/gtest.h>

#include "engines/blocked/quantizer_fixture.h"
#include "engines/blocked/setup/tables.h"
#include "engines/blocked/two_bit/square_quantizer.h"

namespace pzn::blocked {
namespace {

using testing::Even;

class QuantizeBlockTest : public testing::QuantizerTest<QuantizeBlock> {
 protected:
  // With 16 as the top presence bit, an inked block that starts from 16 leaves (16 >> 1) | 16 =
  // 24, the inkPresence these tests expect.
  QuantizeBlockTest() : QuantizerTest(16, 192) {}
};

TEST_F(QuantizeBlockTest, LightBlockWithoutDotPassesQuartersOn) {
  // Level 0, m = 100 with no error: T = blockThresholds[1] = 484, and
  // w = 100 is not above 484 + (e & 15) x 4 for any pool value.
  for (int32_t pool : {0, 15, 0x7FFF}) {
    Reset();
    thresholds_[1] = 484;
    Run(kLevelLarge, Even(25), pool);
    EXPECT_EQ(channel_.flags, 0);
    // The 100 units leave as four quarters of 25, in carryTop, E[i - 1], pending0 and pending2, so
    // a block without a dot loses none of its ink.
    EXPECT_EQ(channel_.carryTop, 25);
    EXPECT_EQ(channel_.carryBottom, 0);
    EXPECT_EQ(E(-2), 0);
    EXPECT_EQ(E(-1), 25);
    EXPECT_EQ(channel_.pending0, 25);
    EXPECT_EQ(channel_.pending1, 0);
    EXPECT_EQ(channel_.pending2, 25);
    EXPECT_EQ(channel_.inkPresence, 24);
  }
}

TEST_F(QuantizeBlockTest, BlankBlocksPassErrorOnForFiveBlocksThenDrop) {
  // A blank block halves inkPresence and adds no top bit: 24, 12, 6, 3 and 1 are nonzero at the
  // start of five blocks, and the sixth finds 0 and drops the error. The 100 is a quarter of 400.
  ExpectBlankRun(kLevelLarge, 400, 5, 100, 24);
}

// With inkPresence at 0 the incoming 1000 and the carry of 5 are discarded, but pending shares
// from earlier blocks must still reach their cells. pending0 belongs to E[i - 2] and pending1 to
// E[i - 1]; pending2 belongs to E[i], which the next block sees as its own i - 2, so it moves into
// pending0.
TEST_F(QuantizeBlockTest, DropFlushesPendingCells) {
  channel_.inkPresence = 0;
  channel_.carryTop = 5;
  channel_.pending0 = 7;
  channel_.pending1 = 9;
  channel_.pending2 = 11;
  E(0) = 1000;
  Run(kLevelMedium, Even(0), 0);
  EXPECT_EQ(E(-2), 7);
  EXPECT_EQ(E(-1), 9);
  EXPECT_EQ(channel_.pending0, 11);
  EXPECT_EQ(channel_.pending2, 0);
  EXPECT_EQ(channel_.carryTop, 0);
}

TEST_F(QuantizeBlockTest, FullBlockSetsEveryDotAndPassesIncomingErrorOn) {
  E(0) = 100;
  E(1) = 20;
  channel_.carryTop = 8;
  channel_.dotHistory = 0x5;
  Run(kLevelMedium, Even(kFullDot), 3);
  EXPECT_EQ(channel_.flags, kAllFlags);
  // Tail of the incoming 100 + 20 + 8 = 128, without m or any 4080.
  EXPECT_EQ(channel_.carryTop, 32);
  EXPECT_EQ(E(-1), 32);
  EXPECT_EQ(channel_.pending0, 32);
  // A solid block leaves the history as it was instead of shifting in a nibble of four dots.
  EXPECT_EQ(channel_.dotHistory, 0x5u);
  EXPECT_EQ(channel_.inkPresence, 24);
}

struct SingleDotCase {
  int level;
  int32_t pool;
  uint8_t dot;
};

TEST_F(QuantizeBlockTest, SingleDotPositionOfLightBlocks) {
  // m = 200, threshold 100: w = 200 is above 100 + (e & 15) x 4 for these pools.
  SetThresholds(100);
  // At level 2 the low two bits of the pool pick the corner, in the order top-left, top-right,
  // bottom-left, bottom-right. At levels 0 and 1 these light blocks put their dot at the bottom
  // right.
  const SingleDotCase cases[] = {
      {kLevelLarge, 0, kFlagBottomRight},  {kLevelLarge, 1, kFlagBottomRight},
      {kLevelMedium, 1, kFlagBottomRight}, {kLevelAny, 0, kFlagTopLeft},
      {kLevelAny, 1, kFlagTopRight},       {kLevelAny, 2, kFlagBottomLeft},
      {kLevelAny, 3, kFlagBottomRight},
  };
  for (const SingleDotCase& c : cases) {
    ResetChannel();
    Run(c.level, Even(50), c.pool);
    EXPECT_EQ(channel_.flags, c.dot) << "level " << c.level << " pool " << c.pool;
  }
}

TEST_F(QuantizeBlockTest, SingleDotSpreadsItsError) {
  SetThresholds(100);
  Run(kLevelLarge, Even(50), 0);
  // w = 200 - 4080 = -3880; c = w >> 4 = -243, a = w >> 3 = -485.
  EXPECT_EQ(E(-5), -243);
  EXPECT_EQ(E(-3), -485);
  EXPECT_EQ(E(-1), -485);
  EXPECT_EQ(E(4), -243);
  EXPECT_EQ(E(6), -243);
  // Zero here marks the edge of the spread for m = 200. Inside it lie four shares of c and six of
  // a, 4/16 + 6/8 = 1, so the whole of w is passed on.
  EXPECT_EQ(E(-7), 0);
  EXPECT_EQ(channel_.pending0, -485);
  EXPECT_EQ(channel_.pending1, -485);
  EXPECT_EQ(channel_.pending2, -485);
  EXPECT_EQ(channel_.carryTop, -485);
  EXPECT_EQ(channel_.carryBottom, -243);
  // The dot is set in flags but not entered in the history.
  EXPECT_EQ(channel_.dotHistory, 0u);
}

// The lighter the block, the wider its dot's error travels, at level 0: m = 200 reaches from i - 5
// to i + 6, m = 100 from i - 7 to i + 8, and m = 40 from i - 9 to i + 10. The reach is symmetric
// about the pair of cells i and i + 1 that the block covers.
TEST_F(QuantizeBlockTest, LighterSingleDotsSpreadFurther) {
  SetThresholds(100);
  E(0) = 500;
  Run(kLevelLarge, Even(25), 0);  // m = 100: w = 600 - 4080 = -3480, c = -218, a = -435
  EXPECT_EQ(E(-7), -218);
  EXPECT_EQ(E(8), -218);
  EXPECT_EQ(E(-9), 0);
  EXPECT_EQ(channel_.carryBottom, 0);
  EXPECT_EQ(channel_.pending1, -218);

  Reset();
  E(0) = 500;
  Run(kLevelLarge, Even(10), 0);  // m = 40: w = -3540, c = -222, c >> 1 = -111
  EXPECT_EQ(E(-9), -111);
  EXPECT_EQ(E(10), -111);
  EXPECT_EQ(E(-7), -222);
  EXPECT_EQ(channel_.pending1, 0);
  // The 500 still in E[i] plus shares of w = -3540: five of c, five of
  // a = -443 and two of c >> 1 (w up to the shifts' rounding).
  EXPECT_EQ(Held(), 500 + 5 * -222 + 5 * -443 + 2 * -111);
}

TEST_F(QuantizeBlockTest, MidLightBlockSpreadsAndLevelTwoKeepsTheTotal) {
  SetThresholds(100);
  struct Case {
    int level;
    int32_t value;
    int32_t pool;
    uint8_t dot;
    bool extraShares;  // two further shares of w >> 4 at levels 0 and 1
  };
  const Case cases[] = {
      {kLevelLarge, 125, 0, kFlagBottomRight, true},    // m = 500
      {kLevelLarge, 125, 1, kFlagTopRight, true},       // m = 500
      {kLevelMedium, 175, 0, kFlagBottomRight, false},  // m = 700
      {kLevelAny, 125, 1, kFlagTopRight, false},        // m = 500, moved share
      {kLevelAny, 175, 0, kFlagTopLeft, false},         // m = 700 at TL, moved share
      {kLevelAny, 175, 1, kFlagTopRight, false},        // m = 700, no move
  };
  for (const Case& c : cases) {
    Reset();
    Run(c.level, Even(c.value), c.pool);
    EXPECT_EQ(channel_.flags, c.dot);
    const int32_t w = 4 * c.value - kFullDot;
    const int32_t sixteenth = w >> 4;
    const int32_t eighth = w >> 3;
    const int32_t quarter = w >> 2;
    EXPECT_EQ(E(-3), sixteenth);
    EXPECT_EQ(E(4), eighth);
    EXPECT_EQ(E(-1), eighth);
    EXPECT_EQ(channel_.carryTop, quarter);
    EXPECT_EQ(channel_.pending2, eighth);
    // These shares make up w exactly, apart from rounding: 2/16 + 3/8 + 2/4 = 1. The two extra
    // sixteenths at m = 500 on level 0 come on top of that.
    const int32_t base = 2 * sixteenth + 3 * eighth + 2 * quarter;
    EXPECT_EQ(Held(), c.extraShares ? base + 2 * sixteenth : base)
        << "level " << c.level << " m " << 4 * c.value;
    // A move takes one sixteenth out of pending0 and puts it into E[i + 6], so the total stays the
    // same. At level 2 it happens for m up to 576 or for a top-left dot: m = 500 moves with its
    // dot at the top right, m = 700 only with it at the top left.
    const bool moved = c.level == kLevelAny && (4 * c.value <= 576 || c.dot == kFlagTopLeft);
    EXPECT_EQ(E(6), moved || c.extraShares ? sixteenth : 0);
    EXPECT_EQ(channel_.pending0, sixteenth + quarter - (moved ? sixteenth : 0));
  }
}

// The block's sum is tested first, and a sum at or below the threshold skips the single dots. The
// shares are 2/16 + 5/8 + 1/4 = 1 of w; rounding keeps 999 of the 1000. An empty nibble still
// enters the history, turning 0x3 into 0x30.
TEST_F(QuantizeBlockTest, BlockTestedClassWithoutDots) {
  SetThresholds(3000);
  channel_.dotHistory = 0x3;
  Run(kLevelLarge, Even(250), 0);  // m = 1000, w = 1000 <= 3000
  EXPECT_EQ(channel_.flags, 0);
  EXPECT_EQ(E(-2), 62);
  EXPECT_EQ(E(3), 125);
  EXPECT_EQ(E(-1), 125);
  EXPECT_EQ(channel_.pending0, 125);
  EXPECT_EQ(channel_.pending1, 125);
  EXPECT_EQ(channel_.pending2, 62);
  EXPECT_EQ(channel_.carryTop, 250);
  EXPECT_EQ(channel_.carryBottom, 125);
  EXPECT_EQ(channel_.dotHistory, 0x30u);
}

TEST_F(QuantizeBlockTest, BlockTestedClassRaisesLevelTwoThresholdsAtRandom) {
  SetThresholds(500);
  // The sum of 1000 passes the block test, so the outcome rests on the top-left value alone. Pool
  // 1 lifts the level 2 threshold far enough that 600 no longer exceeds it, while pools 0 and 2 do
  // not.
  const BlockValues values{{600, 0, 200, 200}};  // m = 1000, top-left above 500
  struct Case {
    int level;
    int32_t pool;
    bool topLeftDot;
  };
  for (const Case& c : {Case{kLevelLarge, 1, true}, Case{kLevelAny, 0, true},
                        Case{kLevelAny, 2, true}, Case{kLevelAny, 1, false}}) {
    Reset();
    Run(c.level, values, c.pool);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.topLeftDot)
        << "level " << c.level << " pool " << c.pool;
  }
}

// Dots are decided in the order top-left, top-right, bottom-left, bottom-right, and each position
// hands error to the later ones. The top-left error stays inside the block as q1 + 2h, that is 1/4
// + 2 x 3/8. The other three errors leave in quarters, with the last quarter of the bottom-right
// one halved between carryTop and pending0.
TEST_F(QuantizeBlockTest, PerDotPassOfAMidBlock) {
  SetThresholds(800);
  Run(kLevelLarge, BlockValues{{1000, 200, 300, 0}}, 0);  // m = 1500
  // TL: x = 1000 > 800, dot, x = -3080: q1 = -770, h = -1155.
  // TR: x = 200 - 1155 = -955, q2 = -239. BL: x = 300 - 1155 - 239 = -1094,
  // q3 = -274. BR: x = -274 - 770 - 239 = -1283, q4 = -321.
  EXPECT_EQ(channel_.flags, kFlagTopLeft);
  EXPECT_EQ(channel_.carryTop, -239 + (-321 >> 1));
  EXPECT_EQ(channel_.carryBottom, -239 - 321);
  EXPECT_EQ(E(-2), 0);
  EXPECT_EQ(E(-1), -274);
  EXPECT_EQ(channel_.pending0, -274 + (-321 >> 1));
  EXPECT_EQ(channel_.pending1, -274 - 321);
  EXPECT_EQ(channel_.pending2, -321);
  EXPECT_EQ(channel_.dotHistory, 1u);
}

TEST_F(QuantizeBlockTest, ForcingFollowsTheLevelBefore) {
  SetThresholds(800);
  // Top-left ink is 0 in both blocks, so a top-left dot can come only from the flag handed to Run
  // as the fourth argument.
  const BlockValues mid{{0, 500, 500, 500}};    // m = 1500
  const BlockValues heavy{{0, 4000, 4000, 0}};  // m = 8000
  struct Case {
    int level;
    BlockValues values;
    bool forced;
  };
  const Case cases[] = {
      {kLevelLarge, mid, false},   {kLevelMedium, mid, true},   {kLevelAny, mid, false},
      {kLevelLarge, heavy, false}, {kLevelMedium, heavy, true}, {kLevelAny, heavy, true},
  };
  for (const Case& c : cases) {
    Reset();
    Run(c.level, c.values, 0, kFlagTopLeft);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.forced)
        << "level " << c.level << " m " << BlockSum(c.values);
  }
}

TEST_F(QuantizeBlockTest, ForcedDotIsCountedWithoutATest) {
  SetThresholds(800);
  Run(kLevelMedium, BlockValues{{0, 500, 500, 500}}, 0, kFlagTopLeft);
  // TL: x = 0, forced, -4080: q1 = -1020, h = -1530. TR: x = -1030,
  // q2 = -258. BL: x = -1288, q3 = -322. BR: x = 500 - 322 - 1020 - 258 =
  // -1100, q4 = -275.
  EXPECT_EQ(channel_.flags, kFlagTopLeft);
  EXPECT_EQ(channel_.carryTop, -258 + (-275 >> 1));
  EXPECT_EQ(channel_.carryBottom, -258 - 275);
  EXPECT_EQ(E(-1), -322);
}

TEST_F(QuantizeBlockTest, HistoryPenaltyLooksBackByPositionMask) {
  SetThresholds(800);
  struct Case {
    int level;
    BlockValues values;
    uint32_t history;
    uint8_t position;
    bool dot;
  };
  // The history keeps one nibble per block, the latest lowest, so 0x100 is a top-left dot three
  // blocks back and 0x1000 one four back. The tested value is 900 against 800 and fires unless
  // penalised. In the top-right cases the top-left dot first passes on -30, and 870 is still above
  // 800.
  const Case cases[] = {
      // m = 1500, masks 0x111 ...: a top-left dot three blocks back counts.
      {kLevelLarge, {{900, 0, 0, 600}}, 0x100, kFlagTopLeft, false},
      {kLevelLarge, {{900, 0, 0, 600}}, 0x1000, kFlagTopLeft, true},
      // m = 12000: the top-right mask 0x22 looks two blocks back only.
      {kLevelLarge, {{4000, 900, 4000, 3100}}, 0x20, kFlagTopRight, false},
      {kLevelLarge, {{4000, 900, 4000, 3100}}, 0x200, kFlagTopRight, true},
      // Level 2, 6528 < m <= 10240: top-left mask 0x11 instead of 0x111.
      {kLevelAny, {{900, 4000, 4000, 0}}, 0x100, kFlagTopLeft, true},
      {kLevelMedium, {{900, 4000, 4000, 0}}, 0x100, kFlagTopLeft, false},
  };
  for (const Case& c : cases) {
    Reset();
    channel_.dotHistory = c.history;
    Run(c.level, c.values, 0);
    EXPECT_EQ((channel_.flags & c.position) != 0, c.dot)
        << "level " << c.level << " history " << c.history;
    EXPECT_EQ(channel_.dotHistory, (c.history << 4) | channel_.flags);
  }
}

// The split shifts k = x >> 5 between the shares of the bottom-left error: qa = q3 + k goes to the
// bottom-right dot and pending0, qb = q3 - k to E[i - 1] and pending1. Two of each add up to 4 x
// q3, so the split changes the direction of the error, not its amount.
TEST_F(QuantizeBlockTest, LevelTwoSplitsTheBottomLeftErrorOfHeavyBlocks) {
  SetThresholds(2000);
  const BlockValues values{{4000, 4000, 4000, 0}};  // m = 12000
  // TL: x = 4000, dot, -80: q1 = -20, h = -30. TR: x = 3970, dot, -110,
  // q2 = -28. BL: x = 3942, dot, -138: q3 = -35, k = -5.
  Run(kLevelAny, values, 0);
  EXPECT_EQ(channel_.flags, kFlagTopLeft | kFlagTopRight | kFlagBottomLeft);
  // qa = -40, qb = -30; BR: x = -40 - 20 - 28 = -88, q4 = -22.
  EXPECT_EQ(E(-1), -30);
  EXPECT_EQ(channel_.pending0, -40 - 11);
  EXPECT_EQ(channel_.pending1, -30 - 22);
  EXPECT_EQ(channel_.pending2, -22);
  EXPECT_EQ(channel_.carryBottom, -28 - 22);

  Reset();
  Run(kLevelMedium, values, 0);
  // No split: BR: x = -35 - 20 - 28 = -83, q4 = -21.
  EXPECT_EQ(E(-1), -35);
  EXPECT_EQ(channel_.pending0, -35 - 11);
  EXPECT_EQ(channel_.pending1, -35 - 21);
  EXPECT_EQ(channel_.pending2, -21);
}

TEST_F(QuantizeBlockTest, SumsBeyondAFullBlockUseTheLastThreshold) {
  thresholds_[255] = 3000;
  // The table has one entry per 64 units of sum, and 16320 / 64 = 255 is the last. Larger sums are
  // held at that entry; 20000 / 64 would give 312. The sum is unsigned, so -16 arrives as
  // 0xFFFFFFF0 and is held there too.
  EXPECT_EQ(BlockThreshold(thresholds_, 16320), 3000);
  EXPECT_EQ(BlockThreshold(thresholds_, 20000), 3000);
  EXPECT_EQ(BlockThreshold(thresholds_, 0xFFFFFFF0u), 3000);
  Run(kLevelLarge, Even(5000), 0);  // m = 20000
  EXPECT_EQ(channel_.flags, kAllFlags);
  ResetChannel();
  Run(kLevelLarge, Even(-100), 0);  // a negative sum compares as a large one
  EXPECT_EQ(channel_.flags, 0);
}

}  // namespace
}  // namespace pzn::blocked
