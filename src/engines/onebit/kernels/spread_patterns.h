// How a mode-11 dot spreads its error: one pattern per spread class, chosen
// from the dot's level, its decision and the matrix cell.
#pragma once

#include <cstdint>

#include "api/wrapping.h"

namespace pzn::onebit {

// A weight of kHalf stands for half the error (an arithmetic shift by one),
// not for a multiple of it.
constexpr int8_t kHalf = -1;

// The same weight on every offset from first to last (offsets relative to
// the dot); the default run is empty.
struct WeightRun {
  int8_t first = 1;
  int8_t last = 0;
  int8_t weight = 0;
};

struct SpreadPattern {
  WeightRun currentRow[3];  // positive offsets, dots still to come in this row
  WeightRun nextRow[3];     // negative offsets, next row behind the dot
  int8_t own;               // next row, the dot's own cell
  int8_t carry;             // next row, one dot ahead; 0 when none is passed
};

// Square classes; the variants of S3, S5 and S6 depend on the parity of the
// matrix cell (even: bit 0 clear).
inline constexpr SpreadPattern kS1 = {{{1, 1, 8}, {2, 2, 4}}, {{-2, -1, 4}}, 8, 4};
inline constexpr SpreadPattern kS2 = {{{1, 1, 8}, {2, 2, 4}}, {{-2, -2, 4}, {-1, -1, 8}}, 8, 0};
inline constexpr SpreadPattern kS3Even = {{{1, 2, 4}, {3, 5, 2}}, {{-4, -2, 2}, {-1, -1, 4}}, 4, 4};
inline constexpr SpreadPattern kS3Odd = {{{1, 2, 4}, {3, 4, 2}}, {{-4, -2, 2}, {-1, -1, 4}}, 6, 4};
inline constexpr SpreadPattern kS4 = {
    {{1, 3, 3}, {4, 7, 1}}, {{-7, -6, 1}, {-5, -2, 2}, {-1, -1, 3}}, 3, 3};
inline constexpr SpreadPattern kS5Even = {
    {{1, 4, 2}, {5, 9, 1}, {10, 10, 1}}, {{-10, -5, 1}, {-4, -1, 2}}, 2, 2};
inline constexpr SpreadPattern kS5Odd = {
    {{1, 4, 2}, {5, 9, 1}, {11, 11, 1}}, {{-10, -5, 1}, {-4, -1, 2}}, 2, 2};
// S6 passes on 30/32 of the error; the rest is dropped.
inline constexpr SpreadPattern kS6Even = {{{1, 14, 1}}, {{-15, -15, 1}, {-13, -1, 1}}, 1, 1};
inline constexpr SpreadPattern kS6Odd = {{{1, 14, 1}}, {{-14, -1, 1}}, 1, 1};

// Wide classes; only W5 passes a carry.
inline constexpr SpreadPattern kW1 = {{{1, 1, 16}, {2, 2, 4}, {3, 3, 2}}, {{-3, -1, 2}}, 4, 0};
inline constexpr SpreadPattern kW2 = {{{1, 1, 12}, {2, 4, 2}}, {{-5, -1, 2}}, 4, 0};
inline constexpr SpreadPattern kW3 = {{{1, 5, 2}, {6, 10, 1}}, {{-10, -6, 1}, {-5, -1, 2}}, 2, 0};
inline constexpr SpreadPattern kW4 = {{{1, 5, 2}, {6, 12, 1}}, {{-12, -2, 1}, {-1, -1, 2}}, 2, 0};
inline constexpr SpreadPattern kW5 = {
    {{1, 13, 1}, {14, 17, kHalf}}, {{-19, -14, kHalf}, {-13, -1, 1}}, kHalf, kHalf};
inline constexpr SpreadPattern kW6 = {
    {{1, 6, 1}, {7, 24, kHalf}}, {{-26, -7, kHalf}, {-6, -1, 1}}, 1, 0};

enum class SquareClass { S1, S2, S3Even, S3Odd, S4, S5Even, S5Odd, S6Even, S6Odd };
enum class WideClass { W1, W2, W3, W4, W5, W6 };

inline SquareClass ChooseSquareClass(int32_t level, bool dot, uint16_t matrixCell,
                                     const int32_t limits[4]) {
  const bool odd = (matrixCell & 1) != 0;
  if (level > limits[0]) return SquareClass::S1;
  if (!dot) return SquareClass::S2;
  if (level > limits[1]) return odd ? SquareClass::S3Odd : SquareClass::S3Even;
  if (level > limits[2]) return SquareClass::S4;
  if (odd ? level > limits[3] : level > limits[3] - 1) {
    return odd ? SquareClass::S5Odd : SquareClass::S5Even;
  }
  return odd ? SquareClass::S6Odd : SquareClass::S6Even;
}

inline WideClass ChooseWideClass(int32_t level, bool dot, const int32_t limits[4]) {
  if (!dot) return level > limits[3] ? WideClass::W1 : WideClass::W2;
  if (level > limits[0]) return WideClass::W3;
  if (level > limits[1]) return WideClass::W4;
  if (level > limits[2]) return WideClass::W5;
  return WideClass::W6;
}

template <int8_t weight>
constexpr int32_t FixedShare(int32_t error) {
  if constexpr (weight == kHalf) {
    return Sar(error, 1);
  } else {
    return WrapMul(weight, error);
  }
}

template <WeightRun run>
inline void AddFixedRun(int32_t error, int32_t* cell) {
  if constexpr (run.first <= run.last) {
    const uint32_t share = static_cast<uint32_t>(FixedShare<run.weight>(error));
    auto* cells = reinterpret_cast<uint32_t*>(cell);
    for (int offset = run.first; offset <= run.last; ++offset) cells[offset] += share;
  }
}

// Adds the pattern's shares of error to the cells around cell (the dot's
// own), sets the dot's own cell to its share plus the carry coming in and
// returns the carry going out. The pattern is fixed at compile time, so
// every run becomes a constant list of cells the compiler can unroll and
// vectorise.
template <const SpreadPattern& pattern>
inline int32_t SpreadFixed(int32_t error, int32_t carry, int32_t* cell) {
  AddFixedRun<pattern.currentRow[0]>(error, cell);
  AddFixedRun<pattern.currentRow[1]>(error, cell);
  AddFixedRun<pattern.currentRow[2]>(error, cell);
  AddFixedRun<pattern.nextRow[0]>(error, cell);
  AddFixedRun<pattern.nextRow[1]>(error, cell);
  AddFixedRun<pattern.nextRow[2]>(error, cell);
  *cell = WrapAdd(FixedShare<pattern.own>(error), carry);
  return FixedShare<pattern.carry>(error);
}

inline int32_t Spread(SquareClass spreadClass, int32_t error, int32_t carry, int32_t* cell) {
  switch (spreadClass) {
    case SquareClass::S1:
      return SpreadFixed<kS1>(error, carry, cell);
    case SquareClass::S2:
      return SpreadFixed<kS2>(error, carry, cell);
    case SquareClass::S3Even:
      return SpreadFixed<kS3Even>(error, carry, cell);
    case SquareClass::S3Odd:
      return SpreadFixed<kS3Odd>(error, carry, cell);
    case SquareClass::S4:
      return SpreadFixed<kS4>(error, carry, cell);
    case SquareClass::S5Even:
      return SpreadFixed<kS5Even>(error, carry, cell);
    case SquareClass::S5Odd:
      return SpreadFixed<kS5Odd>(error, carry, cell);
    case SquareClass::S6Even:
      return SpreadFixed<kS6Even>(error, carry, cell);
    case SquareClass::S6Odd:
      return SpreadFixed<kS6Odd>(error, carry, cell);
  }
  return 0;
}

inline int32_t Spread(WideClass spreadClass, int32_t error, int32_t carry, int32_t* cell) {
  switch (spreadClass) {
    case WideClass::W1:
      return SpreadFixed<kW1>(error, carry, cell);
    case WideClass::W2:
      return SpreadFixed<kW2>(error, carry, cell);
    case WideClass::W3:
      return SpreadFixed<kW3>(error, carry, cell);
    case WideClass::W4:
      return SpreadFixed<kW4>(error, carry, cell);
    case WideClass::W5:
      return SpreadFixed<kW5>(error, carry, cell);
    case WideClass::W6:
      return SpreadFixed<kW6>(error, carry, cell);
  }
  return 0;
}

}  // namespace pzn::onebit
