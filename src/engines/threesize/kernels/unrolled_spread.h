// A spread dispatched to code written out for each pattern. It does less
// work than the padded spans of SpreadError, but jumps to a different place
// for every pattern: it pays where a kernel's patterns differ in span
// anyway, not where most of them share the narrowest one.
#pragma once

#include <cstdint>
#include <utility>

#include "api/wrapping.h"
#include "engines/threesize/kernels/error_plane.h"
#include "engines/threesize/kernels/spread_patterns.h"

namespace pzn::threesize {

// Adds one pattern's weighted errors cell by cell: each weight's multiple is
// worked out once, and cells of weight 0 cost nothing.
template <const SpreadPattern& kPattern>
inline void AddPattern(int32_t* cellX, int32_t error) {
  int32_t* cells = cellX + kPattern.first;
  [&]<int... kIndex>(std::integer_sequence<int, kIndex...>) {
    ((cells[kIndex] = WrapAdd(cells[kIndex], WeightedError(kPattern.weights[kIndex], error))), ...);
  }
  (std::make_integer_sequence<int, kPattern.length>{});
}

// Does what SpreadError does. Inlined at every call, so that each call's
// jump to the pattern's code is predicted on its own.
[[gnu::always_inline]] inline void SpreadUnrolled(ErrorPlane& plane, int32_t x, int32_t error,
                                                  const SpreadPattern& pattern) {
  plane.cells[x] = plane.carry;
  int32_t* cellX = plane.cells + x;
  switch (pattern.id) {
    case PatternId::kElevenBackNineAhead:
      AddPattern<kElevenBackNineAhead>(cellX, error);
      break;
    case PatternId::kLowResWideMid:
      AddPattern<kLowResWideMid>(cellX, error);
      break;
    case PatternId::kWideDark:
      AddPattern<kWideDark>(cellX, error);
      break;
    case PatternId::kLowResWideNoDot:
      AddPattern<kLowResWideNoDot>(cellX, error);
      break;
    case PatternId::kTenEachWay:
      AddPattern<kTenEachWay>(cellX, error);
      break;
    case PatternId::kWideMid:
      AddPattern<kWideMid>(cellX, error);
      break;
    case PatternId::kWideNoDotOddCell:
      AddPattern<kWideNoDotOddCell>(cellX, error);
      break;
    case PatternId::kWideNoDotEvenCell:
      AddPattern<kWideNoDotEvenCell>(cellX, error);
      break;
    case PatternId::kExtraWidePalest:
      AddPattern<kExtraWidePalest>(cellX, error);
      break;
    case PatternId::kExtraWidePale:
      AddPattern<kExtraWidePale>(cellX, error);
      break;
    case PatternId::kExtraWideNoDotLight:
      AddPattern<kExtraWideNoDotLight>(cellX, error);
      break;
    case PatternId::kExtraWideNoDotDark:
      AddPattern<kExtraWideNoDotDark>(cellX, error);
      break;
    default:
      // The square and tall kernels' patterns have no code of their own:
      // those kernels take the padded spread.
      SpreadError(plane, x, error, pattern);
      return;
  }
  plane.carry = WeightedError(pattern.carry, error);
}

}  // namespace pzn::threesize
