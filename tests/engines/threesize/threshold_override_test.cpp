/*
 * Checks how OverrideThresholds rewrites a 256-entry threshold table in place: 1440 and 2880
 * replace all of it with a fixed table, whereas 720 and 360 keep the caller's table and lift only
 * a run of low entries.
 */
#include "engines/threesize/setup/threshold_override.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pzn::threesize {
namespace {

TEST(OverrideThresholds, FixedTablesAt1440And2880) {
  int16_t table[256];
  std::fill_n(table, 256, 7);
  OverrideThresholds(table, 1440);
  EXPECT_TRUE(std::equal(table, table + 256, kThresholds1440));
  EXPECT_EQ(table[0], 128);
  EXPECT_EQ(table[1], 29);
  EXPECT_EQ(table[127], 125);
  EXPECT_EQ(table[238], 198);
  EXPECT_EQ(table[255], 215);
  OverrideThresholds(table, 2880);
  EXPECT_TRUE(std::equal(table, table + 256, kThresholds2880));
  EXPECT_EQ(table[1], 30);
  EXPECT_EQ(table[128], 161);
  EXPECT_EQ(table[255], 193);
}

TEST(OverrideThresholds, OtherResolutionsRaiseTheLightEnd) {
  int16_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<int16_t>(i);
  OverrideThresholds(table, 720);
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(table[1], 30);
  // With table[i] = i, entries 2 to 37 rise to 38 and entry 38 already holds it; 39 is the first
  // higher value and ends the run.
  for (int i = 2; i <= 38; ++i) EXPECT_EQ(table[i], 38) << i;
  EXPECT_EQ(table[39], 39);
}

TEST(OverrideThresholds, RaiseStopsAtTheFirstHigherEntryAndBefore254) {
  int16_t table[256];
  std::fill_n(table, 256, 10);
  // This 50 exceeds 38 and ends the run, so the 10s behind it stay although they are lower.
  table[5] = 50;
  OverrideThresholds(table, 360);
  EXPECT_EQ(table[4], 38);
  EXPECT_EQ(table[5], 50);
  EXPECT_EQ(table[6], 10);

  std::fill_n(table, 256, 10);
  OverrideThresholds(table, 720);
  EXPECT_EQ(table[253], 38);
  EXPECT_EQ(table[254], 10);
  EXPECT_EQ(table[255], 10);
}

}  // namespace
}  // namespace pzn::threesize
