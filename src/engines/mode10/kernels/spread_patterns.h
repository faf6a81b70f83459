// The weight patterns that carry a dot's small-dot error to its
// neighbours, in 1/32 of the error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "api/wrapping.h"
#include "engines/mode10/setup/table_layout.h"

namespace pzn::mode10 {

// The spread of a small-dot error, by what the ink's amount holds: dense
// amounts (with large or medium dots, or a large small-dot amount) spread
// near whatever the dot; light amounts spread near when no dot printed, and
// further the smaller their small-dot amount when one did.
enum class SpreadClass {
  kDenseInk,
  kLightInkNoDot,
  kLightInkManySmall,    // a small-dot amount of 4 or more
  kLightInkSomeSmall,    // 2 or 3
  kLightInkFewestSmall,  // below 2
};

// The step from one dot's error cell to the next dot's in the interleaved
// rows.
constexpr int kDotStep = kErrorLanes;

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

// Each picture shows where a weight goes, in 32nds of the error: X is the
// dot, and the cell below it in the next row is its own.

// Dense ink.
//   this row   .  .  X  8  4
//   next row   4  4  8  4  .
inline constexpr Pattern kDenseInk = {4, {{1, 8}, {2, 4}, {-2, 4}, {-1, 4}}, 8, 4};

// Light ink, no dot: as the dense spread, with twice as much to the cell
// behind the dot and nothing carried.
//   this row   .  .  X  8  4
//   next row   4  8  8  .  .
inline constexpr Pattern kLightInkNoDot = {4, {{1, 8}, {2, 4}, {-2, 4}, {-1, 8}}, 8, 0};

// Light ink, a small-dot amount of 4 or more; an even dither cell keeps
// more under the dot.
//   this row   .  .  .  .  X  4  4  2  2
//   next row   2  2  2  4  6  4  .  .  .
inline constexpr Pattern kManySmallEvenCell = {
    8, {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}}, 6, 4};
//   this row   .  .  .  .  X  4  4  2  2  2
//   next row   2  2  2  4  4  4  .  .  .  .
inline constexpr Pattern kManySmallOddCell = {
    9, {{1, 4}, {2, 4}, {3, 2}, {4, 2}, {5, 2}, {-4, 2}, {-3, 2}, {-2, 2}, {-1, 4}}, 4, 4};

// Light ink, a small-dot amount of 2 or 3.
//   this row  3 at +1..+3, 1 at +4..+7
//   next row  1 at -7..-6, 2 at -5..-2, 3 at -1, 3 under the dot
//             3 carried to the cell after the dot
inline constexpr Pattern kSomeSmall = {14,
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

// Light ink, a small-dot amount below 2; the farthest tap of this row moves with
// the parity of the dither cell.
//   this row  2 at +1..+4, 1 at +5..+9, 1 at +11 (even cell) or +10 (odd)
//   next row  1 at -10..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
constexpr Pattern FewestSmall(int farOffset) {
  return {20,
          {{1, 2},  {2, 2},  {3, 2},         {4, 2},   {5, 1},  {6, 1},  {7, 1},
           {8, 1},  {9, 1},  {farOffset, 1}, {-10, 1}, {-9, 1}, {-8, 1}, {-7, 1},
           {-6, 1}, {-5, 1}, {-4, 2},        {-3, 2},  {-2, 2}, {-1, 2}},
          2,
          2};
}
inline constexpr Pattern kFewestSmallEvenCell = FewestSmall(11);
inline constexpr Pattern kFewestSmallOddCell = FewestSmall(10);

constexpr int32_t WeightSum(const Pattern& p) {
  int32_t sum = p.ownWeight + p.carryWeight;
  for (int n = 0; n < p.tapCount; ++n) sum += p.taps[n].weight;
  return sum;
}
static_assert(WeightSum(kDenseInk) == 32 && WeightSum(kLightInkNoDot) == 32 &&
              WeightSum(kManySmallEvenCell) == 32 && WeightSum(kManySmallOddCell) == 32 &&
              WeightSum(kSomeSmall) == 32 && WeightSum(kFewestSmallEvenCell) == 32 &&
              WeightSum(kFewestSmallOddCell) == 32);

// One pattern's taps as a fixed list of cells, known at compile time.
template <const Pattern& pattern, size_t... tap>
inline void SpreadTaps(int32_t* cell, int32_t error, std::index_sequence<tap...>) {
  ((cell[kDotStep * pattern.taps[tap].offset] = WrapAdd(cell[kDotStep * pattern.taps[tap].offset],
                                                        WrapMul(pattern.taps[tap].weight, error))),
   ...);
}

template <const Pattern& pattern>
inline void SpreadWith(int32_t* cell, int32_t error, int32_t* carry) {
  SpreadTaps<pattern>(cell, error, std::make_index_sequence<pattern.tapCount>{});
  *cell = WrapAdd(WrapMul(pattern.ownWeight, error), *carry);
  *carry = WrapMul(pattern.carryWeight, error);
}

// The dense and no-dot spreads share every tap but the last, the previous
// dot's, and differ in the carry. Their first tap is the next dot's cell.
constexpr int kNextDot = 0;
constexpr int kNearestBehind = 3;
static_assert(kDenseInk.tapCount == kNearestBehind + 1 &&
              kLightInkNoDot.tapCount == kNearestBehind + 1 &&
              kDenseInk.ownWeight == kLightInkNoDot.ownWeight &&
              kDenseInk.taps[kNextDot].offset == 1);
static_assert(kDenseInk.taps[0].offset == kLightInkNoDot.taps[0].offset &&
              kDenseInk.taps[0].weight == kLightInkNoDot.taps[0].weight &&
              kDenseInk.taps[1].offset == kLightInkNoDot.taps[1].offset &&
              kDenseInk.taps[1].weight == kLightInkNoDot.taps[1].weight &&
              kDenseInk.taps[2].offset == kLightInkNoDot.taps[2].offset &&
              kDenseInk.taps[2].weight == kLightInkNoDot.taps[2].weight &&
              kDenseInk.taps[kNearestBehind].offset == kLightInkNoDot.taps[kNearestBehind].offset);

}  // namespace patterns

// Spreads with the no-dot spread when noDot, else with the dense one. Which of the two applies
// follows the dot just decided, which no branch predicts, so the two weights that differ are
// selected instead. Returns the next dot's cell as it now stands, so that a caller walking along
// the row need not wait for it to come back from memory.
inline int32_t SpreadNear(int32_t* cell, int32_t error, bool noDot, int32_t* carry) {
  using namespace patterns;
  SpreadTaps<kDenseInk>(cell, error, std::index_sequence<1, 2>{});
  const int32_t nextCell = WrapAdd(cell[kDotStep], WrapMul(kDenseInk.taps[kNextDot].weight, error));
  cell[kDotStep] = nextCell;
  const Tap behind = kDenseInk.taps[kNearestBehind];
  const int32_t behindWeight = noDot ? kLightInkNoDot.taps[kNearestBehind].weight : behind.weight;
  cell[kDotStep * behind.offset] =
      WrapAdd(cell[kDotStep * behind.offset], WrapMul(behindWeight, error));
  *cell = WrapAdd(WrapMul(kDenseInk.ownWeight, error), *carry);
  *carry = WrapMul(noDot ? kLightInkNoDot.carryWeight : kDenseInk.carryWeight, error);
  return nextCell;
}

// cell is the dot's own error cell, its neighbours kDotStep cells apart:
// the cells after it still hold error of
// this row, the cells before it error of the next row. The own cell takes
// its share plus the carry; the carry takes the share of the next row's
// following dot. oddCell is bit 0 of the dither cell, which shifts a few
// weights of the spreads of the largest and smallest small-dot amounts.
inline void SpreadError(int32_t* cell, int32_t error, SpreadClass spreadClass, bool oddCell,
                        int32_t* carry) {
  using namespace patterns;
  switch (spreadClass) {
    case SpreadClass::kDenseInk:
      SpreadNear(cell, error, false, carry);
      return;
    case SpreadClass::kLightInkNoDot:
      SpreadNear(cell, error, true, carry);
      return;
    case SpreadClass::kLightInkManySmall:
      return oddCell ? SpreadWith<kManySmallOddCell>(cell, error, carry)
                     : SpreadWith<kManySmallEvenCell>(cell, error, carry);
    case SpreadClass::kLightInkSomeSmall:
      return SpreadWith<kSomeSmall>(cell, error, carry);
    case SpreadClass::kLightInkFewestSmall:
      break;
  }
  return oddCell ? SpreadWith<kFewestSmallOddCell>(cell, error, carry)
                 : SpreadWith<kFewestSmallEvenCell>(cell, error, carry);
}

}  // namespace pzn::mode10
