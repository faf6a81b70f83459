/*
 * Checks the readers that turn raw resource bytes into usable records: a list of resource numbers,
 * the pick of one number by resolution, a split table's header, a tag and a pattern matrix. Test
 * data is built byte by byte in little-endian order and handed over as a view, either unbounded or
 * with a size the reader must respect. The matrix tests also use the fixture's instance and its
 * count of live allocations, to see where the cells are stored and that refused input leaves no
 * memory behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engines/shared/shared_records.h"
#include "slot_fixture.h"

namespace pzn {
namespace {

using testing::SlotFixture;

// Writes each value low byte first, so -2 becomes FE FF. The masks keep the two's complement bytes
// of negative values.
std::vector<uint8_t> IdListBytes(const std::vector<int16_t>& values) {
  std::vector<uint8_t> bytes;
  for (int16_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return bytes;
}

std::vector<int16_t> Numbers(int count) {
  std::vector<int16_t> values;
  for (int i = 0; i < count; ++i) values.push_back(static_cast<int16_t>(100 + i));
  return values;
}

// The terminator may be at most the fifteenth value. Entries after it are filled with -1, so the
// sixteenth is set although the data ends before it.
TEST(ResourceIdList, FourteenNumbersThenTheTerminatorAreAccepted) {
  std::vector<int16_t> values = Numbers(14);
  values.push_back(-1);
  const std::vector<uint8_t> bytes = IdListBytes(values);
  int16_t ids[16];
  ASSERT_EQ(ReadResourceIdList(ids, ResourceView::Unbounded(bytes.data())), RC_OK);
  for (int j = 0; j < 14; ++j) EXPECT_EQ(ids[j], 100 + j);
  EXPECT_EQ(ids[14], -1);
  EXPECT_EQ(ids[15], -1);
}

// The terminator is present here but comes sixteenth, one place too late.
TEST(ResourceIdList, FifteenNumbersBeforeTheTerminatorAreRefused) {
  std::vector<int16_t> values = Numbers(15);
  values.push_back(-1);
  const std::vector<uint8_t> bytes = IdListBytes(values);
  int16_t ids[16];
  EXPECT_EQ(ReadResourceIdList(ids, ResourceView::Unbounded(bytes.data())), RC_BAD_RESOURCE);
}

TEST(ResourceIdList, AListStartingWithTheTerminatorFillsEveryEntry) {
  const std::vector<uint8_t> bytes = IdListBytes({-1, 5, 6});
  int16_t ids[16];
  // A start value other than -1 shows that the call writes all sixteen entries; the 5 and 6 after
  // the terminator must not appear.
  for (int16_t& id : ids) id = 7;
  ASSERT_EQ(ReadResourceIdList(ids, ResourceView::Unbounded(bytes.data())), RC_OK);
  for (int16_t id : ids) EXPECT_EQ(id, -1);
}

TEST(ResourceIdList, ValuesAreLittleEndianAndOnlyMinusOneEnds) {
  const std::vector<uint8_t> bytes = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
  int16_t ids[16];
  ASSERT_EQ(ReadResourceIdList(ids, ResourceView::Unbounded(bytes.data())), RC_OK);
  EXPECT_EQ(ids[0], 0x1234);
  EXPECT_EQ(ids[1], -2);
  EXPECT_EQ(ids[2], -1);
}

// Three values take 6 bytes. A size of 4 leaves out the terminator and 5 cuts it in half, and both
// are refused, as is an empty view.
TEST(ResourceIdList, ABoundedListMustHoldItsTerminator) {
  const std::vector<uint8_t> bytes = IdListBytes({3, 4, -1});
  int16_t ids[16];
  EXPECT_EQ(ReadResourceIdList(ids, ResourceView::Bounded(bytes.data(), 4)), RC_BAD_RESOURCE);
  EXPECT_EQ(ReadResourceIdList(ids, ResourceView::Bounded(bytes.data(), 5)), RC_BAD_RESOURCE);
  ASSERT_EQ(ReadResourceIdList(ids, ResourceView::Bounded(bytes.data(), 6)), RC_OK);
  EXPECT_EQ(ids[1], 4);
  EXPECT_EQ(ReadResourceIdList(ids, ResourceView::Bounded(bytes.data(), 0)), RC_BAD_RESOURCE);
}

TEST(PickResourceByResolution, ChoosesTheEntryForEachResolutionPair) {
  const int16_t ids[16] = {10, 11, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  struct Case {
    int32_t hRes;
    int32_t vRes;
    int32_t number;
  };
  // 1440 x 720 and pairs at least four times as wide take entry 3, other wider pairs entry 2,
  // exact 1:2 pairs entry 4 and the rest entry 1. So 720 x 360 gives 12 although it is 2:1 like
  // 1440 x 720, and 360 x 1440 gives 11 because it is 1:4.
  const Case cases[] = {{1440, 720, 13}, {720, 360, 12},  {2880, 720, 13},  {720, 720, 11},
                        {720, 1440, 14}, {360, 1440, 11}, {2880, 1440, 12}, {1440, 360, 13},
                        {1080, 720, 12}, {360, 720, 14},  {360, 360, 11}};
  for (const Case& c : cases) {
    int32_t number = 0;
    EXPECT_EQ(PickResourceByResolution(&number, ids, c.hRes, c.vRes), RC_OK);
    EXPECT_EQ(number, c.number) << c.hRes << " x " << c.vRes;
  }
}

// 720 x 360 needs entry 2, which is -1 here. The output is written before the refusal, so callers
// must look at the result code and not only at the number. The same list still serves 720 x 720.
TEST(PickResourceByResolution, AMissingEntryIsRefusedWithMinusOneWritten) {
  const int16_t ids[16] = {10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t number = 0;
  EXPECT_EQ(PickResourceByResolution(&number, ids, 720, 360), RC_BAD_RESOURCE);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(PickResourceByResolution(&number, ids, 720, 720), RC_OK);
  EXPECT_EQ(number, 11);
}

// Builds a header that passes the field checks: the total size in bytes 0 to 3, four fixed bytes,
// zeros from byte 8, the value 3 in the 16-bit field at 16 and the count at 18. The caller chooses
// the real length separately from the declared one, and bytes must be at least 20 for these
// writes.
std::vector<uint8_t> SplitTable(uint32_t totalSize, int16_t count, size_t bytes) {
  std::vector<uint8_t> table(bytes, 0);
  for (int i = 0; i < 4; ++i) table[i] = static_cast<uint8_t>(totalSize >> (8 * i));
  table[4] = 0xFB;
  table[5] = 0x69;
  table[6] = 0xF7;
  table[7] = 0xDC;
  table[16] = 3;
  table[18] = static_cast<uint8_t>(count & 0xFF);
  table[19] = static_cast<uint8_t>((count >> 8) & 0xFF);
  return table;
}

// The declared size must reach 42 + 3 * count, here 42 + 768 = 810. At 809 the header is refused,
// yet the count has already been written.
TEST(SplitTableHeader, TotalSizeMustCoverTheEntries) {
  int32_t count = -7;
  std::vector<uint8_t> table = SplitTable(810, 256, 810);
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Unbounded(table.data()), &count), 1);
  EXPECT_EQ(count, 256);
  table = SplitTable(809, 256, 810);
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Unbounded(table.data()), &count), 0);
  EXPECT_EQ(count, 256);
}

TEST(SplitTableHeader, TotalSizeIsComparedSigned) {
  int32_t count = 0;
  // Read as signed, 0x80000000 is negative and so below the 45 that one entry needs; an unsigned
  // comparison would accept it.
  const std::vector<uint8_t> table = SplitTable(0x80000000u, 1, 64);
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Unbounded(table.data()), &count), 0);
}

TEST(SplitTableHeader, EachFieldCheckRefusesWithCountZero) {
  struct Case {
    size_t offset;
    uint8_t value;
  };
  // Each case spoils one byte of a header that is otherwise valid, since 42 + 3 * 10 = 72 fits in
  // 100. Both ends of the fields at 4 and 8 are touched, and a 1 in byte 17 turns the 3 into 259.
  const Case cases[] = {{4, 0xFA}, {7, 0xDD}, {8, 1}, {11, 1}, {16, 2}, {17, 1}};
  for (const Case& c : cases) {
    std::vector<uint8_t> table = SplitTable(100, 10, 100);
    table[c.offset] = c.value;
    // Starting from 5 shows that the call itself sets the count to 0.
    int32_t count = 5;
    EXPECT_EQ(CheckSplitTableHeader(ResourceView::Unbounded(table.data()), &count), 0) << c.offset;
    EXPECT_EQ(count, 0);
  }
}

// The view is measured against 32 + 3 * count, here 800 bytes, and not against the declared size:
// 1000 is accepted with only 800 bytes present. With no entries the view must still hold 32 bytes.
TEST(SplitTableHeader, ABoundedTableMustHoldItsEntries) {
  const std::vector<uint8_t> table = SplitTable(1000, 256, 32 + 3 * 256);
  int32_t count = 0;
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Bounded(table.data(), table.size()), &count), 1);
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Bounded(table.data(), table.size() - 1), &count),
            0);
  // 19 bytes end in the middle of the count field, so no count can be read and 0 is reported.
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Bounded(table.data(), 19), &count), 0);
  EXPECT_EQ(count, 0);
  const std::vector<uint8_t> empty = SplitTable(42, 0, 32);
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Bounded(empty.data(), 32), &count), 1);
  EXPECT_EQ(CheckSplitTableHeader(ResourceView::Bounded(empty.data(), 31), &count), 0);
}

// The first tag byte is the length, 3, and the characters follow. Data may go on after the tag,
// but a bounded view shorter than the tag cannot match.
TEST(MatchTag, ComparesTheTagBytesAgainstTheStartOfTheData) {
  const uint8_t tag[] = {3, 'a', 'b', 'c'};
  const uint8_t data[] = {'a', 'b', 'c', 'd'};
  const uint8_t other[] = {'a', 'b', 'x', 'd'};
  EXPECT_TRUE(MatchTag(tag, ResourceView::Unbounded(data)));
  EXPECT_FALSE(MatchTag(tag, ResourceView::Unbounded(other)));
  EXPECT_TRUE(MatchTag(tag, ResourceView::Bounded(data, 3)));
  EXPECT_FALSE(MatchTag(tag, ResourceView::Bounded(data, 2)));
}

// Four header bytes come first, then 16-bit cells. Multiplying by the odd number 257 gives all
// 65536 cells of a full matrix different values, so a misplaced cell shows.
std::vector<uint8_t> Matrix(uint8_t storedWidth, uint8_t storedHeight, int32_t cells) {
  std::vector<uint8_t> bytes = {storedWidth, storedHeight, 0xAA, 0xBB};
  for (int32_t i = 0; i < cells; ++i) {
    const uint16_t cell = static_cast<uint16_t>(i * 257 + 3);
    bytes.push_back(static_cast<uint8_t>(cell & 0xFF));
    bytes.push_back(static_cast<uint8_t>(cell >> 8));
  }
  return bytes;
}

using PatternMatrix = SlotFixture;

// A stored side of 255 means 256. The cells take 131072 bytes and the companion table the next 512
// in the same allocation, which is why block 25 has handle 0 and only one allocation is live.
TEST_F(PatternMatrix, FullSizeMatrixHas65536CellsAndACompanionTable) {
  const std::vector<uint8_t> bytes = Matrix(255, 255, 65536);
  int32_t w = 0, h = 0, cells = 0;
  ASSERT_EQ(ReadPatternMatrix(&instance, ResourceView::Bounded(bytes.data(), bytes.size()), &w, &h,
                              &cells, 24, 25),
            RC_OK);
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(cells, 65536);
  EXPECT_EQ(instance.blocks[24].size, 131072 + 512);
  EXPECT_EQ(Slot<uint8_t>(25), Slot<uint8_t>(24) + 131072);
  EXPECT_EQ(instance.blocks[25].handle, 0u);
  EXPECT_EQ(instance.blocks[25].size, 512);
  const uint16_t* matrix = Slot<uint16_t>(24);
  EXPECT_EQ(matrix[0], 3);
  EXPECT_EQ(matrix[1], 260);
  EXPECT_EQ(matrix[65535], static_cast<uint16_t>(65535 * 257 + 3));
  EXPECT_EQ(LiveSinceStart(), 1);
}

TEST_F(PatternMatrix, OddWidthIsReadAndTheCellAreaRoundedToFourBytes) {
  const std::vector<uint8_t> bytes = Matrix(3, 1, 3);
  int32_t w = 0, h = 0, cells = 0;
  ASSERT_EQ(
      ReadPatternMatrix(&instance, ResourceView::Unbounded(bytes.data()), &w, &h, &cells, 24, 25),
      RC_OK);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(cells, 3);
  // Three cells take 6 bytes, rounded up to 8, and the companion table starts there.
  EXPECT_EQ(instance.blocks[24].size, 8 + 512);
  EXPECT_EQ(Slot<uint8_t>(25), Slot<uint8_t>(24) + 8);
  EXPECT_EQ(Slot<uint16_t>(24)[2], 2 * 257 + 3);
}

TEST_F(PatternMatrix, ABoundedMatrixShorterThanItsCellsIsRefusedBeforeAnything) {
  const std::vector<uint8_t> bytes = Matrix(4, 2, 8);
  int32_t w = -1, h = -1, cells = -1;
  // The full matrix is 4 + 2 * 8 = 20 bytes. The sizes tried are no data, half of the sides, a
  // header without cells and one byte too few. The outputs are not reset between rounds, so -1
  // afterwards covers all four calls.
  for (size_t size : {size_t{0}, size_t{1}, size_t{4}, bytes.size() - 1}) {
    EXPECT_EQ(ReadPatternMatrix(&instance, ResourceView::Bounded(bytes.data(), size), &w, &h,
                                &cells, 24, 25),
              RC_BAD_RESOURCE)
        << size;
  }
  EXPECT_EQ(w, -1);
  EXPECT_EQ(cells, -1);
  EXPECT_EQ(LiveSinceStart(), 0);
  EXPECT_EQ(ReadPatternMatrix(&instance, ResourceView::Bounded(bytes.data(), bytes.size()), &w, &h,
                              &cells, 24, 25),
            RC_OK);
}

// A stored 0 is not taken as 256 but refused, with the cell count untouched and nothing allocated.
TEST_F(PatternMatrix, AnEmptySideIsRefused) {
  int32_t w = -1, h = -1, cells = -1;
  for (auto [storedWidth, storedHeight] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
    const std::vector<uint8_t> bytes =
        Matrix(static_cast<uint8_t>(storedWidth), static_cast<uint8_t>(storedHeight), 0);
    EXPECT_EQ(
        ReadPatternMatrix(&instance, ResourceView::Unbounded(bytes.data()), &w, &h, &cells, 24, 25),
        RC_BAD_RESOURCE);
  }
  EXPECT_EQ(cells, -1);
  EXPECT_EQ(LiveSinceStart(), 0);
}

// The lock that fails comes after the memory was obtained, so the call must also give that memory
// back and clear the handle.
TEST_F(PatternMatrix, AllocationFailuresAreReported) {
  const std::vector<uint8_t> bytes = Matrix(2, 2, 4);
  int32_t w = 0, h = 0, cells = 0;
  memtest::FailNth(memtest::Op::Lock, 1);
  EXPECT_EQ(
      ReadPatternMatrix(&instance, ResourceView::Unbounded(bytes.data()), &w, &h, &cells, 24, 25),
      RC_LOCK_FAILED);
  EXPECT_EQ(instance.blocks[24].handle, 0u);
  EXPECT_EQ(LiveSinceStart(), 0);
}

}  // namespace
}  // namespace pzn
