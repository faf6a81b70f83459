/*
 * Spreads one dot's error over a single row of cells by fixed integer weights. SpreadError has
 * PatternFor pick a pattern, adds the weighted error to the neighbouring cells, then replaces the
 * dot's own cell and the carry. The caller keeps the carry between dots and passes it on to the
 * next call along the row.
 */
#include "engines/mode10/spread_patterns.h"

#include "api/wrapping.h"

namespace pzn::mode10 {

namespace {

struct Tap {
  int offset;
  int32_t weight;
};

constexpr int kMaxTaps = 24;

struct Pattern {
  int tapCount;
  Tap taps[kMaxTaps];
  int32_t ownWeight;
  // Held back in the carry because the next cell has yet to be read for this row; it lands there
  // when that dot overwrites its own cell.
  int32_t carryWeight;
};

constexpr Pattern kK1 = {4, {{1, 8}, {2, 4}, {-2, 4}, {-1, 4}}, 8, 4};
constexpr Pattern kK2 = {4, {{1, 8}, {2, 4}, {-2, 4}, {-1, 8}}, 8, 0};
constexpr Pattern kK3Even = {
    8, {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}}, 6, 4};
// Against the even pattern, a fifth cell ahead gets 2, taken from the own weight, which drops from
// 6 to 4.
constexpr Pattern kK3Odd = {
    9, {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {5, 2}, {-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}}, 4, 4};
constexpr Pattern kK4 = {14,
                         {{1, 3},
                          {2, 3},
                          {3, 3},
                          {4, 1},
                          {5, 1},
                          {6, 1},
                          {7, 1},
                          {-7, 1},
                          {-6, 1},
                          {-5, 2},
                          {-4, 2},
                          {-3, 2},
                          {-2, 2},
                          {-1, 3}},
                         3,
                         3};

// This is the widest reach: 10 cells behind and up to 11 ahead must exist around the dot.
constexpr Pattern K5(int farOffset) {
  return {20,
          {{1, 2},  {2, 2},  {3, 2},         {4, 2},   {5, 1},  {6, 1},  {7, 1},
           {8, 1},  {9, 1},  {farOffset, 1}, {-10, 1}, {-9, 1}, {-8, 1}, {-7, 1},
           {-6, 1}, {-5, 1}, {-4, 2},        {-3, 2},  {-2, 2}, {-1, 2}},
          2,
          2};
}
constexpr Pattern kK5Even = K5(11);
constexpr Pattern kK5Odd = K5(10);

constexpr int32_t WeightSum(const Pattern& p) {
  int32_t sum = p.ownWeight + p.carryWeight;
  for (int n = 0; n < p.tapCount; ++n) sum += p.taps[n].weight;
  return sum;
}
// A sum of 32 hands on the whole error, neither losing nor adding any; a changed weight has to be
// balanced within its pattern.
static_assert(WeightSum(kK1) == 32 && WeightSum(kK2) == 32 && WeightSum(kK3Even) == 32 &&
              WeightSum(kK3Odd) == 32 && WeightSum(kK4) == 32 && WeightSum(kK5Even) == 32 &&
              WeightSum(kK5Odd) == 32);

const Pattern& PatternFor(SpreadClass spreadClass, bool oddCell) {
  switch (spreadClass) {
    case SpreadClass::kK1:
      return kK1;
    case SpreadClass::kK2:
      return kK2;
    case SpreadClass::kK3:
      return oddCell ? kK3Odd : kK3Even;
    case SpreadClass::kK4:
      return kK4;
    case SpreadClass::kK5:
      break;
  }
  return oddCell ? kK5Odd : kK5Even;
}

}  // namespace

// The old content of *cell is discarded, so the caller must already have counted it in error. With
// kK1, error 10 and carry 3, the cells at +1, +2, -2 and -1 gain 80, 40, 40 and 40, the own cell
// becomes 83 and the carry 40.
void SpreadError(int32_t* cell, int32_t error, SpreadClass spreadClass, bool oddCell,
                 int32_t* carry) {
  const Pattern& pattern = PatternFor(spreadClass, oddCell);
  for (int n = 0; n < pattern.tapCount; ++n) {
    int32_t& target = cell[pattern.taps[n].offset];
    target = WrapAdd(target, WrapMul(pattern.taps[n].weight, error));
  }
  *cell = WrapAdd(WrapMul(pattern.ownWeight, error), *carry);
  *carry = WrapMul(pattern.carryWeight, error);
}

}  // namespace pzn::mode10
