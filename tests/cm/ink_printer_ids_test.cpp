/*
 * ReadPrinterIds parses a caller's identification list into the record's key, record length,
 * record count and number table. It gets a bare pointer without a size, so the 0xFE and 0xFF marks
 * in the bytes are what delimit the list. Lists that break a rule make it return false.
 */
#include "cm/ink_control/ink_printer_ids.h"

#include <gtest/gtest.h>

#include "cm/ink_fixtures.h"

namespace pzn {
namespace {

using testing::Bytes;
using testing::IdRecords;

TEST(InkPrinterIds, ReadsKeyLengthAndEveryRecord) {
  // Four records and the number 127 are the largest values accepted; five records and 128 are
  // refused below. The table is indexed by record, then by ink.
  const Bytes list = IdRecords(9, {{10, 20, 30}, {11, 21, 31}, {12, 22, 127}, {0, 1, 2}});
  InkControl record{};
  ASSERT_TRUE(ReadPrinterIds(list.data(), &record));
  EXPECT_EQ(record.key, 9);
  EXPECT_EQ(record.printerIdLength, 3);
  EXPECT_EQ(record.printerIdRecords, 4);
  EXPECT_EQ(record.printerIdTable[0][0], 10);
  EXPECT_EQ(record.printerIdTable[1][2], 31);
  EXPECT_EQ(record.printerIdTable[2][2], 127);
  EXPECT_EQ(record.printerIdTable[3][1], 1);
}

TEST(InkPrinterIds, TwentyInksAreTheMost) {
  InkControl record{};
  EXPECT_TRUE(ReadPrinterIds(IdRecords(1, {Bytes(20, 5)}).data(), &record));
  EXPECT_EQ(record.printerIdLength, 20);
  InkControl longer{};
  EXPECT_FALSE(ReadPrinterIds(IdRecords(1, {Bytes(21, 5)}).data(), &longer));
}

TEST(InkPrinterIds, BrokenListsCountAsAbsent) {
  Bytes notCw = IdRecords(1, {{1, 2}});
  notCw[1] = 'X';
  const struct {
    const char* what;
    Bytes list;
  } cases[] = {
      {"different key bytes",
       [] {
         Bytes a = IdRecords(1, {{1, 2}});
         const Bytes b = IdRecords(2, {{1, 2}});
         // Removing the first list's 0xFF joins the two into one list whose records carry keys 1
         // and 2.
         a.pop_back();
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }()},
      {"different lengths", IdRecords(1, {{1, 2}, {1, 2, 3}})},
      {"five records", IdRecords(1, {{1}, {2}, {3}, {4}, {5}})},
      {"a number above 127", IdRecords(1, {{1, 128}})},
      {"no record", Bytes{0xFF}},
      {"no CW: mark", notCw},
  };
  for (const auto& c : cases) {
    InkControl record{};
    EXPECT_FALSE(ReadPrinterIds(c.list.data(), &record)) << c.what;
  }
}

}  // namespace
}  // namespace pzn
