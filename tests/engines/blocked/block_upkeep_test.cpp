#include <gtest/gtest.h>

#include <vector>

#include "engines/blocked/block/upkeep.h"

namespace pzn::blocked {
namespace {

constexpr int32_t kWidth = 20;
constexpr int kRows = 3;

// Three error rows whose cells all hold 7 (margins included), so that every
// cleared column shows as 0.
class UpkeepTest : public ::testing::Test {
 protected:
  UpkeepTest() {
    for (int r = 0; r < kRows; ++r) {
      storage_[r].assign(kWidth + 80, 7);
      rows_[r] = storage_[r].data() + 40;
    }
  }

  void Upkeep(int32_t lastRow, int32_t lastEnd, int32_t row, int32_t start, int32_t count) {
    history_ = BandHistory{lastRow, lastEnd};
    UpkeepErrorRows(rows_, kRows, kWidth, history_, row, start, count);
  }

  // Columns 0 .. width - 1 that were cleared, the same in every row.
  std::vector<int32_t> Cleared() const {
    std::vector<int32_t> cleared;
    for (int32_t x = 0; x < kWidth; ++x) {
      if (rows_[0][x] == 0) cleared.push_back(x);
      for (int r = 1; r < kRows; ++r) EXPECT_EQ(rows_[r][x], rows_[0][x]) << "column " << x;
    }
    for (int r = 0; r < kRows; ++r) {
      EXPECT_EQ(rows_[r][-1], 7);
      EXPECT_EQ(rows_[r][kWidth], 7);
    }
    return cleared;
  }

  std::vector<int32_t> storage_[kRows];
  int32_t* rows_[kRows];
  BandHistory history_{};
};

std::vector<int32_t> Range(int32_t from, int32_t to) {
  std::vector<int32_t> columns;
  for (int32_t x = from; x < to; ++x) columns.push_back(x);
  return columns;
}

TEST_F(UpkeepTest, RecordsTheBand) {
  Upkeep(4, 12, 5, 6, 8);
  EXPECT_EQ(history_.lastRow, 5);
  EXPECT_EQ(history_.lastEnd, 14);
}

TEST_F(UpkeepTest, SkippedRowsClearEverything) {
  Upkeep(4, 10, 7, 2, 4);  // 4 + 2 < 7
  EXPECT_EQ(Cleared(), Range(0, kWidth));
}

TEST_F(UpkeepTest, RowJumpIsComparedUnsigned) {
  Upkeep(-1, 0, 5, 0, 4);  // -1 + 2 = 1 < 5 as unsigned numbers
  EXPECT_EQ(Cleared(), Range(0, kWidth));
  Upkeep(0x7FFFFFFF, 0, 1, 0, 4);  // 0x80000001 is not below 1
  EXPECT_EQ(Cleared(), Range(0, kWidth));
}

TEST_F(UpkeepTest, NextRowAtTheEndOfAGroupClearsBeforeTheStart) {
  Upkeep(14, 20, 15, 6, 4);
  EXPECT_EQ(Cleared(), Range(0, 6));
}

TEST_F(UpkeepTest, NextRowAtTheEndOfAGroupStartingAtZeroClearsNothing) {
  Upkeep(14, 8, 15, 0, 4);
  EXPECT_TRUE(Cleared().empty());
}

TEST_F(UpkeepTest, GapOnTheSameRowAtTheEndOfAGroupIsCleared) {
  Upkeep(31, 4, 31, 9, 4);
  EXPECT_EQ(Cleared(), Range(4, 9));
}

TEST_F(UpkeepTest, GapOnTheSameRowElsewhereClearsItsEdgesOnly) {
  Upkeep(30, 4, 30, 9, 4);
  EXPECT_EQ(Cleared(), (std::vector<int32_t>{4, 8}));
}

TEST_F(UpkeepTest, SameRowWithoutGapClearsNothing) {
  Upkeep(30, 9, 30, 9, 4);
  EXPECT_TRUE(Cleared().empty());
}

TEST_F(UpkeepTest, NextRowStartingAGroupClearsPastTheLastEnd) {
  Upkeep(15, 12, 16, 0, 4);
  EXPECT_EQ(Cleared(), Range(12, kWidth));
}

TEST_F(UpkeepTest, LastEndAtTheFullWidthCountsAsZero) {
  Upkeep(15, kWidth, 16, 0, 4);  // taken as 0: the group rule does not apply
  EXPECT_TRUE(Cleared().empty());
  Upkeep(3, kWidth, 3, 5, 4);  // gap 0 .. 4 on the same row: its edges 0 and 4
  EXPECT_EQ(Cleared(), (std::vector<int32_t>{0, 4}));
}

TEST_F(UpkeepTest, PlainNextRowClearsNothing) {
  Upkeep(4, 12, 5, 0, 4);
  EXPECT_TRUE(Cleared().empty());
}

TEST_F(UpkeepTest, NewPageClearsFromTheLastEndAfterTheOtherRules) {
  Upkeep(0, 6, 0, 10, 4);  // same-row gap 6 .. 9, then page start from 6
  EXPECT_EQ(Cleared(), Range(6, kWidth));
  for (int r = 0; r < kRows; ++r) storage_[r].assign(kWidth + 80, 7);
  Upkeep(9, 14, 0, 0, 4);  // nothing matches but the page start: 14 .. width - 1
  EXPECT_EQ(Cleared(), Range(14, kWidth));
}

}  // namespace
}  // namespace pzn::blocked
