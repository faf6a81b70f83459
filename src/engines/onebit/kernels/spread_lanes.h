// The wide kernel's spread patterns laid out as vector lanes, for its SIMD
// row loop.
//
// That loop keeps the error the coming dots of this row will read, and the
// error the next row will read behind the dot, in two windows of registers
// that move one lane along the row with every dot. Each class then adds its
// whole pattern with one multiply-add per register, whatever the class, so
// that the loop never branches on the dot's random outcome.
//
//   ahead lanes   lane i is offset i + 1 (the dots still to come); lane 0 is
//                 left at zero, the share of the very next dot being added
//                 by the scalar code, which reads it at once
//   behind lanes  lane i is offset i - kBehindLanes (the next row, ending at
//                 the cell behind the dot)
//   own, carry    the dot's own cell and the carry into the cell after it,
//                 also added by the scalar code
//
// A share is (error * mul) >> shift, arithmetic: a weight w is {w, 0}, half
// the error {1, 1}, no share {0, 0}.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/onebit/kernels/spread_patterns.h"

namespace pzn::onebit {

struct ShareWeight {
  uint32_t mul = 0;
  uint32_t shift = 0;
};

constexpr ShareWeight ShareWeightOf(int8_t weight) {
  if (weight == kHalf) return {1, 1};
  return {static_cast<uint32_t>(weight), 0};
}

// One class's lanes and scalar shares, in one record so that the loop
// reaches all of them from one offset.
template <int kAheadLanes, int kBehindLanes>
struct ClassLanes {
  alignas(32) uint32_t aheadMul[kAheadLanes] = {};
  uint32_t behindMul[kBehindLanes] = {};
  uint32_t aheadShift[kAheadLanes] = {};
  uint32_t behindShift[kBehindLanes] = {};
  // The share of the next dot is never a half: it is a plain product.
  uint32_t nextDotWeight = 0;
  ShareWeight own;
  ShareWeight carry;
  // All ones; zero for the class of a dot without ink, which drops the
  // carry coming into its cell.
  uint32_t carryKept = 0;
};

// The classes of a kernel, and after them the class of a dot without ink:
// no share anywhere, and its own cell left empty.
template <size_t kClasses, int kAheadLanes, int kBehindLanes>
struct SpreadLanes {
  using Lanes = ClassLanes<kAheadLanes, kBehindLanes>;
  static constexpr int kAhead = kAheadLanes;
  static constexpr int kBehind = kBehindLanes;
  static constexpr uint32_t kNoInk = kClasses;

  Lanes classes[kClasses + 1] = {};
  // False when no class uses a half, so that the loop can skip the shifts.
  bool halves = false;

  // patterns[c] is the spread of class c.
  explicit constexpr SpreadLanes(const SpreadPattern* const (&patterns)[kClasses]) {
    for (size_t c = 0; c < kClasses; ++c) {
      const SpreadPattern& pattern = *patterns[c];
      for (const WeightRun& run : pattern.currentRow) PlaceRun(classes[c], run);
      for (const WeightRun& run : pattern.nextRow) PlaceRun(classes[c], run);
      classes[c].own = ShareWeightOf(pattern.own);
      classes[c].carry = ShareWeightOf(pattern.carry);
      classes[c].carryKept = ~0u;
      halves = halves || pattern.own == kHalf || pattern.carry == kHalf;
    }
  }

  // The byte offset of class c's record from the first.
  static constexpr uint32_t OffsetOf(uint32_t c) {
    return c * static_cast<uint32_t>(sizeof(Lanes));
  }

 private:
  constexpr void PlaceRun(Lanes& lanes, const WeightRun& run) {
    const ShareWeight share = ShareWeightOf(run.weight);
    halves = halves || (run.first <= run.last && run.weight == kHalf);
    for (int offset = run.first; offset <= run.last; ++offset) {
      if (offset == 1) {
        lanes.nextDotWeight = share.mul;
      } else if (offset > 1) {
        lanes.aheadMul[offset - 1] = share.mul;
        lanes.aheadShift[offset - 1] = share.shift;
      } else {
        lanes.behindMul[offset + kBehindLanes] = share.mul;
        lanes.behindShift[offset + kBehindLanes] = share.shift;
      }
    }
  }
};

// The next dot's share is a plain product in every pattern (see
// nextDotWeight).
template <size_t kClasses>
constexpr bool NextDotSharesArePlain(const SpreadPattern* const (&patterns)[kClasses]) {
  for (const SpreadPattern* pattern : patterns) {
    for (const WeightRun& run : pattern->currentRow) {
      if (run.first <= 1 && 1 <= run.last && run.weight == kHalf) return false;
    }
  }
  return true;
}

// The wide kernel: the dots still to come reach +24, the next row -26.
inline constexpr const SpreadPattern* kWidePatterns[] = {
    &kWideNoDot, &kWideNoDotPalest, &kWideDark, &kWideMid, &kWideLight, &kWidePalest,
};
static_assert(NextDotSharesArePlain(kWidePatterns));
inline constexpr SpreadLanes<6, 24, 32> kWideLanes{kWidePatterns};

}  // namespace pzn::onebit
