// The weight patterns that carry a dot's small-dot error to its
// neighbours, in 1/32 of the error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "api/wrapping.h"

namespace pzn::mode10 {

enum class SpreadClass { kK1, kK2, kK3, kK4, kK5 };

namespace patterns {

struct Tap {
  int offset;
  int32_t weight;
};

constexpr int kMaxTaps = 24;

struct Pattern {
  int tapCount;
  Tap taps[kMaxTaps];
  int32_t ownWeight;
  int32_t carryWeight;
};

inline constexpr Pattern kK1 = {4, {{1, 8}, {2, 4}, {-2, 4}, {-1, 4}}, 8, 4};
inline constexpr Pattern kK2 = {4, {{1, 8}, {2, 4}, {-2, 4}, {-1, 8}}, 8, 0};
inline constexpr Pattern kK3Even = {
    8, {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}}, 6, 4};
inline constexpr Pattern kK3Odd = {
    9, {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {5, 2}, {-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}}, 4, 4};
inline constexpr Pattern kK4 = {14,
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

constexpr Pattern K5(int farOffset) {
  return {20,
          {{1, 2},  {2, 2},  {3, 2},         {4, 2},   {5, 1},  {6, 1},  {7, 1},
           {8, 1},  {9, 1},  {farOffset, 1}, {-10, 1}, {-9, 1}, {-8, 1}, {-7, 1},
           {-6, 1}, {-5, 1}, {-4, 2},        {-3, 2},  {-2, 2}, {-1, 2}},
          2,
          2};
}
inline constexpr Pattern kK5Even = K5(11);
inline constexpr Pattern kK5Odd = K5(10);

constexpr int32_t WeightSum(const Pattern& p) {
  int32_t sum = p.ownWeight + p.carryWeight;
  for (int n = 0; n < p.tapCount; ++n) sum += p.taps[n].weight;
  return sum;
}
static_assert(WeightSum(kK1) == 32 && WeightSum(kK2) == 32 && WeightSum(kK3Even) == 32 &&
              WeightSum(kK3Odd) == 32 && WeightSum(kK4) == 32 && WeightSum(kK5Even) == 32 &&
              WeightSum(kK5Odd) == 32);

// One pattern's taps as a fixed list of cells, known at compile time.
template <const Pattern& pattern, size_t... tap>
inline void SpreadTaps(int32_t* cell, int32_t error, std::index_sequence<tap...>) {
  ((cell[pattern.taps[tap].offset] =
        WrapAdd(cell[pattern.taps[tap].offset], WrapMul(pattern.taps[tap].weight, error))),
   ...);
}

template <const Pattern& pattern>
inline void SpreadWith(int32_t* cell, int32_t error, int32_t* carry) {
  SpreadTaps<pattern>(cell, error, std::make_index_sequence<pattern.tapCount>{});
  *cell = WrapAdd(WrapMul(pattern.ownWeight, error), *carry);
  *carry = WrapMul(pattern.carryWeight, error);
}

// K1 and K2 share every tap but the last, the previous dot's, and differ in
// the carry. Their first tap is the next dot's cell.
constexpr int kNextDot = 0;
constexpr int kNearestBehind = 3;
static_assert(kK1.tapCount == kNearestBehind + 1 && kK2.tapCount == kNearestBehind + 1 &&
              kK1.ownWeight == kK2.ownWeight && kK1.taps[kNextDot].offset == 1);
static_assert(kK1.taps[0].offset == kK2.taps[0].offset &&
              kK1.taps[0].weight == kK2.taps[0].weight &&
              kK1.taps[1].offset == kK2.taps[1].offset &&
              kK1.taps[1].weight == kK2.taps[1].weight &&
              kK1.taps[2].offset == kK2.taps[2].offset &&
              kK1.taps[2].weight == kK2.taps[2].weight &&
              kK1.taps[kNearestBehind].offset == kK2.taps[kNearestBehind].offset);

}  // namespace patterns

// Spreads with K2 when noDot, else with K1. Which of the two applies follows
// the dot just decided, which no branch predicts, so the two weights that
// differ are selected instead. Returns the next dot's cell as it now stands,
// so that a caller walking along the row need not wait for it to come back
// from memory.
inline int32_t SpreadK1OrK2(int32_t* cell, int32_t error, bool noDot, int32_t* carry) {
  using namespace patterns;
  SpreadTaps<kK1>(cell, error, std::index_sequence<1, 2>{});
  const int32_t nextCell = WrapAdd(cell[1], WrapMul(kK1.taps[kNextDot].weight, error));
  cell[1] = nextCell;
  const Tap behind = kK1.taps[kNearestBehind];
  const int32_t behindWeight = noDot ? kK2.taps[kNearestBehind].weight : behind.weight;
  cell[behind.offset] = WrapAdd(cell[behind.offset], WrapMul(behindWeight, error));
  *cell = WrapAdd(WrapMul(kK1.ownWeight, error), *carry);
  *carry = WrapMul(noDot ? kK2.carryWeight : kK1.carryWeight, error);
  return nextCell;
}

// cell is the dot's own error cell: the cells after it still hold error of
// this row, the cells before it error of the next row. The own cell takes
// its share plus the carry; the carry takes the share of the next row's
// following dot. oddCell is bit 0 of the dither cell, which shifts a few
// weights of K3 and K5.
inline void SpreadError(int32_t* cell, int32_t error, SpreadClass spreadClass, bool oddCell,
                        int32_t* carry) {
  using namespace patterns;
  switch (spreadClass) {
    case SpreadClass::kK1:
      SpreadK1OrK2(cell, error, false, carry);
      return;
    case SpreadClass::kK2:
      SpreadK1OrK2(cell, error, true, carry);
      return;
    case SpreadClass::kK3:
      return oddCell ? SpreadWith<kK3Odd>(cell, error, carry)
                     : SpreadWith<kK3Even>(cell, error, carry);
    case SpreadClass::kK4:
      return SpreadWith<kK4>(cell, error, carry);
    case SpreadClass::kK5:
      break;
  }
  return oddCell ? SpreadWith<kK5Odd>(cell, error, carry) : SpreadWith<kK5Even>(cell, error, carry);
}

}  // namespace pzn::mode10
