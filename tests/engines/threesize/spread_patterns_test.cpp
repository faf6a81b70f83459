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

// Reach and weight totals of every pattern: each adds up to 32 (pattern M
// to 34), counting a half as 1/2.
const PatternCase kPatterns[] = {
    {"A odd", &kPatternAOdd, -10, 11, 0, 32}, {"A even", &kPatternAEven, -10, 10, 0, 32},
    {"B", &kPatternB, -7, 7, 0, 32},          {"C odd", &kPatternCOdd, -4, 4, 0, 32},
    {"C even", &kPatternCEven, -4, 5, 0, 32}, {"D", &kPatternD, -2, 2, 0, 32},
    {"E", &kPatternE, -2, 2, 0, 32},          {"F", &kPatternF, -2, 2, 0, 32},
    {"G", &kPatternG, -9, 11, 0, 32},         {"H", &kPatternH, -4, 4, 0, 32},
    {"I", &kPatternI, -2, 2, 0, 32},          {"J", &kPatternJ, -1, 2, 0, 32},
    {"K", &kPatternK, -1, 1, 0, 32},          {"L", &kPatternL, -11, 9, 0, 32},
    {"M", &kPatternM, -6, 6, 0, 34},          {"N", &kPatternN, -4, 4, 0, 32},
    {"O", &kPatternO, -3, 3, 0, 32},          {"P", &kPatternP, -10, 10, 0, 32},
    {"Q", &kPatternQ, -7, 7, 0, 32},          {"R odd", &kPatternROdd, -2, 3, 0, 32},
    {"R even", &kPatternREven, -3, 2, 0, 32}, {"S", &kPatternS, -23, 21, 28, 18},
    {"T", &kPatternT, -13, 13, 0, 32},        {"U", &kPatternU, -4, 3, 0, 32},
    {"V", &kPatternV, -4, 4, 0, 32},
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
  // The odd form of A skips x + 10 and reaches x + 11.
  EXPECT_EQ(WeightAt(kPatternAOdd, 9), 1);
  EXPECT_EQ(WeightAt(kPatternAOdd, 10), 0);
  EXPECT_EQ(WeightAt(kPatternAOdd, 11), 1);
  EXPECT_EQ(WeightAt(kPatternAEven, 10), 1);
  // C: the odd form weights x by 6, the even one by 4.
  EXPECT_EQ(WeightAt(kPatternCOdd, 0), 6);
  EXPECT_EQ(WeightAt(kPatternCEven, 0), 4);
  // R: the odd form gives x - 3 nothing, the even one x + 3 nothing.
  EXPECT_EQ(WeightAt(kPatternROdd, -3), 0);
  EXPECT_EQ(WeightAt(kPatternREven, 3), 0);
  // Q gives x less than its neighbours.
  EXPECT_EQ(WeightAt(kPatternQ, -1), 3);
  EXPECT_EQ(WeightAt(kPatternQ, 0), 2);
  EXPECT_EQ(WeightAt(kPatternQ, 1), 3);
  // S halves at x and in its outer runs.
  EXPECT_EQ(WeightAt(kPatternS, 0), kHalf);
  EXPECT_EQ(WeightAt(kPatternS, -10), kHalf);
  EXPECT_EQ(WeightAt(kPatternS, -9), 1);
  EXPECT_EQ(WeightAt(kPatternS, 10), kHalf);
}

}  // namespace
}  // namespace pzn::threesize
