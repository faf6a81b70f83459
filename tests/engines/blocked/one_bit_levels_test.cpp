/*
 * Checks how the four pixels of a block become ink levels in OneBitLevelLookup. The suite fills
 * two dense tables once with bytes that depend on node, ink and table, so a returned level shows
 * which nodes were averaged and from which table. Tests fill the block, call Lookup with a
 * threshold and a value that supplies rounding bits, then compare the levels or the flat flag. A
 * lookup object remembers the flat block before, so the smoothing tests make their calls in order
 * on one object, while table-driven cases start with a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "engines/blocked/one_bit/levels.h"
#include "engines/blocked/one_bit_fixture.h"

namespace pzn::blocked {
namespace {

using Node = std::array<uint32_t, 4>;

// Byte b of node (i0, i1, i2, i3): a value that tells nodes and inks apart;
// table 1 holds it plus 100.
int32_t NodeByte(int table, const Node& n, int b) {
  // The factors 1, 2, 3 and 5 differ, so a step of one node changes the byte by another amount on
  // each axis. The mask makes the expected value wrap as the stored byte does: node (15, 14, 16,
  // 14) with ink 6 gives 161 + 96 = 257, held as 1.
  return (n[0] + 2 * n[1] + 3 * n[2] + 5 * n[3] + 16 * b + 100 * table) & 0xFF;
}

class OneBitLevels : public ::testing::Test {
 protected:
  // FillUniform writes to the same static tables, so the pattern has to be laid down when this
  // suite starts. Once is enough, because the tests here only read the tables; one that wrote to
  // them would break those after it.
  static void SetUpTestSuite() {
    for (int table = 0; table < 2; ++table) {
      uint8_t* p = DenseTable(table).data();
      for (uint32_t i0 = 0; i0 < 32; ++i0) {
        for (uint32_t i1 = 0; i1 < 32; ++i1) {
          for (uint32_t i2 = 0; i2 < 32; ++i2) {
            for (uint32_t i3 = 0; i3 < 32; ++i3) {
              for (int b = 0; b < 8; ++b) {
                p[DenseNodeOffset(i0, i1, i2, i3) + b] =
                    static_cast<uint8_t>(NodeByte(table, {i0, i1, i2, i3}, b));
              }
            }
          }
        }
      }
    }
  }

  OneBitLevels() : instance(std::make_unique<HalftoneInstance>()) {
    instance->luts[0].gridData = DenseTable(0).data();
    instance->luts[1].gridData = DenseTable(1).data();
    // Gives each axis level a node and a weight, such as {13, 113} for level 100. The instance
    // keeps a bare pointer to the result, which is why split is a member of the fixture and not a
    // local.
    BuildNodeWeights(split.data(), kGrid32);
    instance->blocks[kLevelSplitSlot].ptr = split.data();
  }

  // A level is the mean of the near and the far node's bytes. The bit added before the shift
  // decides how an odd sum rounds: 143 + 154 = 297 gives 148 with bit 0 and 149 with bit 1.
  static int32_t Expected(int table, const Node& a, const Node& b, int ink, int32_t bit) {
    return (NodeByte(table, a, ink) + NodeByte(table, b, ink) + bit) >> 1;
  }

  // Sets the four pixels (TL, TR, BL, BR) and their attributes.
  void SetBlock(const std::array<std::array<uint8_t, 4>, 4>& axes,
                const std::array<uint8_t, 4>& attributes = {0x55, 0x55, 0x55, 0x55}) {
    for (int p = 0; p < 4; ++p) {
      std::copy(axes[p].begin(), axes[p].end(), block.pixel[p]);
      // Attribute 0x55 selects table 0; the other values used in these tests, 0 and 7, select
      // table 1.
      block.attribute[p] = attributes[p];
    }
  }

  std::unique_ptr<HalftoneInstance> instance;
  std::array<uint8_t, 512> split{};
  BlockPixels block{};
  BlockLevels levels{};
};

// Axis levels 3, 5, 255 and 9 split as {0, 63}, {1, 204}, {31, 255} and
// {2, 255}: a node steps up when its weight is at most the threshold.
TEST_F(OneBitLevels, NodeChoiceByThreshold) {
  struct Case {
    int32_t threshold;
    Node nearNode, farNode;
  };
  // The near node compares the weight with the threshold itself, the far node with the threshold
  // plus 128, so 76 tests against 204 and 74 against 202. A weight of 255 is above all of these
  // limits, which keeps axis 2 on node 31, the last one.
  const Case cases[] = {
      {76, {1, 1, 31, 2}, {1, 2, 31, 2}},  // 63 <= 76, 204 <= 204
      {74, {1, 1, 31, 2}, {1, 1, 31, 2}},  // 204 > 202
      {62, {0, 1, 31, 2}, {1, 1, 31, 2}},  // 63 > 62
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.threshold);
    OneBitLevelLookup lookup(JobOf(instance.get()));
    // TR is 197 away from TL on axis 0. That keeps the block from being flat, so TL is looked up
    // from its own levels and not from an average.
    SetBlock({{{3, 5, 255, 9}, {200, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
    lookup.Lookup(block, c.threshold, 1, levels);
    EXPECT_FALSE(levels.flat);
    for (int ink = 0; ink < kInkBytes; ++ink) {
      EXPECT_EQ(levels.level[0][ink], Expected(0, c.nearNode, c.farNode, ink, 1)) << ink;
    }
  }
}

TEST_F(OneBitLevels, EachPositionUsesItsOwnTableWhenNotFlat) {
  // Level 200 is node 25 exactly; level 0 node 0.
  OneBitLevelLookup lookup(JobOf(instance.get()));
  // TR and BR carry attributes other than 0x55 and must read table 1, while TL and BL stay with
  // table 0. Near and far nodes coincide here, so the mean is exact and the rounding bit has no
  // effect.
  SetBlock({{{0, 0, 0, 0}, {200, 0, 0, 0}, {0, 0, 0, 200}, {0, 0, 0, 0}}}, {0x55, 0x00, 0x55, 7});
  lookup.Lookup(block, 0, 2, levels);
  const Node zero{0, 0, 0, 0};
  const Node tr{25, 0, 0, 0};
  const Node bl{0, 0, 0, 25};
  for (int ink = 0; ink < kInkBytes; ++ink) {
    EXPECT_EQ(levels.level[0][ink], Expected(0, zero, zero, ink, 0));
    EXPECT_EQ(levels.level[1][ink], Expected(1, tr, tr, ink, 0));
    EXPECT_EQ(levels.level[2][ink], Expected(0, bl, bl, ink, 0));
    EXPECT_EQ(levels.level[3][ink], Expected(1, zero, zero, ink, 0));
  }
}

TEST_F(OneBitLevels, FlatBlockLooksUpTheAverageInTopLeftsTable) {
  // Axis 0 levels 90, 110, 100, 100: spreads 10, 20 and 10, average 100,
  // which splits as {13, 113}: threshold 120 gives node 14 for both.
  OneBitLevelLookup lookup(JobOf(instance.get()));
  // Only TL's attribute selects table 1. The other three would select table 0, so finding table 1
  // at all four positions shows that TL decides for the whole flat block.
  SetBlock({{{90, 0, 0, 0}, {110, 0, 0, 0}, {100, 0, 0, 0}, {100, 0, 0, 0}}},
           {0, 0x55, 0x55, 0x55});
  lookup.Lookup(block, 120, 0, levels);
  EXPECT_TRUE(levels.flat);
  const Node n{14, 0, 0, 0};
  for (int p = 0; p < 4; ++p) {
    for (int ink = 0; ink < kInkBytes; ++ink) {
      EXPECT_EQ(levels.level[p][ink], Expected(1, n, n, ink, 0)) << p << " " << ink;
    }
  }
}

TEST_F(OneBitLevels, FlatnessAllowsSpreadsUpTo23) {
  struct Case {
    std::array<std::array<uint8_t, 4>, 4> axes;
    bool flat;
  };
  // The limit is inclusive: 73 - 50 = 23 is still flat, 74 - 50 = 24 is not. In the last case BL
  // and BR are 46 apart, but each is only 23 from the 50 of the top pixels.
  const Case cases[] = {
      {{{{0, 50, 0, 0}, {0, 73, 0, 0}, {0, 50, 0, 0}, {0, 50, 0, 0}}}, true},
      {{{{0, 50, 0, 0}, {0, 74, 0, 0}, {0, 50, 0, 0}, {0, 50, 0, 0}}}, false},
      {{{{0, 0, 0, 50}, {0, 0, 0, 50}, {0, 0, 0, 50}, {0, 0, 0, 74}}}, false},
      {{{{0, 0, 50, 0}, {0, 0, 50, 0}, {0, 0, 26, 0}, {0, 0, 50, 0}}}, false},
      // BL and BR are never compared with each other.
      {{{{0, 0, 50, 0}, {0, 0, 50, 0}, {0, 0, 27, 0}, {0, 0, 73, 0}}}, true},
  };
  for (const Case& c : cases) {
    OneBitLevelLookup lookup(JobOf(instance.get()));
    SetBlock(c.axes);
    lookup.Lookup(block, 0, 0, levels);
    EXPECT_EQ(levels.flat, c.flat);
  }
}

// Two flat blocks in a row, every pixel of a block equal. At threshold 30,
// 100 splits as {13, 113} (nodes 13 and 14), 108 as {14, 127} (14, 15),
// 109 as {14, 95} (14, 15), 120 as {15, 28} (16, 16).
TEST_F(OneBitLevels, SimilarFlatBlocksAreSmoothed) {
  const Node firstNear{13, 13, 13, 13};
  const Node firstFar{14, 14, 14, 14};
  struct Case {
    std::array<uint8_t, 4> secondAxes;
    Node nearNode, farNode;
    bool smoothed;
  };
  // Blocks count as similar when axes 0, 1 and 3 each differ by at most 8 from the block before:
  // 108 against 100 passes, 109 fails on any of the three. Axis 2 is not compared, as the first
  // case smooths although it moves from 100 to 120.
  const Case cases[] = {
      {{108, 100, 120, 100}, {14, 13, 16, 13}, {15, 14, 16, 14}, true},
      {{109, 100, 100, 100}, {14, 13, 13, 13}, {15, 14, 14, 14}, false},
      {{100, 100, 100, 109}, {13, 13, 13, 14}, {14, 14, 14, 15}, false},
      {{100, 109, 100, 100}, {13, 14, 13, 13}, {14, 15, 14, 14}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondAxes[0] + c.secondAxes[3]);
    // A new object for each case, since a lookup left over from the case before would already hold
    // a flat block to smooth with.
    OneBitLevelLookup lookup(JobOf(instance.get()));
    const std::array<uint8_t, 4> first{100, 100, 100, 100};
    SetBlock({first, first, first, first});
    lookup.Lookup(block, 30, 0x5, levels);
    int32_t stored[kInkBytes];
    for (int ink = 0; ink < kInkBytes; ++ink) {
      stored[ink] = Expected(0, firstNear, firstFar, ink, 1);
      ASSERT_EQ(levels.level[0][ink], stored[ink]);
    }
    SetBlock({c.secondAxes, c.secondAxes, c.secondAxes, c.secondAxes});
    lookup.Lookup(block, 30, 0x6, levels);
    for (int ink = 0; ink < kInkBytes; ++ink) {
      const int32_t sum = NodeByte(0, c.nearNode, ink) + NodeByte(0, c.farNode, ink);
      // Smoothing weighs the new mean by a quarter and the stored level by three quarters, rounded
      // by the low three bits of the last value passed. For ink 0 of the first case: sum 153 + 161
      // = 314, stored 149, (314 + 6 + 894) >> 3 = 151 instead of 157. Ink 4 keeps the plain mean,
      // with the low bit of 6, which is 0.
      const int32_t expected =
          c.smoothed && ink != 4 ? (sum + 6 + 6 * stored[ink]) >> 3 : (sum + 0) >> 1;
      EXPECT_EQ(levels.level[3][ink], expected) << ink;
    }
  }
}

TEST_F(OneBitLevels, SmoothingNeedsTheBlockBeforeToBeFlat) {
  OneBitLevelLookup lookup(JobOf(instance.get()));
  const std::array<uint8_t, 4> gray{100, 100, 100, 100};
  SetBlock({gray, gray, gray, gray});
  lookup.Lookup(block, 30, 0, levels);
  // TR is 100 away from TL on axis 0, so this block between two equal gray ones is not flat.
  SetBlock({gray, {200, 0, 0, 0}, gray, gray});
  lookup.Lookup(block, 30, 0, levels);
  ASSERT_FALSE(levels.flat);
  SetBlock({gray, gray, gray, gray});
  lookup.Lookup(block, 30, 7, levels);
  const Node nearNode{13, 13, 13, 13};
  const Node farNode{14, 14, 14, 14};
  for (int ink = 0; ink < kInkBytes; ++ink) {
    // The plain mean is expected, rounded by the low bit of 7: ink 0 gives (143 + 154 + 1) >> 1 =
    // 149.
    EXPECT_EQ(levels.level[0][ink], Expected(0, nearNode, farNode, ink, 1)) << ink;
  }
}

TEST_F(OneBitLevels, SmoothedLevelsAreStoredForTheNextBlock) {
  // A third similar block smooths with the second block's smoothed level.
  OneBitLevelLookup lookup(JobOf(instance.get()));
  const std::array<uint8_t, 4> gray{100, 100, 100, 100};
  SetBlock({gray, gray, gray, gray});
  int32_t expected[kInkBytes];
  const Node nearNode{13, 13, 13, 13};
  const Node farNode{14, 14, 14, 14};
  for (int ink = 0; ink < kInkBytes; ++ink) expected[ink] = Expected(0, nearNode, farNode, ink, 0);
  lookup.Lookup(block, 30, 0, levels);
  for (int round = 0; round < 2; ++round) {
    lookup.Lookup(block, 30, 3, levels);
    for (int ink = 0; ink < kInkBytes; ++ink) {
      const int32_t sum = NodeByte(0, nearNode, ink) + NodeByte(0, farNode, ink);
      // Each round feeds its own result into the next through expected, just as the lookup keeps
      // the smoothed level. Ink 0 gives (297 + 3 + 6 x 148) >> 3 = 148; ink 4 depends on the
      // current nodes alone.
      expected[ink] = ink == 4 ? (sum + 1) >> 1 : (sum + 3 + 6 * expected[ink]) >> 3;
      EXPECT_EQ(levels.level[0][ink], expected[ink]) << round << " " << ink;
    }
  }
}

}  // namespace
}  // namespace pzn::blocked
