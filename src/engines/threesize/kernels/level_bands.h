// Level bands: ranges of levels over which a kernel's patterns stay the
// same, so that the spread of a plane whose level lies in one is written out
// with its weights as constants. Most dots of a photo have each plane's
// level in a band, and the band of a level changes slowly along a row, so
// the branch that finds it is well predicted. Where a band's pattern after
// no dot depends on the parity of the matrix cell, which is close to random
// from dot to dot, the parity picks the weights by a mask, not a branch.
#pragma once

#include <cstdint>
#include <utility>

#include "api/wrapping.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/kernels/spread_patterns.h"

namespace pzn::threesize {

// Stand-ins in a band: a dot takes the general spread (the band's dots are
// rare and their pattern wide); the error is dropped.
// Told apart from the patterns by their length 0 (what a compile-time test
// may read; some builds do not fold the comparison of two addresses).
inline constexpr SpreadPattern kGeneralSpread{};
inline constexpr SpreadPattern kErrorDropped{};

constexpr bool IsStandIn(const SpreadPattern& pattern) { return pattern.length == 0; }

// The patterns over one band, planes indexed large, medium, small.
struct LevelBand {
  const SpreadPattern* ifDot;
  const SpreadPattern* ifNotOdd[3];   // the threshold cell is odd
  const SpreadPattern* ifNotEven[3];  // the threshold cell is even
};

// BandOf's answer for a level in no band.
inline constexpr int kNoBand = -1;

// A pattern's weight at an offset from the dot, 0 outside it.
constexpr int32_t WeightAt(const SpreadPattern& pattern, int offset) {
  const int index = offset - pattern.first;
  return index >= 0 && index < pattern.length ? pattern.weights[index] : 0;
}

// The two patterns a spread in a band may take, by parity.
struct PatternPair {
  const SpreadPattern* ifOdd;
  const SpreadPattern* ifEven;
};

template <const LevelBand& kBand, int kPlane, bool kDot>
constexpr PatternPair PatternsOf() {
  if constexpr (kDot) {
    return PatternPair{kBand.ifDot, kBand.ifDot};
  } else {
    return PatternPair{kBand.ifNotOdd[kPlane], kBand.ifNotEven[kPlane]};
  }
}

// The weights at one offset by parity (or of the carry, for offset
// kCarryOffset).
struct WeightPair {
  int32_t ifOdd;
  int32_t ifEven;
};

inline constexpr int kCarryOffset = 1000;

constexpr int32_t WeightOrCarry(const SpreadPattern& pattern, int offset) {
  return offset == kCarryOffset ? pattern.carry : WeightAt(pattern, offset);
}

template <PatternPair kPatterns>
constexpr WeightPair WeightsAt(int offset) {
  return WeightPair{WeightOrCarry(*kPatterns.ifOdd, offset),
                    WeightOrCarry(*kPatterns.ifEven, offset)};
}

// All ones where the condition holds, else 0.
constexpr int32_t MaskOf(bool condition) { return -static_cast<int32_t>(condition); }

// weight x error, the weight picked by the parity mask; where both agree, a
// multiply by a constant.
template <WeightPair kWeights>
inline int32_t Weighted(int32_t error, int32_t oddMask) {
  if constexpr (kWeights.ifOdd == kWeights.ifEven) {
    return WrapMul(kWeights.ifOdd, error);
  } else {
    return (WrapMul(kWeights.ifOdd, error) & oddMask) |
           (WrapMul(kWeights.ifEven, error) & ~oddMask);
  }
}

template <PatternPair kPatterns>
constexpr int LowestOffset() {
  const int odd = kPatterns.ifOdd->first;
  const int even = kPatterns.ifEven->first;
  return odd < even ? odd : even;
}

template <PatternPair kPatterns>
constexpr int HighestOffset() {
  const int odd = kPatterns.ifOdd->first + kPatterns.ifOdd->length - 1;
  const int even = kPatterns.ifEven->first + kPatterns.ifEven->length - 1;
  return odd > even ? odd : even;
}

// Does what SpreadError does with the band's pattern for kDot and the
// parity, each cell's weight a constant.
template <PatternPair kPatterns>
[[gnu::always_inline]] inline void SpreadWrittenOut(ErrorPlane& plane, int32_t x, int32_t error,
                                                    bool odd) {
  static_assert(!kPatterns.ifOdd->hasHalves && !kPatterns.ifEven->hasHalves);
  constexpr int kLowest = LowestOffset<kPatterns>();
  constexpr int kHighest = HighestOffset<kPatterns>();
  const int32_t oddMask = MaskOf(odd);
  int32_t* const cells = plane.cells + x;
  cells[0] = plane.carry;
  [&]<int... kIndex>(std::integer_sequence<int, kIndex...>) {
    ((cells[kLowest + kIndex] =
          WrapAdd(cells[kLowest + kIndex],
                  Weighted<WeightsAt<kPatterns>(kLowest + kIndex)>(error, oddMask))),
     ...);
  }
  (std::make_integer_sequence<int, kHighest - kLowest + 1>{});
  plane.carry = Weighted<WeightsAt<kPatterns>(kCarryOffset)>(error, oddMask);
}

}  // namespace pzn::threesize
