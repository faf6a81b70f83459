// One dot size's error row during a row pass, with the three ways an error
// leaves a decided dot: spread by a pattern, dropped, or halved and pushed.
#pragma once

#include <cstdint>

#include "api/wrapping.h"
#include "engines/threesize/kernels/spread_patterns.h"

namespace pzn::threesize {

// Error rows keep 40 margin cells on each side; the cell of dot x is 40 + x.
inline constexpr int kErrorRowMargin = 40;

struct ErrorPlane {
  int32_t* cells;  // cell of dot 0
  int32_t carry;   // error waiting for the next row's cell x + 1
};

// An error cell in whole levels, rounded.
constexpr int32_t RoundedLevel(int32_t cell) { return Sar(WrapAdd(cell, 16), 5); }

constexpr int32_t WeightedError(int8_t weight, int32_t error) {
  return weight == kHalf ? Sar(error, 1) : WrapMul(weight, error);
}

// The cells a pattern without halves is added over: its length rounded up
// to one of a few fixed spans. The weights past the length are 0, so the
// padding adds nothing; every pattern's padded span stays inside the
// margins.
constexpr int PaddedSpan(int length) {
  if (length <= 8) return 8;
  if (length <= 16) return 16;
  if (length <= 24) return 24;
  return kMaxPatternSpan;
}

// Adds weight x error over a fixed span of cells: a loop of constant length
// that the compiler unrolls and vectorises.
template <int kSpan>
inline void AddMultiples(int32_t* cell, const int8_t* weights, int32_t error) {
  static_assert(kSpan <= kMaxPatternSpan);
  auto* cells = reinterpret_cast<uint32_t*>(cell);
  const auto e = static_cast<uint32_t>(error);
  for (int i = 0; i < kSpan; ++i) cells[i] += static_cast<uint32_t>(weights[i]) * e;
}

inline void SpreadError(ErrorPlane& plane, int32_t x, int32_t error, const SpreadPattern& pattern) {
  plane.cells[x] = plane.carry;
  int32_t* cell = plane.cells + x + pattern.first;
  if (pattern.hasHalves) {
    for (int i = 0; i < pattern.length; ++i) {
      cell[i] = WrapAdd(cell[i], WeightedError(pattern.weights[i], error));
    }
  } else {
    switch (PaddedSpan(pattern.length)) {
      case 8:
        AddMultiples<8>(cell, pattern.weights, error);
        break;
      case 16:
        AddMultiples<16>(cell, pattern.weights, error);
        break;
      case 24:
        AddMultiples<24>(cell, pattern.weights, error);
        break;
      default:
        AddMultiples<kMaxPatternSpan>(cell, pattern.weights, error);
        break;
    }
  }
  plane.carry = WeightedError(pattern.carry, error);
}

// The error that reached x is lost; the cell takes the carry alone.
inline void DropError(ErrorPlane& plane, int32_t x) {
  plane.cells[x] = plane.carry;
  plane.carry = 0;
}

// After a larger dot: half moves on to x + 1 of this row, half (with the
// carry) stays for the next row.
inline void PushHalfError(ErrorPlane& plane, int32_t x) {
  const int32_t half = Sar(plane.cells[x], 1);
  plane.cells[x + 1] = WrapAdd(plane.cells[x + 1], half);
  plane.cells[x] = WrapAdd(half, plane.carry);
  plane.carry = 0;
}

}  // namespace pzn::threesize
