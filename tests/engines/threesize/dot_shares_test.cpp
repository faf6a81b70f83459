/*
 * Checks how a split table becomes one DotShare per level, and how those shares are then converted
 * in place. The reading tests build a table in memory with SplitTable, hand it over as a bounded
 * or unbounded view, and compare the result code and the stored shares. The conversion test starts
 * from literal shares, so it does not depend on the reading.
 */
#include "engines/threesize/setup/dot_shares.h"

#include <gtest/gtest.h>

#include "T_pzn73q.h"
#include "resources.h"

namespace pzn::threesize {
namespace {

using testing::Bytes;
using testing::SplitEntry;
using testing::SplitTable;

// The three amounts follow different rules, so a swapped field or a shifted index shows. Even at
// entry 511 they stay at or below 49 + 127 + 6 = 182, so no entry is refused as overfull.
std::vector<SplitEntry> Numbered(int count) {
  std::vector<SplitEntry> entries(count);
  for (int i = 0; i < count; ++i) {
    entries[i] = SplitEntry{static_cast<uint8_t>(i % 50), static_cast<uint8_t>(i / 4),
                            static_cast<uint8_t>(i % 7)};
  }
  return entries;
}

TEST(ReadDotShares, TakesAll256Entries) {
  const Bytes table = SplitTable(Numbered(256));
  DotShare shares[kLevels] = {};
  ASSERT_EQ(ReadDotShares(ResourceView::Unbounded(table.data()), shares), RC_OK);
  for (int i = 0; i < kLevels; ++i) {
    EXPECT_EQ(shares[i].small, i % 50);
    EXPECT_EQ(shares[i].medium, i / 4);
    EXPECT_EQ(shares[i].large, i % 7);
  }
}

// Level i takes entry 2i: level 3 reads entry 6, {6, 1, 6}, where entry 7 would give {7, 1, 0}.
TEST(ReadDotShares, TakesEverySecondOf512Entries) {
  const Bytes table = SplitTable(Numbered(512));
  DotShare shares[kLevels] = {};
  ASSERT_EQ(ReadDotShares(ResourceView::Bounded(table.data(), table.size()), shares), RC_OK);
  for (int i = 0; i < kLevels; ++i) {
    EXPECT_EQ(shares[i].small, (2 * i) % 50);
    EXPECT_EQ(shares[i].medium, (2 * i) / 4);
    EXPECT_EQ(shares[i].large, (2 * i) % 7);
  }
}

// Each entry adds up to 3, so only the count can be the reason for the refusal.
TEST(ReadDotShares, RefusesOtherCounts) {
  for (int count : {0, 255, 300, 511, 513}) {
    const Bytes table = SplitTable(std::vector<SplitEntry>(count, SplitEntry{1, 1, 1}));
    DotShare shares[kLevels] = {};
    EXPECT_EQ(ReadDotShares(ResourceView::Unbounded(table.data()), shares), RC_BAD_RESOURCE)
        << count;
  }
}

TEST(ReadDotShares, RefusesABadHeader) {
  Bytes table = SplitTable(Numbered(256));
  table[5] = 0;  // tag
  DotShare shares[kLevels] = {};
  EXPECT_EQ(ReadDotShares(ResourceView::Unbounded(table.data()), shares), RC_BAD_RESOURCE);
}

TEST(ReadDotShares, StoresTheOverfullEntryThenRefuses) {
  std::vector<SplitEntry> entries(256, SplitEntry{10, 20, 30});
  // 100 + 100 + 56 = 256, one more than a level may hold.
  entries[5] = SplitEntry{100, 100, 56};
  entries[6] = SplitEntry{1, 2, 3};
  const Bytes table = SplitTable(entries);
  DotShare shares[kLevels] = {};
  EXPECT_EQ(ReadDotShares(ResourceView::Unbounded(table.data()), shares), RC_BAD_RESOURCE);
  EXPECT_EQ(shares[4].large, 30);
  EXPECT_EQ(shares[5].small, 100);
  EXPECT_EQ(shares[5].medium, 100);
  EXPECT_EQ(shares[5].large, 56);
  // Reading stops at the bad entry, so level 6 keeps the zero from the initializer although its
  // entry is valid.
  EXPECT_EQ(shares[6].large, 0);
}

TEST(ReadDotShares, AcceptsAFullEntry) {
  // 100 + 100 + 55 = 255 is the largest sum that is accepted.
  std::vector<SplitEntry> entries(256, SplitEntry{100, 100, 55});
  const Bytes table = SplitTable(entries);
  DotShare shares[kLevels] = {};
  EXPECT_EQ(ReadDotShares(ResourceView::Unbounded(table.data()), shares), RC_OK);
}

TEST(ReadDotShares, RefusesABoundedTableShorterThanItsCount) {
  const Bytes table = SplitTable(Numbered(256));
  DotShare shares[kLevels] = {};
  EXPECT_EQ(ReadDotShares(ResourceView::Bounded(table.data(), table.size() - 1), shares),
            RC_BAD_RESOURCE);
}

TEST(ConvertDotShares, MakesSharesConditional) {
  struct Case {
    DotShare before;
    DotShare after;
  };
  const Case cases[] = {
      {{10, 20, 30}, {12, 22, 30}},  // 10 x 255 / 205, 20 x 255 / 225
      {{0, 200, 55}, {0, 255, 55}},  // nothing left for the small dot
      {{5, 250, 0}, {255, 250, 0}}, {{0, 0, 255}, {0, 0, 255}},
      {{0, 0, 0}, {0, 0, 0}},       {{3, 0, 0}, {3, 0, 0}},
  };
  DotShare shares[kLevels] = {};
  for (size_t i = 0; i < std::size(cases); ++i) shares[i] = cases[i].before;
  // Large stays as it is, medium is scaled by 255 / (255 - large), and small by 255 / (255 - large
  // - medium), using the medium from before the conversion. A divisor of 0 must leave the share at
  // 0, as in the case with large at 255.
  ConvertDotShares(shares);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(shares[i].small, cases[i].after.small) << i;
    EXPECT_EQ(shares[i].medium, cases[i].after.medium) << i;
    EXPECT_EQ(shares[i].large, cases[i].after.large) << i;
  }
}

}  // namespace
}  // namespace pzn::threesize
