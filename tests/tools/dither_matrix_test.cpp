// Dither matrices of the demo profile: the one made for an engine that
// prints the union of each pair of rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "profile/blue_noise.h"

namespace pzn::tools_test {
namespace {

constexpr int kSide = 64;

// The lower of the two ranks of pair `pair` at column x: the pair prints a
// dot wherever either row does, so a count T gives the pair a dot when
// this rank is below T.
uint32_t PairRank(const std::vector<uint32_t>& rank, int x, int pair) {
  return std::min(rank[static_cast<size_t>(2 * pair) * kSide + x],
                  rank[static_cast<size_t>(2 * pair + 1) * kSide + x]);
}

// Every rank once, and at every count the pairs' union covers the share
// one row is asked for: the cells of a pair hold neighbouring ranks.
TEST(PairedRowMatrix, UnionCoversWhatOneRowWould) {
  for (double spacing : {1.0, 2.0}) {
    SCOPED_TRACE(spacing);
    const std::vector<uint32_t> rank = profile::PairedRowRanks(kSide, kSide, 3, spacing);
    ASSERT_EQ(rank.size(), static_cast<size_t>(kSide * kSide));
    std::vector<uint32_t> sorted = rank;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> every(rank.size());
    std::iota(every.begin(), every.end(), 0u);
    EXPECT_EQ(sorted, every);
    // Pairs with a dot at count T: one per two counts.
    std::vector<int> firstCount(rank.size() + 1, 0);
    for (int pair = 0; pair < kSide / 2; ++pair) {
      for (int x = 0; x < kSide; ++x) ++firstCount[PairRank(rank, x, pair) + 1];
    }
    int covered = 0;
    for (size_t count = 0; count <= rank.size(); ++count) {
      covered += firstCount[count];
      ASSERT_EQ(covered, static_cast<int>((count + 1) / 2)) << count;
    }
  }
}

// The union is blue noise on the grid of pairs: every window of 8 columns
// by 4 pairs holds within 4 dots of its share, at light, middle and dense
// counts. Rows ranked each on their own, or pairs in random order, are
// off by 11 dots and more.
TEST(PairedRowMatrix, UnionSpreadsEvenly) {
  const std::vector<uint32_t> rank = profile::PairedRowRanks(kSide, kSide, 3, 2.0);
  constexpr int kWindowColumns = 8;
  constexpr int kWindowPairs = 4;
  constexpr int kPairs = kSide / 2;
  for (uint32_t count : {256u, 1024u, 2048u, 3072u}) {
    const double share =
        static_cast<double>(count) / (kSide * kSide) * kWindowColumns * kWindowPairs;
    double worst = 0;
    for (int pair0 = 0; pair0 < kPairs; ++pair0) {
      for (int x0 = 0; x0 < kSide; ++x0) {
        int dots = 0;
        for (int p = 0; p < kWindowPairs; ++p) {
          for (int dx = 0; dx < kWindowColumns; ++dx) {
            dots += PairRank(rank, (x0 + dx) % kSide, (pair0 + p) % kPairs) < count ? 1 : 0;
          }
        }
        worst = std::max(worst, std::fabs(dots - share));
      }
    }
    EXPECT_LE(worst, 4.0) << count;
  }
}

TEST(PairedRowMatrix, RefusesBadShapes) {
  EXPECT_THROW(profile::PairedRowRanks(64, 1, 1, 2.0), std::invalid_argument);
  EXPECT_THROW(profile::PairedRowRanks(64, 64, 1, 0.0), std::invalid_argument);
  EXPECT_THROW(profile::PairedRowRanks(48, 64, 1, 2.0), std::invalid_argument);
}

}  // namespace
}  // namespace pzn::tools_test
