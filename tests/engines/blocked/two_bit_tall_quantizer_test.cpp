/*
 * Checks the tall variant of the two-bit block quantizer, whose spreading patterns differ by level
 * as well as by block sum. The tests set thresholds and incoming error, run a block and compare
 * flags, E and the channel's carry and pending values with worked numbers. They go from blank
 * blocks through light blocks with a single dot to the per-dot passes, called forms A, B and C
 * here, and the plain pass used for heavier sums. A final randomized test leaves the patterns
 * aside and checks that error is conserved.
 */
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "engines/blocked/quantizer_fixture.h"
#include "engines/blocked/setup/tables.h"
#include "engines/blocked/two_bit/tall_quantizer.h"

namespace pzn::blocked {
namespace {

using testing::Even;

class QuantizeTallTest : public testing::QuantizerTest<QuantizeBlockTall> {
 protected:
  // The top presence bit is 8, one step lower than for the square quantizer, so error crosses one
  // blank block fewer.
  QuantizeTallTest() : QuantizerTest(kTallInkPresenceTop, 192) {}
};

TEST_F(QuantizeTallTest, BlankBlocksPassErrorOnThroughFourBlocksThenDrop) {
  // Q after the inked block: (8 >> 1) | 8.
  ExpectBlankRun(kLevelLarge, 800, 4, 100, 12);
}

TEST_F(QuantizeTallTest, TailsOfTheLevels) {
  struct Case {
    int level;
    int32_t cellBefore, pending0, pending2;
  };
  // Incoming 800 (w >> 3 = 100, w >> 2 = 200, w >> 1 = 400) with pending
  // values 5, 7 and 11: levels 0 and 1 keep 3/8 for each of the next two
  // cells, level 2 sends half into the next cell.
  for (const Case& c : {Case{kLevelLarge, 107, 311, 300}, Case{kLevelMedium, 107, 311, 300},
                        Case{kLevelAny, 207, 411, 100}}) {
    Reset();
    // 1 is the smallest value that still lets a blank block pass its error on; with 0 the 800
    // would be dropped.
    channel_.inkPresence = 1;
    channel_.pending0 = 5;
    channel_.pending1 = 7;
    channel_.pending2 = 11;
    E(0) = 800;
    Run(c.level, Even(0), 0);
    EXPECT_EQ(channel_.flags, 0);
    EXPECT_EQ(channel_.carryTop, 100) << "level " << c.level;
    EXPECT_EQ(channel_.carryBottom, 0);
    EXPECT_EQ(E(-2), 5);
    EXPECT_EQ(E(-1), c.cellBefore) << "level " << c.level;
    // Both tails give away all 800. Levels 0 and 1 use 100 + 100 + 300 + 300, level 2 uses 100 +
    // 200 + 400 + 100, in the order carryTop, E[i - 1], pending0, pending2. pending1 and pending2
    // from the block before are added on the way, as in 7 + 100 = 107 and 11 + 300 = 311.
    EXPECT_EQ(channel_.pending0, c.pending0) << "level " << c.level;
    EXPECT_EQ(channel_.pending1, 0);
    EXPECT_EQ(channel_.pending2, c.pending2) << "level " << c.level;
  }
}

TEST_F(QuantizeTallTest, FullBlockSetsEveryDotAndUpdatesInkPresence) {
  channel_.inkPresence = 0;
  channel_.dotHistory = 0x9;
  E(0) = 800;
  Run(kLevelAny, Even(kFullDot), 0);
  EXPECT_EQ(channel_.flags, kAllFlags);
  // Starting from 0, the halved old value adds nothing and only the top bit remains.
  EXPECT_EQ(channel_.inkPresence, kTallInkPresenceTop);
  EXPECT_EQ(channel_.dotHistory, 0x9u);
  // The level-2 tail of the incoming 800 alone.
  EXPECT_EQ(channel_.carryTop, 100);
  EXPECT_EQ(E(-1), 200);
  EXPECT_EQ(channel_.pending0, 400);
  EXPECT_EQ(channel_.pending2, 100);
}

// Five eighths of w go to the same places in every case: E[i - 1], pending1, pending2 and both
// carries. The table lists where the other three eighths go. For example, level 0 at m = 200 uses
// two sixteenths and a quarter, while level 1 at m = 100 uses four sixteenths and an eighth.
TEST_F(QuantizeTallTest, SingleDotOfTheLightestBlocks) {
  SetThresholds(50);
  struct Case {
    int level;
    int32_t value;  // m = 4 x value
    int32_t pool;
    uint8_t dot;
    int32_t at[4];  // E[i - 5], E[i - 3], E[i + 4], E[i + 6]
    int32_t pending0;
  };
  // m = 200: w = -3880, w >> 3 = -485, w >> 4 = -243, w >> 2 = -970.
  // m = 100: w = -3980, w >> 3 = -498, w >> 4 = -249.
  const Case cases[] = {
      {kLevelLarge, 50, 1, kFlagBottomRight, {0, -243, -243, 0}, -970},
      {kLevelLarge, 25, 0, kFlagBottomRight, {0, -498, -498, 0}, -498},
      {kLevelMedium, 50, 1, kFlagBottomRight, {0, -485, -485, 0}, -485},
      {kLevelMedium, 25, 0, kFlagBottomRight, {-249, -249, -249, -249}, -498},
      {kLevelAny, 25, 2, kFlagBottomLeft, {-249, -249, -249, -249}, -498},
      {kLevelAny, 50, 1, kFlagTopRight, {0, -485, -485, 0}, -485},
  };
  for (const Case& c : cases) {
    Reset();
    Run(c.level, Even(c.value), c.pool);
    const int32_t eighth = (4 * c.value - kFullDot) >> 3;
    EXPECT_EQ(channel_.flags, c.dot) << "level " << c.level << " m " << 4 * c.value;
    EXPECT_EQ(E(-5), c.at[0]) << "level " << c.level << " m " << 4 * c.value;
    EXPECT_EQ(E(-3), c.at[1]) << "level " << c.level << " m " << 4 * c.value;
    EXPECT_EQ(E(4), c.at[2]) << "level " << c.level << " m " << 4 * c.value;
    EXPECT_EQ(E(6), c.at[3]) << "level " << c.level << " m " << 4 * c.value;
    EXPECT_EQ(E(-1), eighth);
    EXPECT_EQ(channel_.pending0, c.pending0) << "level " << c.level << " m " << 4 * c.value;
    EXPECT_EQ(channel_.pending1, eighth);
    EXPECT_EQ(channel_.pending2, eighth);
    EXPECT_EQ(channel_.carryTop, eighth);
    EXPECT_EQ(channel_.carryBottom, eighth);
    EXPECT_EQ(channel_.dotHistory, 0u);
  }
}

// The jitter takes the low four bits of the pool and the corner choice the low two, so one number
// drives both. Pool 1 gives 594, which 600 exceeds; pool 3 gives 602, which it does not. Pool 0x10
// has no jitter at all, and 0x12 gives 598 and picks the bottom left.
TEST_F(QuantizeTallTest, LightBlockTestIsJitteredByThePool) {
  // m = 600 against T = 590: J = 590 + (e & 15) x 4.
  SetThresholds(590);
  struct Case {
    int level;
    int32_t pool;
    uint8_t dot;
  };
  const Case cases[] = {
      {kLevelLarge, 0, kFlagBottomRight},
      {kLevelLarge, 1, kFlagTopRight},
      {kLevelLarge, 3, 0},
      {kLevelMedium, 1, kFlagTopRight},
      {kLevelAny, 0x10, kFlagTopLeft},
      {kLevelAny, 0x12, kFlagBottomLeft},
  };
  for (const Case& c : cases) {
    Reset();
    Run(c.level, Even(150), c.pool);
    EXPECT_EQ(channel_.flags, c.dot) << "level " << c.level << " pool " << c.pool;
    if (c.dot == 0) {
      EXPECT_EQ(channel_.carryTop, 600 >> 3);  // the level's tail of w = 600
      continue;
    }
    // w = -3480: quarters of -870 right and into the cell before the
    // block, 3/8 into pending0, an eighth after it.
    EXPECT_EQ(channel_.carryTop, -870);
    EXPECT_EQ(channel_.carryBottom, 0);
    EXPECT_EQ(E(-1), -870);
    // This is 3/8 of w, built from w >> 2 and w >> 3. With the two quarters and the last eighth
    // the shares come to 1.
    EXPECT_EQ(channel_.pending0, -870 - 435);
    EXPECT_EQ(channel_.pending1, 0);
    EXPECT_EQ(channel_.pending2, -435);
  }
}

// The levels differ in one eighth: level 0 sends it to carryBottom, levels 1 and 2 add it to E[i -
// 1]. Either way the shares add up to 1000.
TEST_F(QuantizeTallTest, BlockTestedClassWithoutDotsByLevel) {
  SetThresholds(3000);
  struct Case {
    int level;
    int32_t cellBefore, carryBottom;
    uint32_t history;
  };
  // m = 1000 = w: w >> 2 = 250, w >> 3 = 125.
  for (const Case& c : {Case{kLevelLarge, 125, 125, 0x30}, Case{kLevelMedium, 250, 0, 0x3},
                        Case{kLevelAny, 250, 0, 0x30}}) {
    Reset();
    channel_.dotHistory = 0x3;
    Run(c.level, Even(250), 0);
    EXPECT_EQ(channel_.flags, 0);
    EXPECT_EQ(E(-1), c.cellBefore) << "level " << c.level;
    EXPECT_EQ(channel_.pending0, 250);
    EXPECT_EQ(channel_.pending1, 125);
    EXPECT_EQ(channel_.pending2, 125);
    EXPECT_EQ(channel_.carryTop, 250);
    EXPECT_EQ(channel_.carryBottom, c.carryBottom) << "level " << c.level;
    // Level 1 leaves the history untouched for a block without dots, while levels 0 and 2 shift in
    // an empty nibble.
    EXPECT_EQ(channel_.dotHistory, c.history) << "level " << c.level;
  }
}

TEST_F(QuantizeTallTest, BlockTestedClassRaisesLevelTwoThresholdsAtRandom) {
  SetThresholds(500);
  const BlockValues values{{600, 0, 200, 200}};  // m = 1000, top-left above 500
  struct Case {
    int level;
    int32_t pool;
    bool topLeftDot;
  };
  // The block sum of 1000 passes the test at 500, so only the top-left value of 600 matters. The
  // same pool number 1 blocks the dot at level 2 and has no such effect at levels 0 and 1.
  for (const Case& c : {Case{kLevelLarge, 1, true}, Case{kLevelMedium, 1, true},
                        Case{kLevelAny, 2, true}, Case{kLevelAny, 1, false}}) {
    Reset();
    Run(c.level, values, c.pool);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.topLeftDot)
        << "level " << c.level << " pool " << c.pool;
  }
}

// In form A the top-left error goes 3/8 to the top right, 3/8 to the bottom left and 1/4 to the
// bottom right. The top-right error gives an eighth (j) to each carry and 3/8 (k) to each of the
// two bottom positions.
TEST_F(QuantizeTallTest, FormASplitsTheTopErrorThreeWays) {
  SetThresholds(800);
  Run(kLevelLarge, BlockValues{{1000, 200, 300, 0}}, 0);  // m = 1500
  // TL: 1000, dot, -3080; p = -770 - 385 = -1155. TR: x2 = -955, j = -120,
  // k = -120 - 239 = -359. BL: x3 = 300 - 359 - 1155 = -1214, q3 = -304.
  // BR: x4 = -359 - 304 - 770 = -1433; x4 >> 3 = -180, x4 >> 2 = -359.
  EXPECT_EQ(channel_.flags, kFlagTopLeft);
  EXPECT_EQ(channel_.carryTop, -120);
  // This is j + (x4 >> 3) = -120 - 180.
  EXPECT_EQ(channel_.carryBottom, -300);
  EXPECT_EQ(E(-2), 0);
  EXPECT_EQ(E(-1), -304);
  // pending0 and pending1 each take q3 plus 3/8 of x4: -304 - 359 - 180 = -843.
  EXPECT_EQ(channel_.pending0, -843);
  EXPECT_EQ(channel_.pending1, -843);
  EXPECT_EQ(channel_.pending2, -180);
  EXPECT_EQ(channel_.dotHistory, 1u);
}

// Form B sends half of the top-left error straight down and a quarter to each of the right-hand
// positions: -4080 gives -2040 and twice -1020. The full 4080 is charged although the value was 0,
// since a forced dot is real ink that later positions must make up for.
TEST_F(QuantizeTallTest, FormBCountsAForcedDotWithoutATest) {
  SetThresholds(800);
  Run(kLevelMedium, BlockValues{{0, 500, 500, 500}}, 0, kFlagTopLeft);  // m = 1500
  // TL forced: -4080. TR: x2 = 500 - 1020 = -520. BL: x3 = 500 - 2040 - 65
  // = -1605. BR: x4 = 500 - 260 - 402 - 1020 = -1182.
  EXPECT_EQ(channel_.flags, kFlagTopLeft);
  EXPECT_EQ(channel_.carryTop, -148 - 130);
  EXPECT_EQ(channel_.carryBottom, -148 - 65);
  EXPECT_EQ(E(-1), -402);
  // The bottom-left error of -1605 puts 3/8 here as -201 - 402, and x4 adds its eighth, -148. Half
  // of x4, -591, goes to pending1.
  EXPECT_EQ(channel_.pending0, -201 - 402 - 148);
  EXPECT_EQ(channel_.pending1, -591 - 201);
  EXPECT_EQ(channel_.pending2, -148);
}

TEST_F(QuantizeTallTest, ForcingByClassAndLevel) {
  SetThresholds(800);
  struct Case {
    int level;
    int32_t value;  // at TR, BL and BR; TL is 0
    bool forced;
  };
  const Case cases[] = {
      {kLevelLarge, 500, false},  {kLevelMedium, 500, true},  {kLevelAny, 500, false},  // 1500
      {kLevelLarge, 1000, false}, {kLevelMedium, 1000, true}, {kLevelAny, 1000, true},  // 3000
      {kLevelLarge, 2700, false}, {kLevelMedium, 2700, true}, {kLevelAny, 2700, true},  // 8100
  };
  for (const Case& c : cases) {
    Reset();
    // With no ink at the top left, the dot can come only from the forcing flag. Level 2 ignores
    // that flag at m = 1500 and follows it at 3000 and 8100; level 1 follows it in all three sums
    // and level 0 in none.
    Run(c.level, BlockValues{{0, c.value, c.value, c.value}}, 0, kFlagTopLeft);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.forced)
        << "level " << c.level << " m " << 3 * c.value;
  }
}

// The bottom-right error takes one of three routes. With a dot, the pool decides whether one
// eighth goes to pending1 or to carryBottom; without one, half goes to pending1 and carryTop gets
// none of it. Each route adds up to the whole of x4.
TEST_F(QuantizeTallTest, FormCSendsTheBottomRightErrorByDotAndPool) {
  struct Case {
    int16_t threshold;
    int32_t pool;
    bool bottomRightDot;
    int32_t carryTop, carryBottom, pending0, pending1, pending2;
  };
  // m = 3000 at level 2, E[i + 1] = 400: x1 = 0, x2 = 400 and x3 = 50 get
  // no dot; x4 = 3000 + 200 + 12 = 3212.
  const Case cases[] = {
      // Dot: x4 = -868; x4 >> 3 = -109, x4 >> 2 = -217. With e & 3 = 0:
      // R2 = (x4 >> 3) + (x2 >> 3), S1 = (x3 >> 3) + (x4 >> 2) + (x4 >> 3).
      {800, 0, true, -109 + 100, -109 + 50, 6 - 217 + 12, 6 - 217 - 109, -109},
      {800, 1, true, -109 + 100, -217 + 50, 6 - 217 + 12, 6 - 217, -109},
      // No dot: x4 >> 3 = 401, x4 >> 2 = 803, x4 >> 1 = 1606.
      {4000, 0, false, 100, 401 + 50, 6 + 803 + 12, 6 + 1606, 401},
  };
  for (const Case& c : cases) {
    Reset();
    SetThresholds(c.threshold);
    // This error enters at the top right only. As x2 = 400 it leaves 100 in carryTop and 50 in
    // carryBottom, and passes 50 to the bottom left and 200 to the bottom right.
    E(1) = 400;
    Run(kLevelAny, BlockValues{{0, 0, 0, 3000}}, c.pool);
    EXPECT_EQ(channel_.flags, c.bottomRightDot ? kFlagBottomRight : 0);
    EXPECT_EQ(E(-1), 12);
    EXPECT_EQ(channel_.carryTop, c.carryTop) << "pool " << c.pool;
    EXPECT_EQ(channel_.carryBottom, c.carryBottom) << "pool " << c.pool;
    EXPECT_EQ(channel_.pending0, c.pending0) << "pool " << c.pool;
    EXPECT_EQ(channel_.pending1, c.pending1) << "pool " << c.pool;
    EXPECT_EQ(channel_.pending2, c.pending2) << "pool " << c.pool;
  }
}

TEST_F(QuantizeTallTest, FormCLooksTwoBlocksBack) {
  SetThresholds(800);
  // A top-right dot three blocks back: the full mask 0x222 sees it, the
  // byte mask 0x22 of the crossed pass does not. TR = 900 fires unless penalised.
  struct Case {
    int level;
    int32_t m;
    bool topRightDot;
  };
  for (const Case& c : {Case{kLevelLarge, 3000, false}, Case{kLevelMedium, 3000, true},
                        Case{kLevelAny, 3000, true}, Case{kLevelMedium, 8000, false}}) {
    Reset();
    channel_.dotHistory = 0x200;
    // With 0 at the top left no error reaches the top right, so 900 meets the threshold of 800
    // unchanged and only the history can stop the dot. The rest of m sits at the bottom right,
    // which is decided later.
    Run(c.level, BlockValues{{0, 900, 0, c.m - 900}}, 0);
    EXPECT_EQ((channel_.flags & kFlagTopRight) != 0, c.topRightDot)
        << "level " << c.level << " m " << c.m;
  }
}

// At m = 8000 level 2 leaves form C for the pass that also serves square blocks, including the
// split of the bottom-left error by k = x >> 5. The two qa and two qb shares still add up to 4 x
// q3.
TEST_F(QuantizeTallTest, MidHeavyLevelTwoTakesThePlainPerDotPassWithItsSplit) {
  SetThresholds(2000);
  Run(kLevelAny, BlockValues{{4000, 4000, 0, 0}}, 0);  // m = 8000
  // TL: -80, q1 = -20, h = -30. TR: 3970, dot, -110, q2 = -28. BL: x = -58,
  // q3 = -15, k = -2: qa = -17, qb = -13. BR: x = -65, q4 = -17.
  EXPECT_EQ(channel_.flags, kFlagTopLeft | kFlagTopRight);
  EXPECT_EQ(channel_.carryTop, -28 - 9);
  EXPECT_EQ(channel_.carryBottom, -28 - 17);
  EXPECT_EQ(E(-1), -13);
  EXPECT_EQ(channel_.pending0, -17 - 9);
  EXPECT_EQ(channel_.pending1, -13 - 17);
  EXPECT_EQ(channel_.pending2, -17);
}

TEST_F(QuantizeTallTest, EveryClassPassesOnTheErrorItReceived) {
  // Whatever the class, level and pool, the error handed on equals the
  // error received plus the ink minus the dots set, up to the shifts'
  // rounding toward minus infinity.
  std::mt19937 random(7);
  // Eight scales and three levels share no common factor, so within 24 trials every scale meets
  // every level.
  const int32_t scales[] = {40, 100, 200, 300, 500, 1000, 2000, 4080};
  for (int trial = 0; trial < 4000; ++trial) {
    Reset();
    SetThresholds(static_cast<int16_t>(200 + random() % 2000));
    const int32_t scale = scales[trial % 8];
    BlockValues values{};
    for (int32_t& v : values.at) v = static_cast<int32_t>(random() % (scale + 1));
    // Random ink seldom fills a block completely, so solid blocks are put in by hand.
    if (trial % 97 == 0) values = Even(kFullDot);
    // The cast comes before the subtraction because the generator's result is unsigned; this gives
    // a signed range of -1000 to 1000.
    E(0) = static_cast<int32_t>(random() % 2001) - 1000;
    E(1) = static_cast<int32_t>(random() % 2001) - 1000;
    channel_.carryTop = static_cast<int32_t>(random() % 601) - 300;
    channel_.carryBottom = static_cast<int32_t>(random() % 601) - 300;
    channel_.pending0 = static_cast<int32_t>(random() % 601) - 300;
    channel_.pending1 = static_cast<int32_t>(random() % 601) - 300;
    channel_.pending2 = static_cast<int32_t>(random() % 601) - 300;
    channel_.dotHistory = static_cast<uint32_t>(random());
    const int level = trial % 3;
    const int32_t before = Held() + static_cast<int32_t>(BlockSum(values));
    const int32_t incoming = E(0) + E(1);
    Run(level, values, static_cast<int32_t>(random() % 32768), static_cast<uint8_t>(random() % 16));
    // E[i] and E[i + 1] still hold the incoming error after the run although the block has used
    // it, so it is taken out to avoid counting it twice. Each dot set stands for 4080 units of ink
    // already delivered.
    const int32_t after = Held() - incoming + kFullDot * std::popcount(channel_.flags);
    EXPECT_LE(after, before) << "trial " << trial;
    // A right shift rounds down, so rounding can only lower the total, by less than one unit per
    // share. The limit of 24 leaves room for all the shifts of one block.
    EXPECT_GE(after, before - 24) << "trial " << trial;
  }
}

}  // namespace
}  // namespace pzn::blocked
