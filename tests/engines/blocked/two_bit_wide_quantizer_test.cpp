/*
 * Checks the wide two-bit quantizer one 2 x 2 block at a time, comparing the dots it sets and
 * every place it leaves error with numbers worked out by hand. A test seeds the error row and the
 * channel, calls Run, then reads the flags, cells, pending values and carries. The expected shares
 * follow the block sum m: blank and full blocks pass on a plain tail, light blocks get one dot
 * with a wide spread, and heavier ones decide dot by dot. Thresholds, dot history and pool values
 * steer those decisions. The last test uses random input to check that ink and error balance.
 */
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <random>
#include <string>

#include "engines/blocked/quantizer_fixture.h"
#include "engines/blocked/setup/tables.h"
#include "engines/blocked/two_bit/wide_quantizer.h"

namespace pzn::blocked {
namespace {

using testing::Even;

class QuantizeWideTest : public testing::QuantizerTest<QuantizeBlockWide> {
 protected:
  QuantizeWideTest() : QuantizerTest(kWideInkPresenceTop, 192) {}
};

// The 300 is three eighths of the 800 waiting, the same share the tail test finds in carryTop. The
// run length of seven also appears as the Wide entry in the kernel test's table, so the two must
// change together.
TEST_F(QuantizeWideTest, BlankBlocksPassErrorOnThroughSevenBlocksThenDrop) {
  ExpectBlankRun(kLevelAny, 800, 7, 300, 96);
}

TEST_F(QuantizeWideTest, TailCarriesThreeEighthsRight) {
  for (int level : {kLevelLarge, kLevelMedium, kLevelAny}) {
    Reset();
    // Three different small numbers show where each older pending value ends up: 5 lands in E(-2),
    // 7 in E(-1) under the new share, and 11 moves into pending0.
    channel_.pending0 = 5;
    channel_.pending1 = 7;
    channel_.pending2 = 11;
    E(0) = 800;
    Run(level, Even(0), 0);
    EXPECT_EQ(channel_.carryTop, 300);
    EXPECT_EQ(channel_.carryBottom, 0);
    EXPECT_EQ(E(-2), 5);
    // The 800 splits without loss: 300 to carryTop, 300 here on top of the old 7, 100 to pending0
    // on top of the old 11, and 100 to pending2.
    EXPECT_EQ(E(-1), 307);
    EXPECT_EQ(channel_.pending0, 111);
    EXPECT_EQ(channel_.pending1, 0);
    EXPECT_EQ(channel_.pending2, 100);
    // One blank block halves the presence, so a channel fresh from Reset is expected to start at
    // the top value.
    EXPECT_EQ(channel_.inkPresence, kWideInkPresenceTop >> 1);
  }
}

TEST_F(QuantizeWideTest, FullBlockSetsEveryDotAndUpdatesInkPresence) {
  // Starting from zero proves that the full block raises the presence to the top, rather than
  // leaving it there.
  channel_.inkPresence = 0;
  // The error waits in E(1) here and in E(0) in the tail test, yet carryTop and pending0 get the
  // same 300 and 100: both cells count as received error.
  E(1) = 800;
  Run(kLevelMedium, Even(kFullDot), 0);
  EXPECT_EQ(channel_.flags, kAllFlags);
  EXPECT_EQ(channel_.inkPresence, kWideInkPresenceTop);
  EXPECT_EQ(channel_.carryTop, 300);
  EXPECT_EQ(channel_.pending0, 100);
  // The history stays empty although all four dots are set, so a full block does not penalise the
  // blocks after it.
  EXPECT_EQ(channel_.dotHistory, 0u);
}

// The shares add up to the whole error. At m = 200 there are eight of a sixteenth and four of an
// eighth, 8 x -243 + 4 x -485 = -3884, which is -3880 with each shift rounded down. At m = 600
// four sixteenths and six eighths do the same over a shorter reach. The dot's place depends on m
// as well as the pool: at the large level, pool 1 gives the bottom right at m = 200 and the top
// right at m = 600.
TEST_F(QuantizeWideTest, LightDotOfTheLargeAndMediumLevels) {
  SetThresholds(50);
  struct Case {
    int level;
    int32_t value;  // m = 4 x value
    int32_t pool;
    uint8_t dot;
    std::map<int32_t, int32_t> cells;
    int32_t pending0, pending1, pending2, carryTop, carryBottom;
  };
  // m = 200: w = -3880, h = w >> 4 = -243, a = w >> 3 = -485; the error
  // reaches E[i - 7] and E[i + 8]. m = 600: w = -3480, h = -218, a = -435.
  const Case cases[] = {
      {kLevelLarge,
       50,
       1,
       kFlagBottomRight,
       {{-7, -243}, {-5, -485}, {-3, -243}, {-1, -485}, {4, -485}, {6, -243}, {8, -243}},
       -243,
       -243,
       -243,
       -485,
       -243},
      {kLevelMedium,
       50,
       0,
       kFlagBottomRight,
       {{-7, -243}, {-5, -485}, {-3, -243}, {-1, -485}, {4, -485}, {6, -243}, {8, -243}},
       -243,
       -243,
       -243,
       -485,
       -243},
      {kLevelLarge,
       150,
       1,
       kFlagTopRight,
       {{-5, -218}, {-3, -435}, {-1, -218 - 435}, {4, -435}, {6, -218}},
       -435,
       0,
       -218 - 435,
       -435,
       0},
      {kLevelMedium,
       150,
       2,
       kFlagBottomRight,
       {{-5, -218}, {-3, -435}, {-1, -218 - 435}, {4, -435}, {6, -218}},
       -435,
       0,
       -218 - 435,
       -435,
       0},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh channel and error row, or the error spread by the case before would
    // be added to its own.
    Reset();
    Run(c.level, Even(c.value), c.pool);
    const std::string what =
        "level " + std::to_string(c.level) + " m " + std::to_string(4 * c.value);
    EXPECT_EQ(channel_.flags, c.dot) << what;
    EXPECT_EQ(CellsApartFrom(c.cells), "") << what;
    EXPECT_EQ(channel_.pending0, c.pending0) << what;
    EXPECT_EQ(channel_.pending1, c.pending1) << what;
    EXPECT_EQ(channel_.pending2, c.pending2) << what;
    EXPECT_EQ(channel_.carryTop, c.carryTop) << what;
    EXPECT_EQ(channel_.carryBottom, c.carryBottom) << what;
  }
}

// At this level pool values 0 to 3 pick top left, top right, bottom left and bottom right in these
// cases. From m = 400 down to m = 40 the reach grows from i - 5 .. i + 6 to i - 11 .. i + 16.
TEST_F(QuantizeWideTest, LightDotOfTheAnyDotLevelSpreadsFurtherTheLighterTheBlock) {
  SetThresholds(10);
  struct Case {
    int32_t value;  // m = 4 x value
    int32_t pool;
    uint8_t dot;
    std::map<int32_t, int32_t> cells;
    int32_t pending0, pending1, pending2, carryTop, carryBottom;
  };
  // q4 = w >> 4 and q8 = w >> 3 of w = m - 4080.
  const int32_t q4At400 = -230;
  // The shifts round toward minus infinity: at m = 200, -3880 / 16 is -242.5 and becomes -243. An
  // expectation written with division would be off by one.
  const int32_t q8At400 = -460;
  const int32_t q4At200 = -243;
  const int32_t q8At200 = -485;
  const int32_t q4At100 = -249;
  const int32_t q4At40 = -253;
  // Both maps hold equal sixteenths. At m = 100 eleven cells, three pending values and two carries
  // make sixteen shares. At m = 40 thirteen cells, two pending values and one carry make sixteen
  // again, so pending1 and carryBottom stay 0.
  std::map<int32_t, int32_t> at100;
  std::map<int32_t, int32_t> at40;
  for (int32_t offset : {-11, -9, -7, -5, -3, 4, 6, 8, 10, 12}) {
    at100[offset] = q4At100;
    at40[offset] = q4At40;
  }
  at100[-1] = q4At100;
  at40[-1] = q4At40;
  at40[14] = q4At40;
  // The offset 16 is the furthest right this quantizer writes in these tests, and the kernel
  // spread test holds the Wide kernel to the same limits, 11 before and 16 after.
  at40[16] = q4At40;
  const Case cases[] = {
      {100,
       0,
       kFlagTopLeft,
       {{-5, q4At400}, {-3, q8At400}, {-1, q8At400}, {4, q4At400}, {6, q4At400}},
       q8At400,
       0,
       q4At400 + 2 * q8At400,
       q8At400,
       0},
      {50,
       1,
       kFlagTopRight,
       {{-7, q4At200},
        {-5, q8At200},
        {-3, q4At200},
        {-1, q8At200},
        {4, q8At200},
        {6, q4At200},
        {8, q4At200}},
       q4At200,
       q4At200,
       q4At200,
       q8At200,
       q4At200},
      {25, 2, kFlagBottomLeft, at100, q4At100, q4At100, q4At100, q4At100, q4At100},
      {10, 3, kFlagBottomRight, at40, q4At40, 0, q4At40, q4At40, 0},
  };
  for (const Case& c : cases) {
    Reset();
    Run(kLevelAny, Even(c.value), c.pool);
    const std::string what = "m " + std::to_string(4 * c.value);
    EXPECT_EQ(channel_.flags, c.dot) << what;
    EXPECT_EQ(CellsApartFrom(c.cells), "") << what;
    EXPECT_EQ(channel_.pending0, c.pending0) << what;
    EXPECT_EQ(channel_.pending1, c.pending1) << what;
    EXPECT_EQ(channel_.pending2, c.pending2) << what;
    EXPECT_EQ(channel_.carryTop, c.carryTop) << what;
    EXPECT_EQ(channel_.carryBottom, c.carryBottom) << what;
  }
}

TEST_F(QuantizeWideTest, FormDStartsFromTheJitteredThresholdAndWatchesTheTopRow) {
  // Level 2, m = 600 with T = 500 and e & 15 = 15: J = 560.
  SetThresholds(500);
  // Each history digit holds the dots of one block, the latest in the lowest digit: bit 1 is top
  // left, 2 top right, 4 bottom left.
  struct Case {
    int32_t topLeft;
    uint32_t history;
    bool topLeftDot;
  };
  const Case cases[] = {
      {540, 0, false},      // above T, not above J
      {580, 0, true},       // above J
      {580, 0x200, false},  // top-right dot three blocks back: mask 0x333 penalises
      {580, 0x020, false},  // top-right dot two blocks back
      {580, 0x400, true},   // a bottom-left dot does not count at the top left
  };
  for (const Case& c : cases) {
    Reset();
    channel_.dotHistory = c.history;
    // The last value gives back what topLeft adds, so the block sum is the same in each case and
    // only the top-left decision changes.
    Run(kLevelAny, BlockValues{{c.topLeft, 10, 5, 605 - c.topLeft}}, 15);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.topLeftDot)
        << "top left " << c.topLeft << " history " << c.history;
  }
}

// The numbers show how error moves inside the block: x2 = 10 + q1 + h1 = -1303, x3 = 5 + h1 + s2 =
// -1201 + 5 = -1196, and x4 = 5 + (q1 + h1) + (e2 + o2) + (q3 + h3) = -2002. What a position does
// not hand to a later one goes to the cells, pending values and carries checked below.
TEST_F(QuantizeWideTest, FormDSpreadsTheBlockError) {
  SetThresholds(500);
  channel_.dotHistory = 0x400;
  Run(kLevelAny, BlockValues{{580, 10, 5, 5}}, 15);
  // TL: 580 > 560, dot: x1 = -3500, q1 = -438, h1 = -875. TR: x2 = -1303,
  // s2 = -326, e2 = -163, o2 = -82. BL: x3 = -1196, q3 = -150, h3 = -299.
  // BR: x4 = -2002, z4 = -251, x4 >> 2 = -501.
  EXPECT_EQ(channel_.flags, kFlagTopLeft);
  EXPECT_EQ(CellsApartFrom({{-4, -150}, {-2, -150}, {-1, -251}, {3, -251}}), "");
  EXPECT_EQ(channel_.pending0, -251);
  // This is h3 + z4, -299 - 251.
  EXPECT_EQ(channel_.pending1, -550);
  EXPECT_EQ(channel_.pending2, -251);
  EXPECT_EQ(channel_.carryTop, -150 - 326 - 163 - 251);
  EXPECT_EQ(channel_.carryBottom, -163 - 82 - 501);
  // The old history moves up one digit and the new top-left dot enters at the bottom: 0x400
  // becomes 0x4000, plus 1.
  EXPECT_EQ(channel_.dotHistory, 0x4001u);
}

TEST_F(QuantizeWideTest, FormDWithoutADotPassesTheTail) {
  SetThresholds(500);
  // The block sum is above the plain 500, so it is the jitter that keeps the dot away. The tail is
  // again three eighths, taken as 540 >> 3 plus 540 >> 2, 67 + 135.
  Run(kLevelAny, Even(135), 15);  // w = m = 540, not above J = 560
  EXPECT_EQ(channel_.flags, 0);
  EXPECT_EQ(channel_.carryTop, 67 + 135);
  EXPECT_EQ(channel_.pending2, 67);
  EXPECT_EQ(channel_.dotHistory, 0u);
}

TEST_F(QuantizeWideTest, FormDPrimeFromThePlainThreshold) {
  SetThresholds(800);
  // Here x4 = (q1 + h1) + e2 + (q3 + h3) = -1155 - 120 - 267 = -1542. It leaves as seven shares of
  // z4 and two of o4, seven eighths and two sixteenths.
  Run(kLevelAny, BlockValues{{1000, 200, 300, 0}}, 15);  // m = 1500
  // TL: dot, x1 = -3080, q1 = -385, h1 = -770. TR: x2 = -955, s2 = -239,
  // e2 = -120. BL: x3 = -709, q3 = -89, h3 = -178. BR: x4 = -1542,
  // z4 = -193, o4 = -97.
  EXPECT_EQ(channel_.flags, kFlagTopLeft);
  EXPECT_EQ(CellsApartFrom({{-2, -89}, {-1, -193}, {3, -193}}), "");
  EXPECT_EQ(channel_.pending0, -89 - 193);
  EXPECT_EQ(channel_.pending1, -178 - 193);
  EXPECT_EQ(channel_.pending2, -193 - 97);
  EXPECT_EQ(channel_.carryTop, -89 - 120 - 239 - 193);
  EXPECT_EQ(channel_.carryBottom, -239 - 193 - 97);
}

TEST_F(QuantizeWideTest, FormEKeepsMoreOfTheBottomLeftErrorByThePool) {
  SetThresholds(800);
  struct Case {
    int32_t pool;
    int32_t cellBefore, pending0, pending1, pending2, carry;
  };
  // m = 2800 all at BL: x3 = 2800, dot, -1280, k3 = -160. With e & 2 the
  // bottom right gets g = k3 + (x3 >> 2) = -480, else x3 >> 1 = -640.
  for (const Case& c : {Case{2, -480, -160 - 120, -160 - 60, -60, -120},
                        Case{1, -320, -160 - 160, -160 - 80, -80, -160}}) {
    Reset();
    Run(kLevelAny, BlockValues{{0, 0, 2800, 0}}, c.pool);
    EXPECT_EQ(channel_.flags, kFlagBottomLeft) << "pool " << c.pool;
    EXPECT_EQ(E(-1), c.cellBefore) << "pool " << c.pool;
    EXPECT_EQ(channel_.pending0, c.pending0) << "pool " << c.pool;
    EXPECT_EQ(channel_.pending1, c.pending1) << "pool " << c.pool;
    EXPECT_EQ(channel_.pending2, c.pending2) << "pool " << c.pool;
    EXPECT_EQ(channel_.carryTop, c.carry) << "pool " << c.pool;
    EXPECT_EQ(channel_.carryBottom, c.carry) << "pool " << c.pool;
  }
}

// All of the top-left error stays in the block: q1 + h1 goes to x2, q1 + h1 to x3 and h1 to x4.
// The bottom-left error leaves in four near quarters, a3 - b3 twice and a3 + b3 twice, one of the
// latter going to x4, which is why 78 appears with both signs.
TEST_F(QuantizeWideTest, FormFOfTheHeaviestBlocks) {
  SetThresholds(800);
  Run(kLevelAny, BlockValues{{900, 4000, 3100, 0}}, 0);  // m = 8000
  // TL: dot, x1 = -3180, q1 = -398, h1 = -795. TR: x2 = 2807, dot, -1273,
  // s2 = -319. BL: x3 = 1588, dot, -2492, a3 = -623, b3 = -78. BR:
  // x4 = -1815, z4 = -227, g4 = -454.
  EXPECT_EQ(channel_.flags, kFlagTopLeft | kFlagTopRight | kFlagBottomLeft);
  EXPECT_EQ(CellsApartFrom({{-1, -623 + 78}}), "");
  EXPECT_EQ(channel_.pending0, -623 - 78 - 227);
  EXPECT_EQ(channel_.pending1, -623 + 78 - 454);
  EXPECT_EQ(channel_.pending2, -454);
  EXPECT_EQ(channel_.carryTop, -319 - 227);
  EXPECT_EQ(channel_.carryBottom, -319 - 454);
}

TEST_F(QuantizeWideTest, HistoryMasksAndForcingOfThePerDotClasses) {
  SetThresholds(800);
  struct Case {
    int level;
    BlockValues values;
    uint32_t history;
    // The forcing cases give the top left no ink, so a dot there can come only from these flags.
    uint8_t previousFlags;
    uint8_t position;
    bool dot;
  };
  const Case cases[] = {
      // Levels 0 and 1 up to 3072: a top-right dot three blocks back counts.
      {kLevelLarge, {{0, 900, 0, 1100}}, 0x200, 0, kFlagTopRight, false},
      {kLevelLarge, {{0, 900, 0, 1100}}, 0x2000, 0, kFlagTopRight, true},
      // Above 3072 only the last two blocks, except at the top left.
      {kLevelMedium, {{0, 900, 0, 3100}}, 0x200, 0, kFlagTopRight, true},
      {kLevelMedium, {{900, 0, 0, 3100}}, 0x100, 0, kFlagTopLeft, false},
      // Level 2, heavy block: top-left mask 0x11 between 6528 and 11520.
      {kLevelAny, {{900, 4000, 3100, 0}}, 0x100, 0, kFlagTopLeft, true},
      {kLevelAny, {{900, 4000, 4000, 3100}}, 0x100, 0, kFlagTopLeft, false},
      // Forcing: level 1 by level 0 in both per-dot classes, level 2 in
      // the heavy-block pass only, level 0 never.
      {kLevelLarge, {{0, 500, 500, 500}}, 0, kFlagTopLeft, kFlagTopLeft, false},
      {kLevelMedium, {{0, 500, 500, 500}}, 0, kFlagTopLeft, kFlagTopLeft, true},
      {kLevelMedium, {{0, 2000, 2000, 2000}}, 0, kFlagTopLeft, kFlagTopLeft, true},
      {kLevelAny, {{0, 500, 500, 500}}, 0, kFlagTopLeft, kFlagTopLeft, false},
      {kLevelAny, {{0, 900, 900, 900}}, 0, kFlagTopLeft, kFlagTopLeft, false},
      {kLevelAny, {{0, 2000, 2000, 2000}}, 0, kFlagTopLeft, kFlagTopLeft, true},
  };
  for (const Case& c : cases) {
    Reset();
    channel_.dotHistory = c.history;
    Run(c.level, c.values, 0, c.previousFlags);
    // Only the position under test is compared, because other positions of the same block may set
    // dots too.
    EXPECT_EQ((channel_.flags & c.position) != 0, c.dot)
        << "level " << c.level << " m " << BlockSum(c.values) << " history " << c.history;
  }
}

TEST_F(QuantizeWideTest, EveryClassPassesOnTheErrorItReceived) {
  // Whatever the class, level and pool, the error handed on equals the
  // error received plus the ink minus the dots set, up to the shifts'
  // rounding toward minus infinity.
  std::mt19937 random(11);
  // The value ranges run from nearly blank to a full dot per position, so the block sums fall into
  // light as well as heavy classes.
  const int32_t scales[] = {20, 40, 100, 160, 250, 500, 800, 1500, 4080};
  for (int trial = 0; trial < 4500; ++trial) {
    // Every trial runs a single block on a fresh channel, which keeps out the dropping of error
    // after a long blank run.
    Reset();
    SetThresholds(static_cast<int16_t>(200 + random() % 2000));
    const int32_t scale = scales[trial % 9];
    BlockValues values{};
    for (int32_t& v : values.at) v = static_cast<int32_t>(random() % (scale + 1));
    if (trial % 97 == 0) values = Even(kFullDot);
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
    // The received cells still hold their values after the call and Held() counts them, so this
    // amount has to come off again or it would be counted twice.
    const int32_t incoming = E(0) + E(1);
    Run(level, values, static_cast<int32_t>(random() % 32768), static_cast<uint8_t>(random() % 16));
    const int32_t after = Held() - incoming + kFullDot * std::popcount(channel_.flags);
    EXPECT_LE(after, before + 1) << "trial " << trial;
    // Each shift can lose just under one, always downward, so many small shares pull the total
    // below the exact one: the m = 200 spread above ends 4 too low. The lower bound is therefore
    // much looser than the upper one.
    EXPECT_GE(after, before - 24) << "trial " << trial;
  }
}

}  // namespace
}  // namespace pzn::blocked
