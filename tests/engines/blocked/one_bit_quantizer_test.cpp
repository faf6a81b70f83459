#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engines/blocked/one_bit/quantizer.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kColumn = 20;

// One ink's error row (40 margin cells each side) and channel, with the
// pending values preset to small distinct numbers so that their hand-over
// shows in the results.
class Quantize1 : public ::testing::Test {
 protected:
  Quantize1() : channel(FreshChannel(cells.data() + 40, kOneBitInkPresenceStart)) {
    channel.pending0 = 1;
    channel.pending1 = 2;
    channel.pending2 = 3;
    thresholds.fill(100);
  }

  int32_t& E(int32_t x) { return channel.errors[x]; }
  void Run(const BlockValues& v, int32_t pool, int32_t penalty = 0) {
    pzn::testing::QuantizeOneBitBlock(v, pool, penalty, kColumn, thresholds.data(), channel);
  }
  // Cells other than the ones listed (offsets from the column) are zero.
  void ExpectErrorRow(const std::map<int32_t, int32_t>& expected) {
    for (int32_t d = -40; d < 40; ++d) {
      const auto it = expected.find(d);
      EXPECT_EQ(E(kColumn + d), it == expected.end() ? 0 : it->second) << "cell i + " << d;
    }
  }
  void ExpectCarried(int32_t left, int32_t right, int32_t next, int32_t top, int32_t bottom) {
    EXPECT_EQ(channel.pending0, left);
    EXPECT_EQ(channel.pending1, right);
    EXPECT_EQ(channel.pending2, next);
    EXPECT_EQ(channel.carryTop, top);
    EXPECT_EQ(channel.carryBottom, bottom);
  }

  std::array<int32_t, 80 + 64> cells{};
  std::array<int16_t, 256> thresholds{};
  ChannelState channel;
};

TEST_F(Quantize1, InklessBlockPassesErrorOnInEighths) {
  // In = 800: an eighth is 100, a quarter 200.
  E(kColumn) = 500;
  E(kColumn + 1) = 300;
  channel.dotHistory = 0x5A;
  Run({{0, 0, 0, 0}}, 7);
  EXPECT_EQ(channel.inkPresence, 0x20);
  EXPECT_EQ(channel.flags, 0);
  EXPECT_EQ(channel.dotHistory, 0x5Au);
  ExpectErrorRow({{-2, 1}, {-1, 2 + 300}, {0, 500}, {1, 300}});
  ExpectCarried(3 + 100, 0, 100, 300, 0);
}

TEST_F(Quantize1, QuarterSharesOfTheShortcut) {
  E(kColumn) = 800;
  pzn::testing::QuantizeOneBitInklessBlock(kColumn, InklessShares::kQuarters, channel);
  EXPECT_EQ(channel.inkPresence, 0x20);
  ExpectErrorRow({{-2, 1}, {-1, 2 + 200}, {0, 800}});
  ExpectCarried(3 + 200, 0, 200, 200, 0);
}

TEST_F(Quantize1, EighthInklessBlockInARowDropsTheError) {
  // After one inked block, seven inkless blocks still pass error on; the
  // eighth finds the presence register empty.
  struct Case {
    int inklessBefore;
    bool passes;
  };
  for (const Case c : {Case{0, true}, Case{6, true}, Case{7, false}}) {
    cells.fill(0);
    channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
    Run({{4080, 0, 0, 0}}, 0);
    EXPECT_EQ(channel.inkPresence, 0x60);
    int32_t column = 0;
    const auto inkless = [&] {
      column += 2;
      pzn::testing::QuantizeOneBitBlock({{0, 0, 0, 0}}, 0, 0, column, thresholds.data(), channel);
    };
    for (int k = 0; k < c.inklessBefore; ++k) inkless();
    channel.pending2 = 7;
    channel.carryTop = 0;
    E(column + 2) = 800;
    E(column + 3) = 0;
    inkless();
    EXPECT_EQ(channel.carryTop, c.passes ? 300 : 0) << c.inklessBefore;
    EXPECT_EQ(channel.pending0, c.passes ? 7 + 100 : 7) << c.inklessBefore;
    EXPECT_EQ(channel.pending2, c.passes ? 100 : 0) << c.inklessBefore;
  }
}

TEST_F(Quantize1, DropHandsOverThePendingValues) {
  channel.inkPresence = 0;
  channel.pending1 = 0;
  channel.carryTop = 55;
  E(kColumn) = 900;
  pzn::testing::QuantizeOneBitInklessBlock(kColumn, InklessShares::kEighths, channel);
  EXPECT_EQ(channel.inkPresence, 0);
  ExpectErrorRow({{-2, 1}, {-1, 0}, {0, 900}});
  ExpectCarried(3, 0, 0, 0, 0);
}

TEST_F(Quantize1, LightBlockPlacesItsDotByThePool) {
  // m = 40, In = 4200: w = 4240 is above T' = 100 + (pool & 15) x 4.
  const int32_t expectedFlag[4] = {kFlagTopLeft, kFlagTopRight, kFlagBottomLeft, kFlagBottomRight};
  for (int32_t pool = 0; pool < 4; ++pool) {
    cells.fill(0);
    channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
    E(kColumn) = 4200;
    Run({{0, 40, 0, 0}}, pool + 8);
    EXPECT_EQ(channel.flags, expectedFlag[pool]);
    EXPECT_EQ(channel.inkPresence, 0x60);
  }
}

TEST_F(Quantize1, LightSpreadsByBlockSum) {
  // w after the dot is 160 in every case: a sixteenth 10, an eighth 20.
  struct Case {
    int32_t m;
    std::map<int32_t, int32_t> row;
    int32_t left, right, next, top, bottom;
  };
  const Case cases[] = {
      {400,
       {{-5, 10}, {-3, 20}, {-2, 1}, {-1, 2 + 20}, {4, 10}, {6, 10}},
       3 + 20,
       0,
       10 + 40,
       20,
       0},
      {200,
       {{-7, 10}, {-5, 20}, {-3, 10}, {-2, 1}, {-1, 2 + 20}, {4, 20}, {6, 10}, {8, 10}},
       3 + 10,
       10,
       10,
       20,
       10},
      {100,
       {{-11, 10},
        {-9, 10},
        {-7, 10},
        {-5, 10},
        {-3, 10},
        {-2, 1},
        {-1, 2 + 10},
        {4, 10},
        {6, 10},
        {8, 10},
        {10, 10},
        {12, 10}},
       3 + 10,
       10,
       10,
       10,
       10},
      {40,
       {{-11, 10},
        {-9, 10},
        {-7, 10},
        {-5, 10},
        {-3, 10},
        {-2, 1},
        {-1, 2 + 10},
        {4, 10},
        {6, 10},
        {8, 10},
        {10, 10},
        {12, 10},
        {14, 10},
        {16, 10}},
       3 + 10,
       0,
       10,
       10,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m);
    cells.fill(0);
    channel.pending0 = 1;
    channel.pending1 = 2;
    channel.pending2 = 3;
    channel.carryTop = 4240 - c.m;
    channel.carryBottom = 0;
    channel.dotHistory = 0x3;
    Run({{c.m, 0, 0, 0}}, 2);
    EXPECT_EQ(channel.flags, kFlagBottomLeft);
    EXPECT_EQ(channel.dotHistory, 0x3u);
    ExpectErrorRow(c.row);
    ExpectCarried(c.left, c.right, c.next, c.top, c.bottom);
  }
}

TEST_F(Quantize1, LightBlockAtOrBelowTheJitteredThresholdPassesItOn) {
  // pool 15: T' = 160. w = 160 gives no dot and Tail(160): eighth 20,
  // quarter 40; w = 161 gives a dot.
  channel.carryTop = 120;
  Run({{40, 0, 0, 0}}, 15);
  EXPECT_EQ(channel.flags, 0);
  EXPECT_EQ(channel.inkPresence, 0x60);
  ExpectErrorRow({{-2, 1}, {-1, 2 + 60}});
  ExpectCarried(3 + 20, 0, 20, 60, 0);

  channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
  channel.carryTop = 121;
  Run({{40, 0, 0, 0}}, 15);
  EXPECT_EQ(channel.flags, kFlagBottomRight);
}

TEST_F(Quantize1, FullBlockSetsAllDotsAndPassesTheIncomingErrorOn) {
  E(kColumn + 1) = 800;
  channel.dotHistory = 0x1;
  Run({{4080, 4080, 4080, 4080}}, 0);
  EXPECT_EQ(channel.flags, kAllFlags);
  EXPECT_EQ(channel.dotHistory, 0x1u);
  EXPECT_EQ(channel.inkPresence, 0x60);
  ExpectErrorRow({{-2, 1}, {-1, 2 + 300}, {1, 800}});
  ExpectCarried(3 + 100, 0, 100, 300, 0);
}

TEST_F(Quantize1, LightBlockAfterTheBlockTest) {
  // m = 800 with pool 0: T' = 100, w = 800 is above it.
  // TL 200 fires (-3880): q1 = -485, h1 = -970. TR: -1255, no dot:
  // s2 = -314, e2 = -157, o2 = -79. BL: -1084, q3 = -136, h3 = -271.
  // BR: -1898, y4 = -238, x4 >> 2 = -475.
  channel.dotHistory = 0x10;
  Run({{200, 200, 200, 200}}, 0);
  EXPECT_EQ(channel.flags, kFlagTopLeft);
  EXPECT_EQ(channel.dotHistory, 0x101u);
  ExpectErrorRow({{-4, -136}, {-2, -136 + 1}, {-1, 2 - 238}, {3, -238}});
  ExpectCarried(3 - 238, -271 - 238, -238, -136 - 314 - 157 - 238, -157 - 79 - 475);
}

TEST_F(Quantize1, LightBlockTestNotPassed) {
  // m = 600 and In = -500: w = 100 = T', Tail(100): eighth 12, quarter 25.
  channel.carryBottom = -500;
  Run({{150, 150, 150, 150}}, 0);
  EXPECT_EQ(channel.flags, 0);
  EXPECT_EQ(channel.dotHistory, 0u);
  ExpectErrorRow({{-2, 1}, {-1, 2 + 37}});
  ExpectCarried(3 + 12, 0, 12, 37, 0);
}

TEST_F(Quantize1, MidBlock) {
  // m = 2000, T = 1000, In = 600 at TL. TL 1100 fires (-2980): q1 = -373,
  // h1 = -745. TR -618: s2 = -155, e2 = -78. BL -400: q3 = -50, h3 = -100.
  // BR -846: y4 = -106, x4 >> 4 = -53.
  thresholds.fill(1000);
  E(kColumn) = 600;
  Run({{500, 500, 500, 500}}, 0);
  EXPECT_EQ(channel.flags, kFlagTopLeft);
  ExpectErrorRow({{-2, -50 + 1}, {-1, 2 - 106}, {0, 600}, {3, -106}});
  ExpectCarried(-50 + 3 - 106, -100 - 106, -106 - 53, -50 - 78 - 155 - 106, -155 - 106 - 53);
}

TEST_F(Quantize1, HeavyBlockSplitsBottomLeftByThePool) {
  // m = 2800, T = 1000, bottom carry 1000. TL 700 no dot: o3 = 87,
  // h1 = 175. TR 1050 fires (-3030): s2 = -758, e2 = -379. BL 1117 fires
  // (-2963): k3 = -371, x3 >> 2 = -741, x3 >> 1 = -1482.
  struct Case {
    int32_t pool;
    int32_t u, y4, g4;
  };
  // pool & 2: g = u = k3 + (x3 >> 2) = -1112, BR -704: y4 = -176, g4 = -88.
  // otherwise g = -1482, u = -741, BR -1074: y4 = -269, g4 = -135.
  for (const Case c : {Case{2, -1112, -176, -88}, Case{1, -741, -269, -135}}) {
    SCOPED_TRACE(c.pool);
    thresholds.fill(1000);
    cells.fill(0);
    channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
    channel.pending1 = 2;
    channel.pending2 = 3;
    channel.carryBottom = 1000;
    Run({{700, 700, 700, 700}}, c.pool);
    EXPECT_EQ(channel.flags, kFlagTopRight | kFlagBottomLeft);
    ExpectErrorRow({{-2, 0}, {-1, 2 + c.u + 87}});
    ExpectCarried(-371 + 3 + c.y4, -371 + c.g4, c.g4, -758 - 379 + c.y4, -758 + c.y4);
  }
}

TEST_F(Quantize1, DarkBlock) {
  // m = 12000, T = 2000. TL 3000 fires (-1080): q1 = -135, h1 = -270.
  // TR 2595 fires (-1485): s2 = -372. BL 2223 fires (-1857): a3 = -465,
  // b3 = -59. BR 1834 no dot: y4 = 229, g4 = 458.
  thresholds.fill(2000);
  Run({{3000, 3000, 3000, 3000}}, 0);
  EXPECT_EQ(channel.flags, kFlagTopLeft | kFlagTopRight | kFlagBottomLeft);
  EXPECT_EQ(channel.dotHistory, 7u);
  ExpectErrorRow({{-2, 1}, {-1, -465 + 59 + 2}});
  ExpectCarried(-465 - 59 + 3 + 229, -465 + 59 + 458, 458, -372 + 229, -372 + 458);
}

TEST_F(Quantize1, RecentDotsRaiseThresholdsByForm) {
  // TL's running value is 1100 against T = 1000; the penalty 200 keeps it
  // from firing when the form's TL mask meets the history.
  struct Case {
    BlockValues values;
    int32_t incoming;
    uint32_t history;
    bool topLeftFires;
  };
  const BlockValues p2{{500, 500, 500, 500}};
  const BlockValues p3{{700, 700, 700, 700}};
  const BlockValues p4{{3200, 3200, 3200, 3200}};
  const Case cases[] = {
      {p2, 600, 0x100, false},  {p2, 600, 0x002, false},  {p2, 600, 0x004, true},
      {p3, 400, 0x100, false},  {p3, 400, 0x002, true},   {p4, -2100, 0x010, false},
      {p4, -2100, 0x100, true}, {p4, -2100, 0x000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.values.at[kTopLeft] << " history " << c.history);
    thresholds.fill(1000);
    cells.fill(0);
    channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
    channel.dotHistory = c.history;
    E(kColumn) = c.incoming;
    Run(c.values, 0, 200);
    EXPECT_EQ((channel.flags & kFlagTopLeft) != 0, c.topLeftFires);
    EXPECT_EQ(channel.dotHistory, (c.history << 4) | static_cast<uint32_t>(channel.flags));
  }
}

TEST_F(Quantize1, BlockThresholdIsChosenBySumOver64) {
  // m = 320 picks entry 5; w = 320 is at that entry plus the pool jitter 0.
  thresholds[5] = 320;
  Run({{0, 320, 0, 0}}, 0);
  EXPECT_EQ(channel.flags, 0);
  cells.fill(0);
  channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
  thresholds[5] = 319;
  Run({{0, 320, 0, 0}}, 0);
  EXPECT_EQ(channel.flags, kFlagTopLeft);
}

}  // namespace
}  // namespace pzn::blocked
