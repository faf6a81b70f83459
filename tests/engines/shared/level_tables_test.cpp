/*
 * Checks two 256-level tables against values worked by hand: one pairs each level with its lower
 * node and a weight, the other is a ramp of 16-bit entries built from two duty percentages. In the
 * weight table the node index sits at 2 * level and that node's share of 255 right after it,
 * shrinking as the level nears the next node. The ramp follows the square of (255 - k) in integer
 * steps, so truncation and wrapping are part of the expected values.
 */
#include <gtest/gtest.h>

#include "engines/shared/shared_records.h"
#include "support/halftone_records.h"

namespace pzn {
namespace {

TEST(NodeWeights, ThreeNodesGiveTheWorkedWeights) {
  uint8_t nodes[64] = {0, 128, 255};
  uint8_t weights[512];
  BuildNodeWeights(weights, nodes);
  struct Case {
    int level;
    int node;
    int weight;
  };
  // Level 64: (128 - 64) * 255 / 128 = 127; level 200: 55 * 255 / 127 = 110.
  const Case cases[] = {{0, 0, 255},   {1, 0, 253},   {64, 0, 127}, {127, 0, 1},
                        {128, 1, 255}, {200, 1, 110}, {254, 1, 2},  {255, 2, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(weights[2 * c.level], c.node) << c.level;
    EXPECT_EQ(weights[2 * c.level + 1], c.weight) << c.level;
  }
}

// With a node at each level the gap is 1, so the weight is 1 * 255 / 1 = 255. Level 255 has no
// next node and must get full weight as well.
TEST(NodeWeights, EveryLevelANodeGivesFullWeight) {
  uint8_t nodes[256];
  for (int i = 0; i < 256; ++i) nodes[i] = static_cast<uint8_t>(i);
  uint8_t weights[512];
  BuildNodeWeights(weights, nodes);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(weights[2 * i], i);
    EXPECT_EQ(weights[2 * i + 1], 255);
  }
}

TEST(NodeWeights, ABrokenListNeverDividesByZero) {
  // A repeated node stops the walk at level 6; a list not starting at 0 has
  // no lower node for the levels before its first node.
  uint8_t repeated[256] = {0, 5, 5};
  uint8_t weights[512];
  BuildNodeWeights(weights, repeated);
  EXPECT_EQ(weights[2 * 4], 0);
  // Level 4 is 1 below the node at 5, so node 0 gets (5 - 4) * 255 / 5 = 51.
  EXPECT_EQ(weights[2 * 4 + 1], 51);
  EXPECT_EQ(weights[2 * 6], 1);
  EXPECT_EQ(weights[2 * 6 + 1], 255);
  EXPECT_EQ(weights[2 * 255], 1);
  uint8_t late[256] = {10, 255};
  BuildNodeWeights(weights, late);
  EXPECT_EQ(weights[2 * 3], 0);
  EXPECT_EQ(weights[2 * 3 + 1], 255);
  EXPECT_EQ(weights[2 * 10], 0);
  EXPECT_EQ(weights[2 * 10 + 1], 255);
  EXPECT_EQ(weights[2 * 11], 0);
  // 62220 / 245 truncates to 253.
  EXPECT_EQ(weights[2 * 11 + 1], 244 * 255 / 245);
}

using pzn::testing::LutBuilder;

TEST(RampTable, EngineKindOneWithMethodZeroFollowsTheDutyPercentages) {
  int16_t ramp[256];
  BuildRampTable(1, 0, LutBuilder().DutyPercent(350, 100), ramp);
  // (25500 + (250 * 65025 + 1) / 255) / 100 = (25500 + 63750) / 100 = 892.
  EXPECT_EQ(ramp[0], 892);
  EXPECT_EQ(ramp[255], 255);
  // k = 128: (25500 + (250 * 127 * 127 + 1) / 255) / 100 = (25500 + 15812) / 100.
  EXPECT_EQ(ramp[128], 413);
  for (int k = 1; k < 256; ++k) EXPECT_LE(ramp[k], ramp[k - 1]);
}

TEST(RampTable, DivisionsTruncateTowardZero) {
  int16_t ramp[256];
  // k = 0: (50 * 255 + (-50 * 65025 + 1) / 255) / 100 = (12750 - 12749) / 100 = 0.
  BuildRampTable(1, 0, LutBuilder().DutyPercent(0, 50), ramp);
  EXPECT_EQ(ramp[0], 0);
  // k = 254: (12750 + (-50 + 1) / 255) / 100 = 127.
  EXPECT_EQ(ramp[254], 127);
  EXPECT_EQ(ramp[255], 127);
}

TEST(RampTable, OtherKindsAndMethodsUseOneHundredPercent) {
  const CmLut lut = LutBuilder().DutyPercent(350, 100);
  // Kind 1 with method 0 gives 892 at entry 0 for this same table, so a flat 255 shows that the
  // duties are not used here.
  for (auto [kind, method] : {std::pair{2, 0}, std::pair{1, 4}, std::pair{2, 5}}) {
    int16_t ramp[256];
    BuildRampTable(kind, method, lut, ramp);
    for (int16_t entry : ramp) ASSERT_EQ(entry, 255) << kind << " " << method;
  }
}

TEST(RampTable, LargeDutyDifferencesWrapAsThirtyTwoBitArithmetic) {
  int16_t ramp[256];
  BuildRampTable(1, 0, LutBuilder().DutyPercent(32767, -32768), ramp);
  // (32767 - -32768) * 65025 + 1 wraps to -33553920 (mod 2^32); / 255 gives
  // -131584; -32768 * 255 = -8355840; (-8355840 - 131584) / 100 = -84874,
  // stored as a 16-bit entry.
  EXPECT_EQ(ramp[0], static_cast<int16_t>(-84874));
}

}  // namespace
}  // namespace pzn
