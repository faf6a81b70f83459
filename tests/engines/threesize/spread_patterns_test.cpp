#include "engines/threesize/kernels/spread_patterns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pzn::threesize {
namespace {

struct PatternCase {
  const char* name;
  const SpreadPattern* pattern;
  int reachLeft;   // lowest offset with a weight
  int reachRight;  // highest offset with a weight
  int halves;      // weights that stand for half the error (carry included)
  int wholeSum;    // sum of the other weights (carry included)
};

// Reach and weight totals of every pattern: each adds up to 32 (the 720 x
// 360 kernel's mid dot to 34), counting a half as 1/2.
const PatternCase kPatterns[] = {
    {"SquarePaleOddCell", &kSquarePaleOddCell, -10, 11, 0, 32},
    {"SquarePaleEvenCell", &kSquarePaleEvenCell, -10, 10, 0, 32},
    {"SquareLight", &kSquareLight, -7, 7, 0, 32},
    {"SquareMidOddCell", &kSquareMidOddCell, -4, 4, 0, 32},
    {"SquareMidEvenCell", &kSquareMidEvenCell, -4, 5, 0, 32},
    {"SquareDark", &kSquareDark, -2, 2, 0, 32},
    {"SquareMediumNoDot", &kSquareMediumNoDot, -2, 2, 0, 32},
    {"SquareSmallNoDot", &kSquareSmallNoDot, -2, 2, 0, 32},
    {"TallPale", &kTallPale, -9, 11, 0, 32},
    {"TallLight", &kTallLight, -4, 4, 0, 32},
    {"TallMid", &kTallMid, -2, 2, 0, 32},
    {"TallDark", &kTallDark, -1, 2, 0, 32},
    {"TallNoDotLight", &kTallNoDotLight, -1, 1, 0, 32},
    {"ElevenBackNineAhead", &kElevenBackNineAhead, -11, 9, 0, 32},
    {"LowResWideMid", &kLowResWideMid, -6, 6, 0, 34},
    {"WideDark", &kWideDark, -4, 4, 0, 32},
    {"LowResWideNoDot", &kLowResWideNoDot, -3, 3, 0, 32},
    {"TenEachWay", &kTenEachWay, -10, 10, 0, 32},
    {"WideMid", &kWideMid, -7, 7, 0, 32},
    {"WideNoDotOddCell", &kWideNoDotOddCell, -2, 3, 0, 32},
    {"WideNoDotEvenCell", &kWideNoDotEvenCell, -3, 2, 0, 32},
    {"ExtraWidePalest", &kExtraWidePalest, -23, 21, 28, 18},
    {"ExtraWidePale", &kExtraWidePale, -13, 13, 0, 32},
    {"ExtraWideNoDotLight", &kExtraWideNoDotLight, -4, 3, 0, 32},
    {"ExtraWideNoDotDark", &kExtraWideNoDotDark, -4, 4, 0, 32},
};

TEST(SpreadPatterns, ReachAndTotals) {
  for (const PatternCase& c : kPatterns) {
    SCOPED_TRACE(c.name);
    const SpreadPattern& p = *c.pattern;
    int left = 1;
    int right = -1;
    int halves = p.carry == kHalf ? 1 : 0;
    int whole = p.carry == kHalf ? 0 : p.carry;
    for (int i = 0; i < p.length; ++i) {
      const int weight = p.weights[i];
      if (weight == 0) continue;
      const int offset = p.first + i;
      left = std::min(left, offset);
      right = std::max(right, offset);
      if (weight == kHalf) {
        ++halves;
      } else {
        whole += weight;
      }
    }
    EXPECT_EQ(left, c.reachLeft);
    EXPECT_EQ(right, c.reachRight);
    EXPECT_EQ(halves, c.halves);
    EXPECT_EQ(whole, c.wholeSum);
    EXPECT_LE(p.length, kMaxPatternSpan);
  }
}

int WeightAt(const SpreadPattern& p, int offset) {
  const int i = offset - p.first;
  return i >= 0 && i < p.length ? p.weights[i] : 0;
}

TEST(SpreadPatterns, GapsAndParityForms) {
  // The pale square dot on an odd cell skips x + 10 and reaches x + 11.
  EXPECT_EQ(WeightAt(kSquarePaleOddCell, 9), 1);
  EXPECT_EQ(WeightAt(kSquarePaleOddCell, 10), 0);
  EXPECT_EQ(WeightAt(kSquarePaleOddCell, 11), 1);
  EXPECT_EQ(WeightAt(kSquarePaleEvenCell, 10), 1);
  // The mid square dot: the odd form weights x by 6, the even one by 4.
  EXPECT_EQ(WeightAt(kSquareMidOddCell, 0), 6);
  EXPECT_EQ(WeightAt(kSquareMidEvenCell, 0), 4);
  // No wide dot: the odd form gives x - 3 nothing, the even one x + 3 nothing.
  EXPECT_EQ(WeightAt(kWideNoDotOddCell, -3), 0);
  EXPECT_EQ(WeightAt(kWideNoDotEvenCell, 3), 0);
  // The mid wide dot gives x less than its neighbours.
  EXPECT_EQ(WeightAt(kWideMid, -1), 3);
  EXPECT_EQ(WeightAt(kWideMid, 0), 2);
  EXPECT_EQ(WeightAt(kWideMid, 1), 3);
  // The palest 2880 x 720 dot halves at x and in its outer runs.
  EXPECT_EQ(WeightAt(kExtraWidePalest, 0), kHalf);
  EXPECT_EQ(WeightAt(kExtraWidePalest, -10), kHalf);
  EXPECT_EQ(WeightAt(kExtraWidePalest, -9), 1);
  EXPECT_EQ(WeightAt(kExtraWidePalest, 10), kHalf);
}

}  // namespace
}  // namespace pzn::threesize
