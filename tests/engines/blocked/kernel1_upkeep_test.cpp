/*
 * Checks which cells of the error rows are zeroed before a band is processed, given where the
 * previous band ended. Cells start at 1, so a 0 afterwards marks a cleared column. Each test calls
 * Band once or twice, which plants the previous row and end and runs the upkeep, then reads the
 * instance or the cleared columns. Cells are not refilled between two Band calls in one test, so
 * the second result includes the first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engines/blocked/one_bit_upkeep.h"
#include "engines/blocked/tables.h"

namespace pzn::blocked {
namespace {

// Eight error rows whose cells all start at 1; the upkeep is asked for the
// first seven.
class ErrorRowUpkeep : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 40;
  static constexpr int32_t kRowCells = kWidth + 80;

  ErrorRowUpkeep() : instance(std::make_unique<HalftoneInstance>()), cells(8 * kRowCells, 1) {
    instance->params.rowWidth = kWidth;
    for (int row = 0; row < 8; ++row) {
      // Each slot points at the left margin of its row, not at column 0. The pointers lead into
      // cells, so the vector must not be resized after this.
      instance->blocks[kErrorRowFirstSlot + row].ptr = cells.data() + row * kRowCells;
    }
  }

  void Band(int32_t lastRow, int32_t lastEnd, int32_t rowNumber, int32_t start, int32_t count) {
    instance->lastRow = lastRow;
    instance->lastEnd = lastEnd;
    KeepErrorRowsForBand(instance.get(), 7, start, count, rowNumber);
  }

  // Columns of the first seven rows that were cleared (the same in each),
  // after checking that the margins and the eighth row kept their cells.
  std::vector<int32_t> ClearedColumns() {
    std::vector<int32_t> cleared;
    for (int32_t x = 0; x < kWidth; ++x) {
      // Row 0 supplies the list; the loop below holds rows 1 to 6 to the same values.
      if (Cell(0, x) == 0) cleared.push_back(x);
    }
    for (int row = 0; row < 8; ++row) {
      for (int32_t x = -40; x < kWidth + 40; ++x) {
        const bool inRow = x >= 0 && x < kWidth;
        int32_t expected = 1;
        if (row < 7 && inRow) expected = Cell(0, x);
        EXPECT_EQ(Cell(row, x), expected) << "row " << row << " column " << x;
      }
    }
    return cleared;
  }

  // Columns run from -40 to 79 because 40 margin cells precede column 0: Cell(1, 0) is index 120 +
  // 40 = 160.
  int32_t Cell(int row, int32_t x) const { return cells[row * kRowCells + 40 + x]; }

  static std::vector<int32_t> Range(int32_t first, int32_t end) {
    std::vector<int32_t> r;
    for (int32_t x = first; x < end; ++x) r.push_back(x);
    return r;
  }

  std::unique_ptr<HalftoneInstance> instance;
  std::vector<int32_t> cells;
};

TEST_F(ErrorRowUpkeep, RecordsTheBand) {
  Band(3, 8, 4, 10, 6);
  EXPECT_EQ(instance->lastRow, 4);
  EXPECT_EQ(instance->lastEnd, 16);
}

TEST_F(ErrorRowUpkeep, RowsSkippedClearEverything) {
  Band(10, 8, 13, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, kWidth));
}

TEST_F(ErrorRowUpkeep, SkipTestIsUnsigned) {
  // -5 + 2 = -3 is above 3 as an unsigned number: no row skipped.
  Band(-5, 0, 3, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, 0));
  // -1 + 2 = 1 is below 3.
  Band(-1, 0, 3, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, kWidth));
}

// 10 + 2 = 12 is not below 12, while row 13 in RowsSkippedClearEverything is.
TEST_F(ErrorRowUpkeep, TwoRowsOnIsNoSkip) {
  Band(10, 8, 12, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, 0));
}

TEST_F(ErrorRowUpkeep, NextRowEndingAGroupClearsLeftOfTheStart) {
  Band(14, 30, 15, 6, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, 6));
}

TEST_F(ErrorRowUpkeep, NextRowEndingAGroupFromColumnZeroClearsNothing) {
  Band(14, 30, 15, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, 0));
}

// Row 31 ends a group, so the whole gap from 4 to 9 goes; row 7 in the next test loses just
// columns 4 and 9.
TEST_F(ErrorRowUpkeep, GapOnTheSameRowEndingAGroupIsCleared) {
  Band(31, 4, 31, 10, 8);
  EXPECT_EQ(ClearedColumns(), Range(4, 10));
}

TEST_F(ErrorRowUpkeep, GapOnTheSameRowClearsItsTwoEdges) {
  Band(7, 4, 7, 10, 8);
  EXPECT_EQ(ClearedColumns(), (std::vector<int32_t>{4, 9}));
}

TEST_F(ErrorRowUpkeep, LastEndAtTheLimitCountsAsZero) {
  Band(7, kWidth, 7, 10, 8);
  EXPECT_EQ(ClearedColumns(), (std::vector<int32_t>{0, 9}));
}

TEST_F(ErrorRowUpkeep, NoGapOnTheSameRowClearsNothing) {
  Band(7, 10, 7, 10, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, 0));
}

TEST_F(ErrorRowUpkeep, NextRowStartingAGroupClearsRightOfTheLastEnd) {
  Band(15, 6, 16, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(6, kWidth));
}

// Here an end at the limit must not count as zero, or the whole row would be cleared; the range
// from 40 to 40 is empty.
TEST_F(ErrorRowUpkeep, NextRowStartingAGroupAfterAFullRowClearsNothing) {
  Band(15, kWidth, 16, 0, 8);
  EXPECT_EQ(ClearedColumns(), Range(0, 0));
}

TEST_F(ErrorRowUpkeep, FirstRowOfAPageClearsRightOfTheLastEnd) {
  Band(0, 5, 0, 0, 4);
  EXPECT_EQ(ClearedColumns(), Range(5, kWidth));
}

TEST_F(ErrorRowUpkeep, FirstRowOfAPageAlsoAfterAnotherRule) {
  // Same row with a gap (columns 3 and 7), then the page rule from 3 on.
  Band(0, 3, 0, 8, 4);
  EXPECT_EQ(ClearedColumns(), Range(3, kWidth));
}

}  // namespace
}  // namespace pzn::blocked
