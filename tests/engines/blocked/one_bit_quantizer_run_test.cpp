/*
 * Compares QuantizeBlockRun1, which takes one ink through a row of blocks, with the quantizers
 * that take a single block. Both sides start from equal error cells and channel state, and after
 * the run the cells, carries, pending values and histories must agree, as must the flags of each
 * block. A second test pins down which blocks take the inkless shortcut and what share of the
 * arriving error they pass on.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engines/blocked/one_bit/quantizer.h"
#include "engines/blocked/setup/ink_curves.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kFirstColumn = 4;
constexpr int kInk = 3;
constexpr int kBlocks = 8;

// Sets only the ink under test; the other inks stay at 0. A run that read the wrong ink would
// therefore see white blocks.
BlockLevels Levels(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br, bool flat) {
  BlockLevels levels{};
  const uint8_t at[4] = {tl, tr, bl, br};
  for (int position = 0; position < 4; ++position) levels.level[position][kInk] = at[position];
  levels.flat = flat;
  return levels;
}

class QuantizeRun1 : public ::testing::Test {
 protected:
  QuantizeRun1() { thresholds.fill(300); }

  ChannelState Fresh(std::array<int32_t, 120>& cells) {
    cells.fill(0);
    // Seeds the 16 cells under the run with errors from -200 to 355, so that both signs arrive.
    // Column 0 sits at index 40 of the array, which leaves room on both sides for error spread
    // outside the run.
    for (int32_t x = 0; x < 2 * kBlocks; ++x) cells[40 + kFirstColumn + x] = 37 * x - 200;
    ChannelState channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
    channel.pending0 = 11;
    channel.pending1 = -5;
    channel.pending2 = 3;
    return channel;
  }

  // The run only borrows the levels and pools, so the caller's levels must outlive the call.
  OneBitInkRun Run(const BlockLevels* levels, int32_t blocks, bool shortcut,
                   InklessShares shares) const {
    return OneBitInkRun{levels, pools.data(), blocks, kFirstColumn, kInk, shortcut, shares};
  }

  std::array<int16_t, 256> thresholds{};
  std::array<int16_t, kBlocks> pools{{5, 900, 31, 4000, 17, 2, 640, 77}};
};

// Every form (block sums 15683, 2895, 3753, 714, 38, 1308), a flat white
// block and a full block in one run: the run gives what the blocks give one
// at a time.
TEST_F(QuantizeRun1, MatchesTheBlocksOneAtATime) {
  const std::array<BlockLevels, kBlocks> levels{
      Levels(255, 250, 240, 255, false), Levels(110, 100, 105, 100, false),
      Levels(120, 130, 110, 125, false), Levels(0, 0, 0, 0, true),
      Levels(40, 38, 36, 34, false),     Levels(9, 0, 0, 0, false),
      Levels(255, 255, 255, 255, true),  Levels(60, 60, 60, 60, true)};
  for (const bool shortcut : {false, true}) {
    std::array<int32_t, 120> runCells{};
    std::array<int32_t, 120> blockCells{};
    ChannelState inRun = Fresh(runCells);
    ChannelState byBlock = Fresh(blockCells);
    uint8_t flags[kBlocks] = {};
    QuantizeBlockRun1(Run(levels.data(), kBlocks, shortcut, InklessShares::kQuarters),
                      thresholds.data(), inRun, flags);
    for (int b = 0; b < kBlocks; ++b) {
      const int32_t column = kFirstColumn + 2 * b;
      const auto& level = levels[b].level;
      // Testing TL alone is enough, because a flat block has the same level at all four positions.
      // Of the eight blocks only the fourth qualifies; the last two are flat too but carry ink.
      if (shortcut && levels[b].flat && level[kTopLeft][kInk] == 0) {
        pzn::testing::QuantizeOneBitInklessBlock(column, InklessShares::kQuarters, byBlock);
      } else {
        const BlockValues values{{kInkDecodeTable[level[kTopLeft][kInk]],
                                  kInkDecodeTable[level[kTopRight][kInk]],
                                  kInkDecodeTable[level[kBottomLeft][kInk]],
                                  kInkDecodeTable[level[kBottomRight][kInk]]}};
        // The third argument is worked out here from the low five bits of the pool: 5 gives (5 +
        // 6) x 32 = 352, and 4000 gives the minimum, 192. The run receives only the pools, so it
        // has to arrive at the same values itself.
        pzn::testing::QuantizeOneBitBlock(values, pools[b], ((pools[b] & 31) + 6) * 32, column,
                                          thresholds.data(), byBlock);
      }
      // Checked inside the loop because byBlock.flags holds only the latest block, while the run
      // writes one entry per block.
      EXPECT_EQ(flags[b], byBlock.flags) << "block " << b << (shortcut ? " with" : " without");
    }
    EXPECT_EQ(runCells, blockCells);
    EXPECT_EQ(inRun.inkPresence, byBlock.inkPresence);
    EXPECT_EQ(inRun.dotHistory, byBlock.dotHistory);
    EXPECT_EQ(inRun.carryTop, byBlock.carryTop);
    EXPECT_EQ(inRun.carryBottom, byBlock.carryBottom);
    EXPECT_EQ(inRun.pending0, byBlock.pending0);
    EXPECT_EQ(inRun.pending1, byBlock.pending1);
    EXPECT_EQ(inRun.pending2, byBlock.pending2);
  }
}

// A flat white block with 800 arriving: the shortcut passes it on in
// quarters (200 carried right), the quantizer's own inkless rule in
// eighths (three eighths, 300); a white block that is not flat never takes
// the shortcut.
TEST_F(QuantizeRun1, FlatWhiteBlockTakesTheShortcutShares) {
  struct Case {
    bool flat;
    bool shortcut;
    int32_t carried;
  };
  // All three cases ask for quarters, yet only the first gets them: the shares apply only where
  // the block is flat and the shortcut is on.
  for (const Case c : {Case{true, true, 200}, Case{true, false, 300}, Case{false, true, 300}}) {
    std::array<int32_t, 120> cells{};
    cells.fill(0);
    ChannelState channel = FreshChannel(cells.data() + 40, kOneBitInkPresenceStart);
    channel.errors[kFirstColumn] = 800;
    const BlockLevels white = Levels(0, 0, 0, 0, c.flat);
    // Starts with every bit set, so the expected 0 proves that the run wrote the entry, even for a
    // block without ink.
    uint8_t flags = 0xFF;
    QuantizeBlockRun1(Run(&white, 1, c.shortcut, InklessShares::kQuarters), thresholds.data(),
                      channel, &flags);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(channel.carryTop, c.carried) << c.flat << c.shortcut;
    // One inkless block shifts the presence history down by one place, whichever way it was
    // handled.
    EXPECT_EQ(channel.inkPresence, kOneBitInkPresenceStart >> 1);
  }
}

}  // namespace
}  // namespace pzn::blocked
