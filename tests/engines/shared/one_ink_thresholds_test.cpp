/*
 * Checks how the four spread limits are picked and how the 256-entry threshold table is computed.
 * The limits depend on engine kind, on the relation between the two resolutions and, for kind 1,
 * on the duty at level 0; a refused call must leave the caller's array as it was. The threshold
 * table scales a built-in base value by a weight taken from the ramp entry of the same index, then
 * adds an offset, so a flat ramp of 255 shows the base table itself.
 */
#include "engines/shared/one_ink_thresholds.h"

#include <gtest/gtest.h>

#include <array>

namespace pzn {
namespace {

using Limits = std::array<int32_t, 4>;

struct SpreadCase {
  int engineKind;
  int32_t hRes;
  int32_t vRes;
  int32_t dutyAt0;
  Limits expected;
};

class SpreadLimitsTest : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadLimitsTest, PicksLimitsForResolutionAndDuty) {
  const SpreadCase& c = GetParam();
  // No expected row holds -1, so an entry the call fails to write shows up in the comparison.
  Limits limits{-1, -1, -1, -1};
  ASSERT_EQ(PickSpreadLimits(c.engineKind, c.hRes, c.vRes, c.dutyAt0, limits.data()), RC_OK);
  EXPECT_EQ(limits, c.expected);
}

// For kind 1 the duty picks the row at 1440 x 720: 250 gives 17, 350 gives 20 and 500 gives 52 as
// first limit. The other 2:1 pairs, 720 x 360 and 2880 x 1440, share one row whatever the listed
// duty.
INSTANTIATE_TEST_SUITE_P(
    Tables, SpreadLimitsTest,
    ::testing::Values(
        SpreadCase{1, 720, 720, 350, {37, 20, 5, 2}}, SpreadCase{1, 1440, 720, 350, {20, 10, 5, 3}},
        SpreadCase{1, 1440, 720, 250, {17, 9, 4, 2}}, SpreadCase{1, 1440, 720, 500, {52, 20, 8, 4}},
        SpreadCase{1, 360, 360, 250, {32, 9, 4, 2}}, SpreadCase{1, 1440, 1440, 500, {55, 22, 8, 3}},
        SpreadCase{1, 720, 360, 250, {40, 5, 2, 0}}, SpreadCase{1, 720, 360, 350, {40, 5, 2, 0}},
        SpreadCase{1, 2880, 1440, 500, {40, 5, 2, 0}},
        // Kind 2 ignores the duty; 1440 x 720 is a plain 2:1 pair.
        SpreadCase{2, 720, 360, 0, {14, 3, 0, 0}}, SpreadCase{2, 1440, 720, 0, {14, 3, 0, 0}},
        SpreadCase{2, 2880, 720, 0, {14, 3, 0, 0}}, SpreadCase{2, 720, 720, 250, {15, 3, 1, 0}},
        SpreadCase{2, 720, 1440, 0, {111, 8, 2, 0}}));

struct SpreadRefusal {
  int engineKind;
  int32_t hRes;
  int32_t vRes;
  int32_t dutyAt0;
  int32_t result;
};

class SpreadLimitsRefusalTest : public ::testing::TestWithParam<SpreadRefusal> {};

TEST_P(SpreadLimitsRefusalTest, RefusesAndLeavesOutputsAlone) {
  const SpreadRefusal& c = GetParam();
  Limits limits{-7, -7, -7, -7};
  EXPECT_EQ(PickSpreadLimits(c.engineKind, c.hRes, c.vRes, c.dutyAt0, limits.data()), c.result);
  // All four entries must keep their starting value, so a caller can rely on its old limits after
  // an error.
  EXPECT_EQ(limits, (Limits{-7, -7, -7, -7}));
}

// Kind 1 refuses the 4:1 and 1:2 pairs that kind 2 accepts. A bad pair is an argument error, a
// duty other than 250, 350 or 500 a resource error, and that holds even at 720 x 360, where the
// limits are the same for each listed duty.
INSTANTIATE_TEST_SUITE_P(Errors, SpreadLimitsRefusalTest,
                         ::testing::Values(SpreadRefusal{1, 2880, 720, 350, RC_BAD_ARG1},
                                           SpreadRefusal{1, 720, 1440, 350, RC_BAD_ARG1},
                                           SpreadRefusal{1, 720, 720, 300, RC_BAD_RESOURCE},
                                           SpreadRefusal{1, 720, 360, 100, RC_BAD_RESOURCE},
                                           // The resolution is judged before the duty.
                                           SpreadRefusal{1, 720, 1440, 300, RC_BAD_ARG1},
                                           SpreadRefusal{2, 720, 500, 0, RC_BAD_ARG1},
                                           SpreadRefusal{2, 720, 2160, 0, RC_BAD_ARG1}));

std::array<int16_t, 256> FlatRamp(int16_t value) {
  std::array<int16_t, 256> ramp;
  ramp.fill(value);
  return ramp;
}

std::array<int16_t, 256> Thresholds(int engineKind, int32_t hRes, int32_t vRes,
                                    const std::array<int16_t, 256>& ramp) {
  std::array<int16_t, 256> table;
  // Entries left unwritten stay at -1, a value that none of the expected entries has.
  table.fill(-1);
  BuildThresholdTable(engineKind, hRes, vRes, ramp.data(), table.data());
  return table;
}

TEST(ThresholdTableTest, FlatRampGivesTheBaseTable) {
  // A ramp entry of 255 gives weight 255 + (255 - 255) / 3 = 255, which leaves the base value
  // unscaled.
  const auto table = Thresholds(2, 720, 720, FlatRamp(255));
  const int16_t head[] = {128, 41, 44, 47, 50, 53, 56, 58, 61, 64, 67, 68};
  for (int j = 0; j < 12; ++j) EXPECT_EQ(table[j], head[j]) << "entry " << j;
  EXPECT_EQ(table[127], 127);
  const int16_t tail[] = {205, 208, 211, 214, 128};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(table[251 + j], tail[j]) << "entry " << 251 + j;
}

// The base entries 128 and 41 become 30 and 35; entry 2 and the last entry keep their base values.
TEST(ThresholdTableTest, Kind2At1440x720LowersTheFirstTwoEntries) {
  const auto table = Thresholds(2, 1440, 720, FlatRamp(255));
  EXPECT_EQ(table[0], 30);
  EXPECT_EQ(table[1], 35);
  EXPECT_EQ(table[2], 44);
  EXPECT_EQ(table[255], 128);
}

// The lowering needs both the kind and the exact pair: sharing the width, the height or the kind
// alone is not enough.
TEST(ThresholdTableTest, OnlyKind2At1440x720IsLowered) {
  const auto base = Thresholds(2, 720, 720, FlatRamp(255));
  EXPECT_EQ(Thresholds(1, 1440, 720, FlatRamp(255)), base);
  EXPECT_EQ(Thresholds(2, 1440, 1440, FlatRamp(255)), base);
  EXPECT_EQ(Thresholds(2, 2880, 720, FlatRamp(255)), base);
}

// Ramp of a kind-1 table with dutyAt0 250 and dutyAt255 100.
std::array<int16_t, 256> HeavyDotRamp() {
  std::array<int16_t, 256> ramp;
  for (int k = 0; k < 256; ++k) {
    ramp[k] = static_cast<int16_t>((100 * 255 + (150 * (255 - k) * (255 - k) + 1) / 255) / 100);
  }
  return ramp;
}

TEST(ThresholdTableTest, HeavyDotsRaiseTheLightThresholds) {
  const auto ramp = HeavyDotRamp();
  ASSERT_EQ(ramp[0], 637);
  ASSERT_EQ(ramp[255], 255);
  const auto table = Thresholds(1, 720, 720, ramp);
  const int16_t head[] = {128, 51, 56, 60, 64};
  // Entry 2: ramp[2] is 631, so the weight is 255 + 376 / 3 = 380, and 25 * 380 / 255 = 37 plus 19
  // gives 56. Entry 0 stays 128 although ramp[0] is 637.
  for (int j = 0; j < 5; ++j) EXPECT_EQ(table[j], head[j]) << "entry " << j;
}

TEST(ThresholdTableTest, DivisionsTruncateTowardZero) {
  auto ramp = FlatRamp(255);
  // (254 - 255) / 3 is 0, not -1: entry 1 stays 41.
  ramp[1] = 254;
  // Weight 255 + (0 - 255) / 3 = 170: 25 x 170 / 255 = 16, plus 19.
  ramp[2] = 0;
  // Weight 255 - 33023 / 3 = -10752: 233 x -10752 / 255 = -9824 (toward
  // zero), plus -2520 / 128 = -19.
  ramp[254] = -32768;
  const auto table = Thresholds(2, 720, 720, ramp);
  // Rounding down would make the weight 254 and this entry 40.
  EXPECT_EQ(table[1], 41);
  EXPECT_EQ(table[2], 35);
  EXPECT_EQ(table[254], -9843);
}

}  // namespace
}  // namespace pzn
