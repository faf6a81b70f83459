/*
 * Checks the tables built from resources (cell counts, coverage, dot splits, thresholds) and the
 * search for the split table's number against values worked out by hand. Each test feeds one step
 * a small input made in place. Refusals are checked for what they leave behind as well as for
 * their code: thresholds stay untouched, a bad split is stored before reading stops, and a failed
 * search sets the number to -1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "api/memory.h"
#include "engines/mode10/mode10_fixture.h"
#include "engines/mode10/setup/resource_steps.h"

namespace pzn::mode10 {
namespace {

using namespace testing;

TEST(Mode10CellCounts, FourThousandCells) {
  uint16_t counts[kLevels];
  // Entry k is k x cells / 255, rounded down: 128 x 4096 / 255 = 2056.03 gives 2056.
  BuildCellCounts(counts, 4096);
  EXPECT_EQ(counts[0], 0);
  EXPECT_EQ(counts[1], 16);  // 4096 / 255 = 16.06
  EXPECT_EQ(counts[128], 2056);
  EXPECT_EQ(counts[255], 4096);
}

TEST(Mode10Coverage, HalvesHoldCellCountsAndAmounts) {
  DotSplit records[kLevels] = {};
  records[7] = {10, 20, 30};
  CoverageTables tables{};
  ASSERT_EQ(BuildCoverageTables(&tables, records, 4096), RC_OK);
  // n(10) = 40960 / 255 = 160, n(20) = 321, n(30) = 481.
  EXPECT_EQ(LowHalf(tables.largeMediumCells[7]), 481u);
  EXPECT_EQ(HighHalf(tables.largeMediumCells[7]), 481u + 321u);
  // Each size is rounded down before adding, so the sum is 962, although n(60) on its own would be
  // 963.
  EXPECT_EQ(tables.allDotCells[7], 481u + 321u + 160u);
  // This table keeps amounts, not cells: the small one in the low half and 10 + 20 + 30 = 60 in
  // the high half.
  EXPECT_EQ(LowHalf(tables.smallTotal[7]), 10u);
  EXPECT_EQ(HighHalf(tables.smallTotal[7]), 60u);
  EXPECT_EQ(tables.largeMediumCells[0], 0u);
  EXPECT_EQ(tables.smallTotal[0], 0u);
}

TEST(Mode10Coverage, FullMatrixRefusesSplitsThatReachAllItsCells) {
  // With 65536 cells n(k) = 257 k + k / 255: an amount of 255 covers 65536.
  struct Case {
    DotSplit split;
    int32_t expected;
  };
  // A sum of 65536 does not fit in 16 bits and is refused, even when only small dots reach it. {0,
  // 0, 254} covers 65278 cells, and {100, 100, 55} just fits because each part is rounded down by
  // itself.
  for (const Case& c : {Case{{0, 0, 255}, RC_BAD_RESOURCE}, Case{{255, 0, 0}, RC_BAD_RESOURCE},
                        Case{{0, 255, 0}, RC_BAD_RESOURCE}, Case{{0, 0, 254}, RC_OK},
                        Case{{100, 100, 55}, RC_OK}}) {
    DotSplit records[kLevels] = {};
    records[200] = c.split;
    CoverageTables tables{};
    EXPECT_EQ(BuildCoverageTables(&tables, records, 65536), c.expected)
        << c.split.small << " " << c.split.medium << " " << c.split.large;
  }
  DotSplit records[kLevels] = {};
  records[3] = {100, 100, 55};
  CoverageTables tables{};
  ASSERT_EQ(BuildCoverageTables(&tables, records, 65536), RC_OK);
  EXPECT_EQ(tables.allDotCells[3], 65535u);  // 25700 + 25700 + 14135
}

TEST(Mode10DotSplits, StopsAtTheFirstEntryAboveAFullDot) {
  // Three bytes per level, in the order small, medium, large, so level 4 starts at byte 12.
  Bytes body(3 * 256, 0);
  body[3 * 4] = 100, body[3 * 4 + 1] = 100, body[3 * 4 + 2] = 55;
  // Adds up to 256, one more than a full dot; level 4 above, with exactly 255, is accepted.
  body[3 * 7] = 100, body[3 * 7 + 1] = 100, body[3 * 7 + 2] = 56;
  // Not zero, so that a 0 in records[8] proves that reading stopped before it.
  body[3 * 8] = 9;
  DotSplit records[kLevels] = {};
  EXPECT_EQ(ReadDotSplits(records, ResourceView::Unbounded(body.data())), RC_BAD_DOT_SPLIT);
  EXPECT_EQ(records[4].small, 100);
  EXPECT_EQ(records[4].large, 55);
  EXPECT_EQ(records[7].large, 56) << "the refused entry is stored";
  EXPECT_EQ(records[8].small, 0) << "nothing after it is read";
  // One byte short of 768. The bad entry 7 is still in the body, yet the size is what gets
  // reported, so the length is checked before that entry is refused.
  EXPECT_EQ(ReadDotSplits(records, ResourceView::Bounded(body.data(), body.size() - 1)),
            RC_BAD_RESOURCE);
}

TEST(Mode10Thresholds, ThreeHundredSixtyDotsAcross) {
  int16_t table[kLevels];
  ASSERT_EQ(BuildMode10Thresholds(table, 360), RC_OK);
  // Both ends of the table, 0 and 255, hold 128 instead of continuing the rising run.
  const int16_t head[] = {128, 30, 38, 47, 50, 53, 56, 58, 61, 64, 67, 68};
  for (int j = 0; j < 12; ++j) EXPECT_EQ(table[j], head[j]) << j;
  const int16_t tail[] = {205, 208, 211, 214, 128};
  for (int j = 0; j < 5; ++j) EXPECT_EQ(table[251 + j], tail[j]) << 251 + j;
  // (2 x 127 + 128) / 3 = 127, plus (2560 - 2540) / 128 = 0.
  EXPECT_EQ(table[127], 127);
}

TEST(Mode10Thresholds, OtherResolutionsLeaveTheTable) {
  int16_t table[kLevels];
  // A value the table does not otherwise hold, so that any write would show.
  for (int16_t& t : table) t = -5;
  EXPECT_EQ(BuildMode10Thresholds(table, 720), RC_BAD_RESOURCE);
  for (int16_t t : table) EXPECT_EQ(t, -5);
}

class SplitTableNumber : public ::testing::Test {
 protected:
  // The block starts with a 32-bit 4, the value the search accepts; the kind follows at byte 4.
  SplitTableNumber() : aux(20, 0) { Put32(aux, 0, 4); }
  int32_t Find() {
    lut.auxBlock = aux.data();
    // Preset to 99, so that a number seen afterwards must have been written by the search.
    number = 99;
    return FindSplitTableResource(&number, lut);
  }
  CmLut lut{};
  Bytes aux;
  int32_t number = 0;
};

TEST_F(SplitTableNumber, FinalResourceComesFirst) {
  lut.halftoneFinalResource = 7;
  aux.clear();
  // With a final resource set, the search succeeds without any block.
  lut.auxBlock = nullptr;
  EXPECT_EQ(FindSplitTableResource(&number, lut), RC_OK);
  EXPECT_EQ(number, 7);
}

TEST_F(SplitTableNumber, KindOneHoldsAnUnsignedNumber) {
  Put16(aux, 4, 1);
  // Low byte first at byte 6: 0x1234 = 4660. The second value, 0xFFFE, must come out as 65534 and
  // not as -2.
  aux[6] = 0x34, aux[7] = 0x12;
  EXPECT_EQ(Find(), RC_OK);
  EXPECT_EQ(number, 4660);
  aux[6] = 0xFE, aux[7] = 0xFF;
  EXPECT_EQ(Find(), RC_OK);
  EXPECT_EQ(number, 65534);
}

TEST_F(SplitTableNumber, KindTwoNeedsTheTag) {
  Put16(aux, 4, 2);
  // Kind two keeps its number at byte 16 and reads it as signed, unlike kind one.
  Put16(aux, 16, static_cast<uint16_t>(-3));
  EXPECT_EQ(Find(), RC_BAD_RESOURCE);
  EXPECT_EQ(number, -1);
  // Until these four bytes are in place the search refuses the block, as the check above shows.
  aux[8] = 0xFB, aux[9] = 0x69, aux[10] = 0xF7, aux[11] = 0xDC;
  EXPECT_EQ(Find(), RC_OK);
  EXPECT_EQ(number, -3);
}

// A block from the memory layer is searched no further than its size.
TEST_F(SplitTableNumber, ABlockOfKnownSizeIsSearchedWithinIt) {
  struct Case {
    uint16_t kind;
    uint32_t size;
    int32_t expected;
  };
  // Kind one needs 8 bytes, as its number fills bytes 6 and 7; kind two needs 18, for bytes 16 and
  // 17. Size 11 cuts the tag and size 17 the number.
  const Case cases[] = {{1, 4, RC_BAD_RESOURCE}, {1, 6, RC_BAD_RESOURCE},  {1, 7, RC_BAD_RESOURCE},
                        {1, 8, RC_OK},           {2, 11, RC_BAD_RESOURCE}, {2, 17, RC_BAD_RESOURCE},
                        {2, 18, RC_OK}};
  for (const Case& c : cases) {
    Put16(aux, 4, c.kind);
    aux[6] = 0x34, aux[7] = 0x12;
    aux[8] = 0xFB, aux[9] = 0x69, aux[10] = 0xF7, aux[11] = 0xDC;
    Put16(aux, 16, 77);
    void* block = nullptr;
    MemHandle handle = 0;
    ASSERT_EQ(AllocLocked(c.size, true, &block, &handle), RC_OK);
    // Copies only as much as the block holds; the rest of aux must stay out of the search's reach.
    std::memcpy(block, aux.data(), c.size);
    lut.auxBlock = static_cast<uint8_t*>(block);
    // The handle ties the block to the memory layer, through which its size is known.
    lut.auxBlockHandle = handle;
    number = 99;
    EXPECT_EQ(FindSplitTableResource(&number, lut), c.expected) << c.kind << " " << c.size;
    EXPECT_EQ(number, c.expected == RC_OK ? (c.kind == 1 ? 4660 : 77) : -1) << c.size;
    ASSERT_EQ(ReleaseLocked(handle), RC_OK);
  }
}

TEST_F(SplitTableNumber, RefusesMissingShortOrUnknownBlocks) {
  Put16(aux, 4, 1);
  Put32(aux, 0, 3);
  EXPECT_EQ(Find(), RC_BAD_RESOURCE);
  EXPECT_EQ(number, -1);
  // Compared as unsigned, this would count as larger than 4; it must be refused all the same.
  Put32(aux, 0, 0xFFFFFFFF);
  EXPECT_EQ(Find(), RC_BAD_RESOURCE);
  Put32(aux, 0, 4);
  Put16(aux, 4, 3);
  EXPECT_EQ(Find(), RC_BAD_RESOURCE);
  lut.auxBlock = nullptr;
  // Called directly, because Find would put the block pointer back.
  EXPECT_EQ(FindSplitTableResource(&number, lut), RC_BAD_RESOURCE);
  EXPECT_EQ(number, -1);
}

}  // namespace
}  // namespace pzn::mode10
