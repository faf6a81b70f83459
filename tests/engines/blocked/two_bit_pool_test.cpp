/*
 * Checks what QuantizeInks passes to a quantizer for one block: the order of inks and levels, the
 * random pool, the penalty, the flags of the level before and the short path for inks without
 * amount. A recording quantizer stands in for a real one and appends each call to a shared list.
 * The tests replay the pool with their own copy of the generator, compare it call by call, and two
 * of them then compare the next draw to show that the number of draws matched too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/blocked/block/random.h"
#include "engines/blocked/two_bit/frame.h"

namespace pzn::blocked {
namespace {

// What the frame hands a quantizer, call by call.
struct QuantizerCall {
  int level;
  int inkByte;  // -1 unless the zero-ink step was taken
  int32_t pool;
  int32_t penalty;
  uint8_t previousFlags;
  uint32_t blockSum;
};

// Global because the quantizer's functions are static and have no object to store into. The
// fixture clears it before each test; a test that runs the inks twice has to clear it in between.
std::vector<QuantizerCall> calls;

struct RecordingQuantizer {
  static constexpr int32_t kPenaltyBase = 6;
  static int32_t AverageFlat(int32_t, int32_t fresh, int32_t) { return fresh; }
  static void Quantize(int level, const BlockValues& values, int32_t pool, int32_t penalty,
                       const int16_t*, int32_t, ChannelState& channel, uint8_t previousFlags) {
    calls.push_back({level, -1, pool, penalty, previousFlags, BlockSum(values)});
    channel.flags = static_cast<uint8_t>(1 << level);  // a mark for the next level
  }
  static void QuantizeZeroInk(int level, int inkByte, int32_t, ChannelState&) {
    calls.push_back({level, inkByte, 0, 0, 0, 0});
  }
};

// The per-thread sequence as a fresh thread sees it.
class Sequence {
 public:
  // From state 1 the first value is (214013 + 2531011) >> 16 = 41.
  int32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
  }
  // Uses up four bits per step and draws only when nothing is left: 0x7FFF gives 0x7FF, 0x7F and
  // 7, and the fourth step draws.
  int32_t Advance(int32_t pool) { return (pool >> 4) != 0 ? pool >> 4 : Next(); }

 private:
  uint32_t state_ = 1;
};

// The 6 must match kPenaltyBase of the recording quantizer. The result runs from 192 to 1184.
int32_t PenaltyOf(int32_t pool) { return ((pool & 31) + 6) * 32; }

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    calls.clear();
    pzn::testing::ResetRandomForThread();
    // The amounts 1, 2 and 4 have distinct sums, so a block sum tells which dot sizes went into
    // it. All entries are equal, so the ink value chosen does not matter.
    for (int j = 0; j < 512; ++j) dotMix_[j] = DotMixEntry{1, 2, 4, 7};
    band_.dotMix = dotMix_;
    for (InkValues& inks : inks_) {
      for (int32_t& value : inks.of) value = 100;
    }
  }

  void RunInks(bool flat) { QuantizeInks<RecordingQuantizer>(band_, flat, inks_, 0); }

  TwoBitBand band_{};
  DotMixEntry dotMix_[512];
  InkValues inks_[4];
};

TEST_F(PoolTest, PoolAdvancesBeforeEveryLevelAndThePenaltyIsRenewedAtLevelTwo) {
  band_.pool = 0x7FFF;
  RunInks(false);
  ASSERT_EQ(calls.size(), 21u);
  Sequence sequence;
  int32_t pool = 0x7FFF;
  int32_t penalty = 0;
  for (int ink = 0; ink < kInks; ++ink) {
    for (int level = 0; level < kLevels; ++level) {
      pool = sequence.Advance(pool);
      // Levels 0 and 1 of an ink therefore still use the penalty drawn at level 2 of the ink
      // before; only the first ink gets one at level 0.
      if ((ink == 0 && level == 0) || level == 2) penalty = PenaltyOf(pool);
      const QuantizerCall& call = calls[ink * kLevels + level];
      EXPECT_EQ(call.level, level);
      EXPECT_EQ(call.pool, pool) << "ink " << ink << " level " << level;
      EXPECT_EQ(call.penalty, penalty) << "ink " << ink << " level " << level;
      EXPECT_EQ(call.previousFlags, level == 0 ? 0 : 1 << (level - 1));
    }
  }
  EXPECT_EQ(band_.pool, pool);
  // Equal next draws mean that the frame drew exactly as often as the model, with no extra draw
  // after the last level.
  EXPECT_EQ(ThreadRandom().Draw(), sequence.Next());
}

TEST_F(PoolTest, LevelsTakeLargeThenMediumThenSmallAmounts) {
  RunInks(false);
  for (int ink = 0; ink < kInks; ++ink) {
    EXPECT_EQ(calls[ink * kLevels + 0].blockSum, 4u * 4);
    EXPECT_EQ(calls[ink * kLevels + 1].blockSum, 4u * (4 + 2));
    EXPECT_EQ(calls[ink * kLevels + 2].blockSum, 4u * (4 + 2 + 1));
  }
}

TEST_F(PoolTest, FlatBlockWithoutInkSixOrFiveTakesTheShortcut) {
  for (InkValues& inks : inks_) {
    inks.of[6] = 0;
    inks.of[5] = 0;
  }
  band_.pool = 0x7FFF;
  RunInks(true);
  ASSERT_EQ(calls.size(), 21u);
  Sequence sequence;
  int32_t pool = 0x7FFF;
  int32_t penalty = 0;
  size_t at = 0;
  for (int ink = 0; ink < kInks; ++ink) {
    const int inkByte = kInkOrder[ink].inkByte;
    if (inkByte == 6 || inkByte == 5) {
      pool = sequence.Advance(pool);  // once for all three levels; f stays
      for (int level = 0; level < kLevels; ++level, ++at) {
        EXPECT_EQ(calls[at].inkByte, inkByte);
        EXPECT_EQ(calls[at].level, level);
      }
      continue;
    }
    for (int level = 0; level < kLevels; ++level, ++at) {
      pool = sequence.Advance(pool);
      if ((ink == 0 && level == 0) || level == 2) penalty = PenaltyOf(pool);
      EXPECT_EQ(calls[at].inkByte, -1);
      EXPECT_EQ(calls[at].pool, pool) << "ink " << ink << " level " << level;
      EXPECT_EQ(calls[at].penalty, penalty) << "ink " << ink << " level " << level;
    }
  }
  EXPECT_EQ(ThreadRandom().Draw(), sequence.Next());
}

TEST_F(PoolTest, ShortcutNeedsAFlatBlockAndNoInk) {
  for (InkValues& inks : inks_) inks.of[6] = 0;
  RunInks(false);  // not flat: ink byte 6 is quantized like any other
  for (const QuantizerCall& call : calls) EXPECT_EQ(call.inkByte, -1);
  calls.clear();
  // Ink at the first position alone is enough to keep ink byte 5 off the short path, which leaves
  // the three levels of ink byte 6.
  inks_[0].of[5] = 2;  // flat, ink byte 5 has ink
  RunInks(true);
  int shortcuts = 0;
  for (const QuantizerCall& call : calls) {
    if (call.inkByte != -1) {
      EXPECT_EQ(call.inkByte, 6);
      ++shortcuts;
    }
  }
  EXPECT_EQ(shortcuts, 3);
}

}  // namespace
}  // namespace pzn::blocked
