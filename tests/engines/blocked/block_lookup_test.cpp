/*
 * Checks how a two-by-two pixel block becomes ink values in the two-bit engine: picking grid nodes
 * for a pixel, deciding whether the block is flat, and averaging a flat block with the one before
 * it. The fixture fills two tables with bytes computed from node and byte index, so an expected
 * ink value can be read back from the grid. ConvertBlock ties the steps together and carries its
 * state between calls in memory_, so the order of blocks within a test matters. LookupInks,
 * IsFlatBlock and NearStoredPixel are also tested on their own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engines/blocked/two_bit/frame.h"
#include "engines/blocked/two_bit_fixture.h"

namespace pzn::blocked {
namespace {

using testing::TwoBitInstance;

// Node bytes that tell nodes and tables apart.
uint8_t Pattern(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3, int b) {
  // The axis factors differ, so exchanging two unequal node indices changes the byte. Sums above
  // 255 wrap: node 7 on all axes with b = 6 gives 182 + 78 = 260, kept as 4. Expectations
  // therefore read the grid instead of repeating this formula.
  return static_cast<uint8_t>(3 * i0 + 5 * i1 + 7 * i2 + 11 * i3 + 13 * b);
}

class ConvertBlockTest : public ::testing::Test {
 protected:
  ConvertBlockTest() : lut_(16) {
    lut_.FillGrid(0, Pattern);
    lut_.FillGrid(1, [](uint32_t i0, uint32_t i1, uint32_t i2, uint32_t i3, int b) {
      return static_cast<uint8_t>(Pattern(i0, i1, i2, i3, b) + 100);
    });
    band_.grids[0] = lut_.Grid(0);
    band_.grids[1] = lut_.Grid(1);
    band_.levelSplit = LevelSplit(lut_.get());
    // With a fixed threshold a test can call LookupInks itself and get the same nodes as
    // ConvertBlock.
    band_.nodeThreshold = 40;
    band_.avgBits = 1;
  }

  static BlockPixels Uniform(uint8_t level) {
    BlockPixels block;
    std::memset(block.pixel, level, sizeof block.pixel);
    std::memset(block.attribute, kFirstTableAttribute, sizeof block.attribute);
    return block;
  }

  // Ink value of byte b at a pixel whose levels all sit on node n: both
  // node choices are node n.
  int32_t OnNode(int table, uint32_t n, int b) const {
    // Each node choice counts its byte twice, so two equal choices add up to four times the byte.
    return 4 * lut_.Grid(table)[DenseNodeOffset(n, n, n, n) + b];
  }

  // Averaging rule handed to ConvertBlock. Bit 0 of avgBits decides the rounding: 3 and 4 give 4
  // when it is set and 3 when it is clear.
  static int32_t Mean(int32_t stored, int32_t fresh, int32_t avgBits) {
    return ((avgBits & 1) + fresh + stored) >> 1;
  }

  TwoBitInstance lut_;
  TwoBitBand band_{};
  // Carries the block before from one ConvertBlock call to the next. Each test gets a new fixture
  // and so a blank memory, which leaves its first block unaveraged.
  FlatMemory memory_{};
  InkValues inks_[4];
};

TEST_F(ConvertBlockTest, NodeChoiceFollowsTheWeightsAndTheThreshold) {
  // Level 2 lies between nodes 0 and 1 with weight 127 of node 0: the first
  // choice (threshold w) takes node 1 when 127 <= w, the second (w + 128)
  // always does.
  const uint8_t pixel[4] = {2, 0, 0, 0};
  // At both thresholds the first choice stays on node 0, since 127 > w, while the second
  // threshold, 128 or 254, takes node 1.
  for (int32_t w : {0, 126}) {
    InkValues inks;
    LookupInks(lut_.Grid(0), band_.levelSplit, pixel, w, inks);
    const uint8_t* node0 = lut_.Grid(0) + DenseNodeOffset(0, 0, 0, 0);
    const uint8_t* node1 = lut_.Grid(0) + DenseNodeOffset(1, 0, 0, 0);
    for (int b = 0; b < kDenseNodeBytes; ++b) EXPECT_EQ(inks.of[b], 2 * (node0[b] + node1[b]));
  }
  // Level 8 (node 1 at 4, node 2 at 9): weight (9 - 8) x 255 / 5 = 51.
  const uint8_t between[4] = {0, 8, 0, 0};
  InkValues low;
  LookupInks(lut_.Grid(0), band_.levelSplit, between, 50, low);
  InkValues high;
  LookupInks(lut_.Grid(0), band_.levelSplit, between, 52, high);
  // Threshold 50 is below 51, so the first choice keeps node 1 and the second, at 178, takes node
  // 2. Threshold 52 sends both to node 2.
  EXPECT_EQ(low.of[0], 2 * (lut_.Grid(0)[DenseNodeOffset(0, 1, 0, 0)] +
                            lut_.Grid(0)[DenseNodeOffset(0, 2, 0, 0)]));
  EXPECT_EQ(high.of[0], 4 * lut_.Grid(0)[DenseNodeOffset(0, 2, 0, 0)]);
}

TEST_F(ConvertBlockTest, FlatTestAllowsTwentyThreeLevelsOnEveryAxis) {
  struct Case {
    int position;
    int axis;
    int delta;
    bool flat;
  };
  const Case cases[] = {{kBottomRight, 0, 23, true}, {kBottomRight, 3, 24, false},
                        {kTopRight, 1, -23, true},   {kTopRight, 2, 24, false},
                        {kBottomLeft, 2, 23, true},  {kBottomLeft, 0, -24, false}};
  for (const Case& c : cases) {
    BlockPixels block = Uniform(100);
    block.pixel[c.position][c.axis] = static_cast<uint8_t>(100 + c.delta);
    EXPECT_EQ(IsFlatBlock(block), c.flat) << c.position << " " << c.axis << " " << c.delta;
  }
  // Top-right against bottom-left is compared too, top-left against
  // bottom-left is not.
  BlockPixels block = Uniform(100);
  // 120 and 80 are each 20 away from the two pixels left at 100, which passes; only the 40 between
  // them makes the block not flat.
  block.pixel[kTopRight][0] = 120;
  block.pixel[kBottomLeft][0] = 80;
  EXPECT_FALSE(IsFlatBlock(block));
  block = Uniform(100);
  // Top-left stays at 100, so bottom-left is 24 away from it, one past the limit, while every
  // other pair differs by at most 14.
  block.pixel[kBottomLeft][0] = 124;
  block.pixel[kTopRight][0] = 110;
  block.pixel[kBottomRight][0] = 110;
  EXPECT_TRUE(IsFlatBlock(block));
}

TEST_F(ConvertBlockTest, FlatTestHoldsAtEveryPairOfLevels) {
  // One pixel's axis at level a, every other byte at level b: the block is
  // flat exactly when the two levels lie within 23, whichever pixel and
  // axis it is, from the darkest to the lightest levels.
  for (int position = 0; position < 4; ++position) {
    for (int axis = 0; axis < 4; ++axis) {
      for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
          BlockPixels block = Uniform(static_cast<uint8_t>(b));
          block.pixel[position][axis] = static_cast<uint8_t>(a);
          // Int arithmetic keeps the full difference: levels 255 and 0 are 255 apart here, where
          // an eight-bit difference would wrap and look near.
          const bool expected = a - b <= 23 && b - a <= 23;
          if (IsFlatBlock(block) != expected) {
            // Stopping at the first mismatch keeps a broken rule from reporting a large part of
            // the million or so cases.
            ADD_FAILURE() << "position " << position << " axis " << axis << ": " << a << " " << b;
            return;
          }
        }
      }
    }
  }
}

TEST_F(ConvertBlockTest, StoredPixelNearnessHoldsAtEveryPairOfLevels) {
  // The third axis may drift by 20, the others by 8. Both pixels agree on the three axes not under
  // test, so those cannot decide the result.
  const int tolerance[4] = {8, 8, 20, 8};
  for (int axis = 0; axis < 4; ++axis) {
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        uint8_t topLeft[4] = {200, 0, 255, 17};
        uint8_t stored[4] = {200, 0, 255, 17};
        topLeft[axis] = static_cast<uint8_t>(a);
        stored[axis] = static_cast<uint8_t>(b);
        const bool expected = a - b <= tolerance[axis] && b - a <= tolerance[axis];
        if (NearStoredPixel(topLeft, stored) != expected) {
          ADD_FAILURE() << "axis " << axis << ": " << a << " " << b;
          return;
        }
      }
    }
  }
}

TEST_F(ConvertBlockTest, FlatBlockUsesTheMeanPixelInTheTopLeftTable) {
  BlockPixels block = Uniform(36);  // node 6
  const uint8_t tl[4] = {30, 30, 30, 30};
  const uint8_t tr[4] = {40, 40, 40, 40};
  const uint8_t bl[4] = {38, 38, 38, 38};
  std::memcpy(block.pixel[kTopLeft], tl, 4);
  std::memcpy(block.pixel[kTopRight], tr, 4);
  std::memcpy(block.pixel[kBottomLeft], bl, 4);  // mean (30 + 40 + 38 + 36) >> 2 = 36
  // Only top-left selects the second table; the other three attributes still name the first, yet
  // all four outputs must come from table 1. The levels differ by at most 10, which keeps the
  // block flat.
  block.attribute[kTopLeft] = 0x01;
  ASSERT_TRUE(ConvertBlock(band_, block, Mean, memory_, inks_));
  for (int p = 0; p < 4; ++p) {
    for (int b = 0; b < kDenseNodeBytes; ++b) EXPECT_EQ(inks_[p].of[b], OnNode(1, 6, b));
  }
}

TEST_F(ConvertBlockTest, NearFlatBlocksAreAveragedExceptInkByteFour) {
  ASSERT_TRUE(ConvertBlock(band_, Uniform(36), Mean, memory_, inks_));  // node 6
  for (int b = 0; b < kDenseNodeBytes; ++b) EXPECT_EQ(inks_[0].of[b], OnNode(0, 6, b));

  // A drift of 8 is still within the tolerance. Ink byte 0 has 728 fresh and 624 stored, which
  // average to 676.
  ASSERT_TRUE(ConvertBlock(band_, Uniform(44), Mean, memory_, inks_));  // node 7, 8 away
  for (int b : {0, 1, 2, 3, 5, 6}) {
    EXPECT_EQ(inks_[3].of[b], (1 + OnNode(0, 7, b) + OnNode(0, 6, b)) >> 1) << "byte " << b;
  }
  EXPECT_EQ(inks_[3].of[4], OnNode(0, 7, 4));
  const int32_t averaged = inks_[0].of[0];

  // 53 is 9 away from 44, so the fresh 832 stands for ink byte 0; averaging it with 676 would have
  // given 754.
  ASSERT_TRUE(ConvertBlock(band_, Uniform(53), Mean, memory_, inks_));  // node 8, 9 away
  EXPECT_EQ(inks_[0].of[0], OnNode(0, 8, 0));
  EXPECT_NE(inks_[0].of[0], (1 + OnNode(0, 8, 0) + averaged) >> 1);
}

TEST_F(ConvertBlockTest, AveragingAllowsMoreDriftOnTheThirdAxis) {
  BlockPixels first = Uniform(36);
  ASSERT_TRUE(ConvertBlock(band_, first, Mean, memory_, inks_));
  const int32_t stored = inks_[0].of[0];
  BlockPixels second = Uniform(36);
  for (auto& pixel : second.pixel) pixel[2] = 56;  // axis 2 drifts by 20
  ASSERT_TRUE(ConvertBlock(band_, second, Mean, memory_, inks_));
  // The mean of four equal pixels is that pixel. Level 56 need not sit on a node, so the expected
  // value comes from LookupInks with the band's threshold and not from OnNode.
  const uint8_t mean[4] = {36, 36, 56, 36};
  InkValues fresh;
  LookupInks(lut_.Grid(0), band_.levelSplit, mean, band_.nodeThreshold, fresh);
  EXPECT_EQ(inks_[0].of[0], (1 + fresh.of[0] + stored) >> 1);

  // A blank memory lets the first block be stored unaveraged again, so the drift of 9 below is
  // measured from a plain 36.
  memory_ = FlatMemory{};
  ASSERT_TRUE(ConvertBlock(band_, first, Mean, memory_, inks_));
  BlockPixels third = Uniform(36);
  for (auto& pixel : third.pixel) pixel[1] = 45;  // axis 1 drifts by 9
  ASSERT_TRUE(ConvertBlock(band_, third, Mean, memory_, inks_));
  const uint8_t mean3[4] = {36, 45, 36, 36};
  LookupInks(lut_.Grid(0), band_.levelSplit, mean3, band_.nodeThreshold, fresh);
  EXPECT_EQ(inks_[0].of[0], fresh.of[0]);
}

TEST_F(ConvertBlockTest, BlockThatIsNotFlatBreaksTheAveraging) {
  ASSERT_TRUE(ConvertBlock(band_, Uniform(36), Mean, memory_, inks_));
  BlockPixels rough = Uniform(36);
  rough.pixel[kBottomRight][0] = 200;
  rough.attribute[kBottomRight] = 0x00;
  // False reports that the block is not flat, but the inks are filled all the same: here top-left
  // from table 0 and bottom-right from its own pixel in table 1.
  ASSERT_FALSE(ConvertBlock(band_, rough, Mean, memory_, inks_));
  EXPECT_EQ(inks_[kTopLeft].of[0], OnNode(0, 6, 0));
  InkValues own;
  LookupInks(lut_.Grid(1), band_.levelSplit, rough.pixel[kBottomRight], band_.nodeThreshold, own);
  EXPECT_EQ(inks_[kBottomRight].of[0], own.of[0]);
  ASSERT_TRUE(ConvertBlock(band_, Uniform(36), Mean, memory_, inks_));
  EXPECT_EQ(inks_[0].of[0], OnNode(0, 6, 0));  // not averaged: the block before was rough
}

}  // namespace
}  // namespace pzn::blocked
