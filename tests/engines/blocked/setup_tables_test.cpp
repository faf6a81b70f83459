/*
 * Pins the byte layout of the dense colour grid, the rising 32-step scale and the place of column
 * 0 in an error row, so that a change to any of them fails here.
 */
#include <gtest/gtest.h>

#include "engines/blocked/setup/tables.h"

namespace pzn::blocked {
namespace {

TEST(TablesLayout, DenseNodesRunWithTheLastAxisFastest) {
  EXPECT_EQ(DenseNodeOffset(0, 0, 0, 0), 0u);
  EXPECT_EQ(DenseNodeOffset(0, 0, 0, 1), 8u);
  EXPECT_EQ(DenseNodeOffset(0, 0, 1, 0), 32u * 8);
  EXPECT_EQ(DenseNodeOffset(0, 1, 0, 0), 32u * 32 * 8);
  EXPECT_EQ(DenseNodeOffset(1, 0, 0, 0), 32u * 32 * 32 * 8);
  // The last node starts at 31 x (32768 + 1024 + 32 + 1) x 8 = 8388600, and its 8 bytes end
  // exactly at the table size of 8388608.
  EXPECT_EQ(DenseNodeOffset(31, 31, 31, 31) + kDenseNodeBytes, kDenseNodeCount * kDenseNodeBytes);
}

TEST(TablesLayout, GridRisesFromZeroToFull) {
  EXPECT_EQ(kGrid32[0], 0);
  EXPECT_EQ(kGrid32[31], 255);
  for (int n = 1; n < kDenseNodesPerAxis; ++n) EXPECT_GT(kGrid32[n], kGrid32[n - 1]);
}

TEST(TablesLayout, ErrorRowStartsAfterItsMargin) {
  HalftoneInstance instance{};
  int32_t cells[kErrorRowCount][2 * kErrorRowMargin + 4] = {};
  for (int r = 0; r < kErrorRowCount; ++r) instance.blocks[kErrorRowFirstSlot + r].ptr = cells[r];
  EXPECT_EQ(ErrorRow(&instance, 0), &cells[0][kErrorRowMargin]);
  EXPECT_EQ(ErrorRow(&instance, 20) - kErrorRowMargin, &cells[20][0]);
}

}  // namespace
}  // namespace pzn::blocked
