/*
 * Checks two tables the setup steps prepare: the split of each level between neighbouring grid
 * nodes, and the threshold curve chosen by the ratio of the two resolutions. The curves are tested
 * by calling the builder directly, then through a stepped instance, where the two modes treat a
 * ratio without a curve differently.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engines/blocked/setup/block_thresholds.h"
#include "engines/blocked/setup/tables.h"
#include "setup_fixture.h"

namespace pzn::blocked {
namespace {

using testing::BlockedInstance;
using testing::BlockParams;
using testing::SourceTable;

TEST(LevelSplit, WeighsTheLowerGridNode) {
  SourceTable table;
  BlockedInstance t(BlockParams(2), table.lut);
  t.Complete();
  const LevelSplitEntry* split = LevelSplit(t.instance);
  struct Case {
    int level, node, weight;
  };
  // Between nodes n and n + 1: weight (level(n+1) - v) x 255 / step.
  for (const Case& c : {Case{0, 0, 255}, Case{2, 0, 127}, Case{4, 1, 255}, Case{5, 1, 204},
                        Case{254, 30, 25}, Case{255, 31, 255}}) {
    // Level 5 lies between node 1 (level 4) and node 2 (level 9): (9 - 5) x 255 / 5 = 204. Level 2
    // gives 127.5, cut to 127. Level 255 is the last node itself and takes the full weight.
    EXPECT_EQ(split[c.level].node, c.node) << c.level;
    EXPECT_EQ(split[c.level].weight, c.weight) << c.level;
  }
}

std::vector<int16_t> Thresholds(int32_t hRes, int32_t vRes) {
  // The curves hold no negative entry, so a -1 that survives shows that the builder wrote nothing.
  std::vector<int16_t> thresholds(256, -1);
  BuildBlockThresholds(hRes, vRes, thresholds.data());
  return thresholds;
}

TEST(BlockThresholds, SquareCurveWorkedEntries) {
  // The first piece climbs from 420 to 1188 over 12 entries, 64 per entry: entry 6 is 420 + 6 x 64
  // = 804. Entry 13 starts a new piece and drops to 708.
  const std::vector<int16_t> t = Thresholds(720, 720);
  EXPECT_EQ(t[0], 420);
  EXPECT_EQ(t[1], 484);
  EXPECT_EQ(t[6], 804);
  EXPECT_EQ(t[12], 1188);
  EXPECT_EQ(t[13], 708);
  // 45 .. 55 falls from 1192 to 1140: entry 46 is 1186.8.
  EXPECT_EQ(t[46], 1187);
  EXPECT_EQ(t[255], 2600);
}

TEST(BlockThresholds, EveryCurveMeetsItsBreakpoints) {
  struct Curve {
    int32_t hRes, vRes;
    // Pairs of entry and height; the stored threshold is four times the height. Neighbouring
    // entries such as 40 and 41 are a jump between two pieces, with nothing interpolated.
    std::vector<std::pair<int, int>> points;
  };
  const Curve curves[] = {
      {1440,
       720,
       {{0, 70}, {1, 80}, {2, 100}, {5, 183}, {14, 170}, {40, 220}, {41, 280}, {255, 640}}},
      {2880, 720, {{0, 48}, {16, 302}, {17, 208}, {120, 382}, {230, 605}, {255, 645}}},
      {360, 720, {{0, 120}, {10, 292}, {11, 169}, {50, 293}, {200, 550}, {255, 650}}},
      {720, 720, {{0, 105}, {12, 297}, {13, 177}, {180, 550}, {200, 550}, {255, 650}}},
      // Equal is tested before the other ratios.
      {0, 0, {{0, 105}, {12, 297}, {13, 177}, {255, 650}}},
  };
  for (const Curve& c : curves) {
    const std::vector<int16_t> t = Thresholds(c.hRes, c.vRes);
    for (const auto& [x, y] : c.points)
      EXPECT_EQ(t[x], 4 * y) << c.hRes << "x" << c.vRes << " " << x;
  }
  // 2 : 1 between 2 (400) and 5 (732): entry 3 is 510.67.
  EXPECT_EQ(Thresholds(1440, 720)[3], 511);
}

TEST(BlockThresholds, OnlyTheFourRatiosHaveCurves) {
  EXPECT_TRUE(HasThresholdCurve(720, 720));
  EXPECT_TRUE(HasThresholdCurve(1440, 720));
  EXPECT_TRUE(HasThresholdCurve(1440, 360));
  EXPECT_TRUE(HasThresholdCurve(720, 1440));
  EXPECT_FALSE(HasThresholdCurve(720, 2880));
  EXPECT_FALSE(HasThresholdCurve(1080, 720));
  EXPECT_EQ(Thresholds(1080, 720)[0], -1);  // nothing written
}

TEST(BlockThresholds, StepThreeBuildsTheCurveOfTheRatio) {
  SourceTable table;
  HalftoneParams params = BlockParams(2);
  params.hRes = 1440;
  params.vRes = 720;
  BlockedInstance t(params, table.lut);
  t.Complete();
  EXPECT_EQ(BlockThresholds(t.instance)[0], 280);
  EXPECT_EQ(BlockThresholds(t.instance)[255], 2560);
}

TEST(BlockThresholds, Mode8RefusesARatioWithoutCurve) {
  SourceTable table;
  HalftoneParams params = BlockParams(1);
  params.method = 6;
  params.hRes = 1080;
  params.vRes = 720;
  BlockedInstance t(params, table.lut);
  ASSERT_EQ(t.Step(testing::StandardList()), RC_OK);
  ASSERT_EQ(t.Step({}), RC_OK);
  // The ratio 3 : 2 passes the first two steps and is refused only with the matrix, in the third.
  EXPECT_EQ(t.Step(testing::PatternMatrix()), RC_UNSUPPORTED);
  EXPECT_EQ(t.next, -1);
}

TEST(BlockThresholds, Mode7LeavesARatioWithoutCurveToTheBand) {
  SourceTable table;
  HalftoneParams params = BlockParams(2);
  params.hRes = 1080;
  params.vRes = 720;
  BlockedInstance t(params, table.lut);
  t.Complete();
  EXPECT_EQ(t.next, -1);
  // All steps succeed here, but no curve is built and the entry stays 0, so a zero entry means
  // that the table has not been filled.
  EXPECT_EQ(BlockThresholds(t.instance)[100], 0);
}

}  // namespace
}  // namespace pzn::blocked
