/*
 * Runs the 2880 quantizer one block at a time and compares its complete result: the dots set, the
 * cells changed in the error row, and the carry and pending values handed to the next block. The
 * sum m of the four ink amounts decides how a block is treated, so the tests pick amounts that
 * land in chosen ranges of m: blank, several light ranges that set a single dot, heavier ranges
 * decided dot by dot, and full. Expected numbers follow from arithmetic shifts, which round down,
 * also for negative error. The last test replaces fixed numbers with random blocks and checks the
 * balance of error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <random>
#include <string>

#include "engines/blocked/quantizer_fixture.h"
#include "engines/blocked/setup/tables.h"
#include "engines/blocked/two_bit/frame.h"
#include "engines/blocked/two_bit/quantizer_2880.h"

namespace pzn::blocked {
namespace {

using testing::Even;

class Quantize2880Test : public testing::QuantizerTest<QuantizeBlock2880> {
 protected:
  Quantize2880Test() : QuantizerTest(kInkPresenceTop2880, 384) {}
};

TEST_F(Quantize2880Test, BlankBlocksPassErrorOnThroughTwelveBlocksThenDrop) {
  ExpectBlankRun(kLevelLarge, 800, 12, 100, 3072);
}

TEST_F(Quantize2880Test, TailsOfTheLevels) {
  // An inked block first, then a blank block receiving 800 with pending
  // values 5, 7 and 11.
  for (int level : {kLevelLarge, kLevelMedium, kLevelAny}) {
    Reset();
    Run(level, Even(25), 0);
    // Clears the cells and the top carry left by the inked block, then sets known pending values,
    // so the results below come only from the 800 and from 5, 7 and 11.
    row_.assign(row_.size(), 0);
    channel_.carryTop = 0;
    channel_.pending0 = 5;
    channel_.pending1 = 7;
    channel_.pending2 = 11;
    E(0) = 800;
    Run(level, Even(0), 0);
    EXPECT_EQ(channel_.flags, 0);
    // Pending values move on by one block: 5 and 7 are written to the two cells before the block,
    // and 11 becomes the new pending0, plus an eighth of 800.
    EXPECT_EQ(channel_.pending0, 11 + 100);
    EXPECT_EQ(channel_.pending1, 0);
    EXPECT_EQ(channel_.pending2, 100);
    EXPECT_EQ(channel_.carryBottom, 0);
    if (level == kLevelAny) {
      // 3/16 of 800 at i - 4 and i + 4, into the cell two before the
      // block and carried right.
      EXPECT_EQ(CellsApartFrom({{-4, 150}, {-2, 5 + 150}, {-1, 7}, {0, 800}, {4, 150}}), "");
      // The shares add up to the 800 received: 150 in each of three cells, 150 carried and 100 in
      // each of two pending values. Cell 0 keeps its 800 because the block reads it without
      // clearing it.
      EXPECT_EQ(channel_.carryTop, 150);
    } else {
      // Here the split is 200 + 100 + 200 in cells, 100 carried and 100 + 100 pending, again 800
      // in total.
      EXPECT_EQ(CellsApartFrom({{-3, 200}, {-2, 5}, {-1, 7 + 100}, {0, 800}, {4, 200}}), "")
          << "level " << level;
      EXPECT_EQ(channel_.carryTop, 100);
    }
  }
}

TEST_F(Quantize2880Test, ZeroInkShortcutKeepsTheOwnTailOnlyForTheAnyDotLevelOfInkSix) {
  struct Case {
    int level;
    int inkByte;
    int32_t carryTop;  // of an incoming 800
  };
  for (const Case& c : {Case{kLevelAny, 6, 150}, Case{kLevelAny, 5, 200}, Case{kLevelLarge, 6, 200},
                        Case{kLevelMedium, 5, 200}}) {
    Reset();
    E(0) = 800;
    // The any-dot level of ink byte 6 carries 3/16 of 800 = 150. The other pairs carry a quarter,
    // 200, which also differs from the 100 that Quantize carries for a blank block at the large
    // and medium levels.
    Quantizer2880::QuantizeZeroInk(c.level, c.inkByte, kColumn, channel_);
    EXPECT_EQ(channel_.carryTop, c.carryTop) << "level " << c.level << " ink " << c.inkByte;
    EXPECT_EQ(channel_.inkPresence, kInkPresenceTop2880 >> 1);
  }
}

TEST_F(Quantize2880Test, PenaltyIsNeverBelow384) {
  int32_t lowest = 1 << 30;
  int32_t highest = 0;
  for (int32_t pool = 0; pool < 32768; ++pool) {
    const int32_t f = Penalty<Quantizer2880>(pool);
    lowest = std::min(lowest, f);
    highest = std::max(highest, f);
  }
  EXPECT_EQ(lowest, 384);
  EXPECT_EQ(highest, 1376);
  // Only the low five bits of the pool count: 0x25 is 37, which leaves 5. The limits above are 12
  // * 32 = 384 and (31 + 12) * 32 = 1376.
  EXPECT_EQ(Penalty<Quantizer2880>(0x25), (5 + 12) * 32);
}

TEST_F(Quantize2880Test, FullBlockSetsEveryDotAndUpdatesInkPresence) {
  // Starts without ink presence, so the check below shows that the full block itself puts it back
  // to the top.
  channel_.inkPresence = 0;
  E(0) = 800;
  Run(kLevelAny, Even(kFullDot), 0);
  EXPECT_EQ(channel_.flags, kAllFlags);
  EXPECT_EQ(channel_.inkPresence, kInkPresenceTop2880);
  EXPECT_EQ(channel_.carryTop, 150);
  // The history is expected to be 0 although four dots were set.
  EXPECT_EQ(channel_.dotHistory, 0u);
}

TEST_F(Quantize2880Test, LightDotPositionFollowsThePoolAndTheMediumLevel) {
  SetThresholds(50);
  struct Case {
    int level;
    int32_t pool;
    uint8_t previousFlags;
    uint8_t dot;
  };
  // At the any-dot level the low two pool bits name the position, and a dot that the level before
  // already set there moves it down to the other row: pool 1 means top right, or bottom right if
  // top right is taken. The large and medium rows expect top right although their pools, 0 and 3,
  // name other positions at the any-dot level.
  const Case cases[] = {
      {kLevelLarge, 0, 0, kFlagTopRight},
      {kLevelMedium, 3, kFlagTopRight, kFlagTopRight},
      {kLevelAny, 1, 0, kFlagTopRight},
      {kLevelAny, 1, kFlagTopRight, kFlagBottomRight},
      {kLevelAny, 1, kFlagTopLeft, kFlagTopRight},
      {kLevelAny, 3, 0, kFlagBottomRight},
      {kLevelAny, 0, 0, kFlagTopLeft},
      {kLevelAny, 0, kFlagTopLeft, kFlagBottomLeft},
      {kLevelAny, 2, 0, kFlagBottomLeft},
  };
  for (const Case& c : cases) {
    Reset();
    Run(c.level, Even(50), c.pool, c.previousFlags);
    EXPECT_EQ(channel_.flags, c.dot)
        << "level " << c.level << " pool " << c.pool << " before " << int{c.previousFlags};
  }
}

TEST_F(Quantize2880Test, LightSpreadsBySubClass) {
  SetThresholds(20);
  struct Case {
    int level;
    int32_t value;  // m = 4 x value
    // Keys are columns relative to the block's left column. Columns 2 and 3 do not appear because
    // the next block receives its share through the carries.
    std::map<int32_t, int32_t> cells;
    int32_t pending0, pending1, pending2, carryTop, carryBottom;
  };
  // w = m - 4080; D = w >> 4, s = w >> 6, u = w >> 5, O = w >> 3.
  const Case cases[] = {
      // m = 40, w = -4040: D = -253, s = -64, u = -127, O = -505;
      // u + (u >> 1) = -191, (O + u) >> 2 = -158, (w >> 2) - (u >> 1) = -946.
      {kLevelLarge,
       10,
       {{-17, -127},
        {-15, -127},
        {-13, -127},
        {-11, -158},
        {-9, -158},
        {-7, -191},
        {-5, -191},
        {-3, -191},
        {-1, -253},
        {4, -253},
        {6, -253},
        {8, -191},
        {10, -158},
        {12, -158},
        {14, -127},
        {16, -127},
        {18, -127}},
       -253,
       -946,
       -253,
       -253,
       -946},
      {kLevelMedium,
       10,
       {{-17, -127},
        {-15, -127},
        {-13, -127},
        {-11, -158},
        {-9, -158},
        {-7, -191},
        {-5, -191},
        {-3, -191},
        {-1, -253},
        {4, -253},
        {6, -253},
        {8, -191},
        {10, -158},
        {12, -158},
        {14, -127},
        {16, -127},
        {18, -127}},
       -253,
       -946,
       -253,
       -253,
       -1010},
      // m = 100, w = -3980: D = -249, u = -125, u + (u >> 1) = -188.
      {kLevelAny,
       25,
       {{-15, -125},
        {-13, -125},
        {-11, -188},
        {-9, -188},
        {-7, -188},
        {-5, -188},
        {-3, -188},
        {-1, -249},
        {4, -249},
        {6, -249},
        {8, -188},
        {10, -188},
        {12, -188},
        {14, -125},
        {16, -125}},
       -249,
       -249,
       -249,
       -249,
       -249},
      // m = 160, w = -3920: D = -245, s = -62, u = -123, s + D = -307.
      {kLevelLarge,
       40,
       {{-13, -123},
        {-11, -185},
        {-9, -185},
        {-7, -185},
        {-5, -185},
        {-3, -185},
        {-1, -245},
        {4, -307},
        {6, -307},
        {8, -245},
        {10, -245},
        {12, -185},
        {14, -123}},
       -245,
       -245,
       -245,
       -245,
       -245},
      // m = 240, w = -3840: D = -240, s = -60.
      {kLevelMedium,
       60,
       {{-11, -150},
        {-9, -180},
        {-7, -180},
        {-5, -210},
        {-3, -240},
        {-1, -240},
        {4, -360},
        {6, -330},
        {8, -300},
        {10, -240},
        {12, -210}},
       -240,
       -240,
       -240,
       -240,
       -240},
      // m = 300, w = -3780: D = -237, s = -60, O = -473.
      {kLevelAny,
       75,
       {{-9, -177},
        {-7, -207},
        {-5, -237},
        {-3, -267},
        {-1, -237},
        {4, -356},
        {6, -356},
        {8, -297},
        {10, -237}},
       -297,
       -237,
       -237,
       -413,
       -237},
      // m = 400, w = -3680: D = -230, s = -58, u = -115, O = -460.
      {kLevelLarge,
       100,
       {{-7, -115}, {-5, -172}, {-3, -230}, {-1, -288}, {4, -518}, {6, -402}, {8, -288}},
       -345,
       -288,
       -288,
       -460,
       -288},
      // m = 600, w = -3480: D = -218, s = -55, O = -435.
      {kLevelMedium,
       150,
       {{-5, -109}, {-3, -218}, {-1, -327}, {4, -544}, {6, -435}, {8, -218}},
       -273,
       -273,
       -273,
       -490,
       -273},
      // m = 1000, w = -3080: D = -193, u = -97, O = -385.
      {kLevelAny,
       250,
       {{-3, -193}, {-1, -288}, {4, -481}, {6, -385}},
       -385,
       -288,
       -385,
       -385,
       -288},
  };
  for (const Case& c : cases) {
    Reset();
    Run(c.level, Even(c.value), 0);
    const std::string what =
        "level " + std::to_string(c.level) + " m " + std::to_string(4 * c.value);
    // Without a dot the error would be m instead of m - 4080, so this tells a missing dot from a
    // wrong spread.
    EXPECT_NE(channel_.flags, 0) << what;
    EXPECT_EQ(CellsApartFrom(c.cells), "") << what;
    EXPECT_EQ(channel_.pending0, c.pending0) << what;
    EXPECT_EQ(channel_.pending1, c.pending1) << what;
    EXPECT_EQ(channel_.pending2, c.pending2) << what;
    EXPECT_EQ(channel_.carryTop, c.carryTop) << what;
    EXPECT_EQ(channel_.carryBottom, c.carryBottom) << what;
  }
}

TEST_F(Quantize2880Test, BoundaryOfTheHistoryWindowIsDrawnPerBlock) {
  // m = 1500 at level 0: with e & 15 = 0 the boundary is 1344 and the short
  // masks apply; with e & 15 = 15 it is 2304 and the long masks apply. A
  // top-left dot three blocks back is seen by 0x1FF only.
  SetThresholds(800);
  struct Case {
    int32_t pool;
    uint32_t history;
    bool topLeftDot;
  };
  // Each block takes four history bits, the latest lowest, so 0x10, 0x100 and 0x1000 are top-left
  // dots two, three and four blocks back. The 900 at top left passes the threshold of 800, so a
  // missing dot means that the history held it back. Pool 0x30 acts like 0 because only its low
  // four bits count.
  for (const Case& c : {Case{0, 0x100, true}, Case{0x30, 0x100, true}, Case{15, 0x100, false},
                        Case{15, 0x1000, true}, Case{0, 0x10, false}}) {
    Reset();
    channel_.dotHistory = c.history;
    Run(kLevelLarge, BlockValues{{900, 0, 0, 600}}, c.pool);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.topLeftDot)
        << "pool " << c.pool << " history " << c.history;
  }
}

TEST_F(Quantize2880Test, PerDotRandomBottomLeft) {
  SetThresholds(800);
  struct Case {
    BlockValues values;
    int32_t pool;
    uint8_t flags;
    int32_t cellBefore, pending0, pending1, pending2, carryTop, carryBottom;
  };
  // In the first case -3080 is shared as half to TR and a quarter each to BL and BR: x2 = 200 -
  // 1540 = -1340, x3 = 300 - 770 - 335 = -805 and x4 = 100 - 770 - 168 - 403 = -1241.
  const Case cases[] = {
      // TL: dot, x1 = -3080. TR: x2 = -1340, g = -335. BL: x3 = -805,
      // a3 = -101, b3 = -202, BR's share -403. BR: x4 = -1241.
      {{{1000, 200, 300, 100}},
       0,
       kFlagTopLeft,
       -202,
       -101 - 311,
       -101 - 156,
       -156,
       -168 - 311 - 335,
       -335 - 311},
      // BL: x3 = 2000, dot, -2080, a3 = -260, b3 = -520. With e & 2 the
      // bottom right takes b3 + a3 = -780 (so does the cell), else -1040.
      {{{0, 0, 2000, 0}}, 2, kFlagBottomLeft, -780, -260 - 195, -260 - 98, -98, -195, -195},
      {{{0, 0, 2000, 0}}, 0, kFlagBottomLeft, -520, -260 - 260, -260 - 130, -130, -260, -260},
  };
  for (const Case& c : cases) {
    Reset();
    Run(kLevelMedium, c.values, c.pool);
    EXPECT_EQ(channel_.flags, c.flags);
    EXPECT_EQ(E(-1), c.cellBefore);
    EXPECT_EQ(channel_.pending0, c.pending0);
    EXPECT_EQ(channel_.pending1, c.pending1);
    EXPECT_EQ(channel_.pending2, c.pending2);
    EXPECT_EQ(channel_.carryTop, c.carryTop);
    EXPECT_EQ(channel_.carryBottom, c.carryBottom);
    EXPECT_EQ(channel_.dotHistory, c.flags);
  }
}

TEST_F(Quantize2880Test, HeavyLevelTwoTakesThePlainPerDotPassBetween8192And11520) {
  SetThresholds(2000);
  // m = 10000: the per-dot pass with the split at BL. TL: -80, q1 = -20,
  // h = -30. TR: 3970, dot, -110, q2 = -28. BL: 1942 - 30 - 28 = 1884, no
  // dot: q3 = 471, k = 58, qa = 529, qb = 413. BR: x = 0 + 529 - 20 - 28.
  Run(kLevelAny, BlockValues{{4000, 4000, 1942, 58}}, 0);
  EXPECT_EQ(channel_.flags, kFlagTopLeft | kFlagTopRight);
  EXPECT_EQ(E(-1), 413);
  // This is 539 >> 2 = 134, so the values below are 529 + 67 = 596, 413 + 134 = 547 and -28 + 134
  // = 106.
  const int32_t q4 = (58 + 529 - 20 - 28) >> 2;
  EXPECT_EQ(channel_.pending0, 529 + (q4 >> 1));
  EXPECT_EQ(channel_.pending1, 413 + q4);
  EXPECT_EQ(channel_.carryBottom, -28 + q4);
}

TEST_F(Quantize2880Test, ForcingByLevel) {
  SetThresholds(800);
  struct Case {
    int level;
    int32_t value;  // at TR, BL and BR; TL is 0
    bool forced;
  };
  const Case cases[] = {
      {kLevelLarge, 500, false}, {kLevelMedium, 500, true},  {kLevelAny, 500, true},
      {kLevelAny, 3000, true},   {kLevelLarge, 3000, false}, {kLevelAny, 200, false},
  };
  for (const Case& c : cases) {
    Reset();
    // The level before set top left, where this block has no ink and so cannot reach 800 by
    // itself. A dot there shows that the quantizer repeated the earlier dot. It does so at the
    // medium and any-dot levels for m = 1500, but not at the large level, nor at the any-dot level
    // for m = 600.
    Run(c.level, BlockValues{{0, c.value, c.value, c.value}}, 0, kFlagTopLeft);
    EXPECT_EQ((channel_.flags & kFlagTopLeft) != 0, c.forced)
        << "level " << c.level << " m " << 3 * c.value;
  }
}

TEST_F(Quantize2880Test, BalancedClassesPassOnTheErrorTheyReceived) {
  // Tails, the light spreads from 64 to 448 and above 704, and the heavy
  // classes pass on the error received plus the ink minus the dots set, up
  // to the shifts' rounding. (The light spreads up to 64 hand on more than
  // they receive, those from 448 to 704 a sixty-fourth less.)
  std::mt19937 random(13);
  const int32_t scales[] = {20, 40, 60, 90, 200, 300, 600, 1500, 4080};
  int checked = 0;
  for (int trial = 0; trial < 6000; ++trial) {
    Reset();
    SetThresholds(static_cast<int16_t>(random() % 1500));
    const int32_t scale = scales[trial % 9];
    BlockValues values{};
    for (int32_t& v : values.at) v = static_cast<int32_t>(random() % (scale + 1));
    // Random amounts would hardly ever give four full dots, so every 97th trial sets them
    // directly.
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
    const uint32_t m = BlockSum(values);
    const int32_t before = Held() + static_cast<int32_t>(m);
    // Both cells stay in the row after the block has read them. Their error has been passed on by
    // then, so it is subtracted below to avoid counting it twice.
    const int32_t incoming = E(0) + E(1);
    Run(level, values, static_cast<int32_t>(random() % 32768), static_cast<uint8_t>(random() % 16));
    const bool lightDot = m > 0 && m <= 1088 && channel_.flags != 0;
    if (lightDot && (m <= 64 || (m > 448 && m <= 704))) continue;
    // Every dot set took 4080 out of the error, which is added back before comparing.
    const int32_t after = Held() - incoming + kFullDot * std::popcount(channel_.flags);
    // The limits are uneven because shifts round down, so the rounding mostly loses a little error
    // and seldom gains any.
    EXPECT_LE(after, before + 8) << "trial " << trial;
    EXPECT_GE(after, before - 40) << "trial " << trial;
    ++checked;
  }
  // Guards against the skip above growing until hardly any trial is compared.
  EXPECT_GT(checked, 4000);
}

}  // namespace
}  // namespace pzn::blocked
