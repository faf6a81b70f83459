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

// The spreads, one per class. Each picture shows where a weight goes, in
// 32nds of the error: X is the dot, the cell below it in the next row is
// its own, and h stands for half the error.

// A level above the first limit, with a dot or without: the shortest reach,
// two dots.
//   this row   .  .  X  8  4
//   next row   4  4  8  4  .
inline constexpr SpreadPattern kSquareDark = {{{1, 1, 8}, {2, 2, 4}}, {{-2, -1, 4}}, 8, 4};

// No dot at a level up to the first limit: two dots, nothing carried.
//   this row   .  .  X  8  4
//   next row   4  8  8  .  .
inline constexpr SpreadPattern kSquareNoDot = {
    {{1, 1, 8}, {2, 2, 4}}, {{-2, -2, 4}, {-1, -1, 8}}, 8, 0};

// A dot at a level above the second limit, even matrix cell: five dots.
//   this row   .  .  .  .  X  4  4  2  2  2
//   next row   2  2  2  4  4  4  .  .  .  .
inline constexpr SpreadPattern kSquareMidEvenCell = {
    {{1, 2, 4}, {3, 5, 2}}, {{-4, -2, 2}, {-1, -1, 4}}, 4, 4};

// The same on an odd cell: four dots, more under the dot.
//   this row   .  .  .  .  X  4  4  2  2
//   next row   2  2  2  4  6  4  .  .  .
inline constexpr SpreadPattern kSquareMidOddCell = {
    {{1, 2, 4}, {3, 4, 2}}, {{-4, -2, 2}, {-1, -1, 4}}, 6, 4};

// A dot at a level above the third limit: seven dots.
//   this row  3 at +1..+3, 1 at +4..+7
//   next row  1 at -7..-6, 2 at -5..-2, 3 at -1, 3 under the dot
//             3 carried to the cell after the dot
inline constexpr SpreadPattern kSquareLight = {
    {{1, 3, 3}, {4, 7, 1}}, {{-7, -6, 1}, {-5, -2, 2}, {-1, -1, 3}}, 3, 3};

// A dot at a level from the fourth limit up, even cell: ten dots.
//   this row  2 at +1..+4, 1 at +5..+9, 1 at +10
//   next row  1 at -10..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kSquarePaleEvenCell = {
    {{1, 4, 2}, {5, 9, 1}, {10, 10, 1}}, {{-10, -5, 1}, {-4, -1, 2}}, 2, 2};

// A dot at a level above the fourth limit, odd cell: eleven dots.
//   this row  2 at +1..+4, 1 at +5..+9, 1 at +11
//   next row  1 at -10..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kSquarePaleOddCell = {
    {{1, 4, 2}, {5, 9, 1}, {11, 11, 1}}, {{-10, -5, 1}, {-4, -1, 2}}, 2, 2};

// A dot at the lowest levels, even cell: fifteen dots, 30/32 of the error
// passed on, the rest dropped.
//   this row  1 at +1..+14
//   next row  1 at -15, 1 at -13..-1, 1 under the dot
//             1 carried to the cell after the dot
inline constexpr SpreadPattern kSquarePalestEvenCell = {
    {{1, 14, 1}}, {{-15, -15, 1}, {-13, -1, 1}}, 1, 1};

// The same on an odd cell: fourteen dots, 30/32 passed on.
//   this row  1 at +1..+14
//   next row  1 at -14..-1, 1 under the dot
//             1 carried to the cell after the dot
inline constexpr SpreadPattern kSquarePalestOddCell = {{{1, 14, 1}}, {{-14, -1, 1}}, 1, 1};

// No dot at a level above the fourth limit: three dots, most to the next
// dot.
//   this row   .  .  .  X 16  4  2
//   next row   2  2  2  4  .  .  .
inline constexpr SpreadPattern kWideNoDot = {
    {{1, 1, 16}, {2, 2, 4}, {3, 3, 2}}, {{-3, -1, 2}}, 4, 0};

// No dot at a level up to the fourth limit: five dots.
//   this row   .  .  .  .  .  X 12  2  2  2
//   next row   2  2  2  2  2  4  .  .  .  .
inline constexpr SpreadPattern kWideNoDotPalest = {{{1, 1, 12}, {2, 4, 2}}, {{-5, -1, 2}}, 4, 0};

// A dot at a level above the first limit: ten dots.
//   this row  2 at +1..+5, 1 at +6..+10
//   next row  1 at -10..-6, 2 at -5..-1, 2 under the dot
inline constexpr SpreadPattern kWideDark = {
    {{1, 5, 2}, {6, 10, 1}}, {{-10, -6, 1}, {-5, -1, 2}}, 2, 0};

// A dot at a level above the second limit: twelve dots.
//   this row  2 at +1..+5, 1 at +6..+12
//   next row  1 at -12..-2, 2 at -1, 2 under the dot
inline constexpr SpreadPattern kWideMid = {
    {{1, 5, 2}, {6, 12, 1}}, {{-12, -2, 1}, {-1, -1, 2}}, 2, 0};

// A dot at a level above the third limit: nineteen dots in halves, the only
// wide spread with a carry.
//   this row  1 at +1..+13, h at +14..+17
//   next row  h at -19..-14, 1 at -13..-1, h under the dot
//             h carried to the cell after the dot
inline constexpr SpreadPattern kWideLight = {
    {{1, 13, 1}, {14, 17, kHalf}}, {{-19, -14, kHalf}, {-13, -1, 1}}, kHalf, kHalf};

// A dot at the lowest levels: twenty-six dots in halves.
//   this row  1 at +1..+6, h at +7..+24
//   next row  h at -26..-7, 1 at -6..-1, 1 under the dot
inline constexpr SpreadPattern kWidePalest = {
    {{1, 6, 1}, {7, 24, kHalf}}, {{-26, -7, kHalf}, {-6, -1, 1}}, 1, 0};

// The classes of the square kernel; the middle and pale ones differ with
// the parity of the matrix cell (even: bit 0 clear).
enum class SquareClass {
  kDark,
  kNoDot,
  kMidEvenCell,
  kMidOddCell,
  kLight,
  kPaleEvenCell,
  kPaleOddCell,
  kPalestEvenCell,
  kPalestOddCell,
};
enum class WideClass { kNoDot, kNoDotPalest, kDark, kMid, kLight, kPalest };

// limits: the spread limits, falling from the first to the fourth.
inline SquareClass ChooseSquareClass(int32_t level, bool dot, uint16_t matrixCell,
                                     const int32_t limits[4]) {
  const bool odd = (matrixCell & 1) != 0;
  if (level > limits[0]) return SquareClass::kDark;
  if (!dot) return SquareClass::kNoDot;
  if (level > limits[1]) return odd ? SquareClass::kMidOddCell : SquareClass::kMidEvenCell;
  if (level > limits[2]) return SquareClass::kLight;
  if (odd ? level > limits[3] : level > limits[3] - 1) {
    return odd ? SquareClass::kPaleOddCell : SquareClass::kPaleEvenCell;
  }
  return odd ? SquareClass::kPalestOddCell : SquareClass::kPalestEvenCell;
}

inline WideClass ChooseWideClass(int32_t level, bool dot, const int32_t limits[4]) {
  if (!dot) return level > limits[3] ? WideClass::kNoDot : WideClass::kNoDotPalest;
  if (level > limits[0]) return WideClass::kDark;
  if (level > limits[1]) return WideClass::kMid;
  if (level > limits[2]) return WideClass::kLight;
  return WideClass::kPalest;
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

// What a spread leaves for the row loop: the carry into the next row's
// cell after the dot, and the share of the very next dot.
struct SpreadOut {
  int32_t carry;
  int32_t nextDot;
};

// Adds the pattern's shares of error to the cells around cell (the dot's
// own), all but the very next dot's; sets the dot's own cell to its share
// plus the carry coming in; returns the carry going out and the next dot's
// share. The pattern is fixed at compile time, so every run becomes a
// constant list of cells the compiler can unroll and vectorise. The next
// dot's share is handed back rather than stored because the row loop reads
// that cell at once: a register saves it the trip through memory.
template <const SpreadPattern& pattern>
[[gnu::always_inline]] inline SpreadOut SpreadFixed(int32_t error, int32_t carry, int32_t* cell) {
  constexpr WeightRun kFirst = pattern.currentRow[0];
  static_assert(kFirst.first == 1 && kFirst.first <= kFirst.last,
                "every pattern gives the next dot a share");
  AddFixedRun<WeightRun{2, kFirst.last, kFirst.weight}>(error, cell);
  AddFixedRun<pattern.currentRow[1]>(error, cell);
  AddFixedRun<pattern.currentRow[2]>(error, cell);
  AddFixedRun<pattern.nextRow[0]>(error, cell);
  AddFixedRun<pattern.nextRow[1]>(error, cell);
  AddFixedRun<pattern.nextRow[2]>(error, cell);
  *cell = WrapAdd(FixedShare<pattern.own>(error), carry);
  return {FixedShare<pattern.carry>(error), FixedShare<kFirst.weight>(error)};
}

inline SpreadOut SpreadLeavingNext(SquareClass spreadClass, int32_t error, int32_t carry,
                                   int32_t* cell) {
  switch (spreadClass) {
    case SquareClass::kDark:
      return SpreadFixed<kSquareDark>(error, carry, cell);
    case SquareClass::kNoDot:
      return SpreadFixed<kSquareNoDot>(error, carry, cell);
    case SquareClass::kMidEvenCell:
      return SpreadFixed<kSquareMidEvenCell>(error, carry, cell);
    case SquareClass::kMidOddCell:
      return SpreadFixed<kSquareMidOddCell>(error, carry, cell);
    case SquareClass::kLight:
      return SpreadFixed<kSquareLight>(error, carry, cell);
    case SquareClass::kPaleEvenCell:
      return SpreadFixed<kSquarePaleEvenCell>(error, carry, cell);
    case SquareClass::kPaleOddCell:
      return SpreadFixed<kSquarePaleOddCell>(error, carry, cell);
    case SquareClass::kPalestEvenCell:
      return SpreadFixed<kSquarePalestEvenCell>(error, carry, cell);
    case SquareClass::kPalestOddCell:
      return SpreadFixed<kSquarePalestOddCell>(error, carry, cell);
  }
  return {0, 0};
}

inline SpreadOut SpreadLeavingNext(WideClass spreadClass, int32_t error, int32_t carry,
                                   int32_t* cell) {
  switch (spreadClass) {
    case WideClass::kNoDot:
      return SpreadFixed<kWideNoDot>(error, carry, cell);
    case WideClass::kNoDotPalest:
      return SpreadFixed<kWideNoDotPalest>(error, carry, cell);
    case WideClass::kDark:
      return SpreadFixed<kWideDark>(error, carry, cell);
    case WideClass::kMid:
      return SpreadFixed<kWideMid>(error, carry, cell);
    case WideClass::kLight:
      return SpreadFixed<kWideLight>(error, carry, cell);
    case WideClass::kPalest:
      return SpreadFixed<kWidePalest>(error, carry, cell);
  }
  return {0, 0};
}

// The wide kernel's dark and no-dot spreads in one, for the levels where a
// dot takes the dark spread and a blank the no-dot one (above the first
// and the fourth limits): on a photo nearly every dot, and which of the two
// follows the random decision, so one code for both, with the dark-only
// shares masked by dotMask (all ones for a dot), saves the mispredicted
// branch between them. In halves of the error, dot / blank:
//   this row   +1 2/16, +2 2/4, +3 2/2, +4..+5 2/0, +6..+10 1/0
//   next row   -10..-6 1/0, -5..-4 2/0, -3..-1 2/2, own 2/4, no carry
// (the shares are those of kWideDark and kWideNoDot).
inline SpreadOut SpreadWideDarkOrNoDot(int32_t error, int32_t dotMask, int32_t carry,
                                       int32_t* cell) {
  const uint32_t full = static_cast<uint32_t>(error);
  const uint32_t ifDot = full & static_cast<uint32_t>(dotMask);
  auto* cells = reinterpret_cast<uint32_t*>(cell);
  const uint32_t twoFull = 2 * full;
  const uint32_t twoIfDot = 2 * ifDot;
  cells[2] += 4 * full - twoIfDot;
  cells[3] += twoFull;
  cells[4] += twoIfDot;
  cells[5] += twoIfDot;
  for (int offset = 6; offset <= 10; ++offset) cells[offset] += ifDot;
  for (int offset = -3; offset <= -1; ++offset) cells[offset] += twoFull;
  cells[-5] += twoIfDot;
  cells[-4] += twoIfDot;
  for (int offset = -10; offset <= -6; ++offset) cells[offset] += ifDot;
  *cell = WrapAdd(static_cast<int32_t>(4 * full - twoIfDot), carry);
  return {0, static_cast<int32_t>(16 * full - 14 * ifDot)};
}

// The whole spread, the next dot's share added to its cell too.
template <typename SpreadClass>
int32_t Spread(SpreadClass spreadClass, int32_t error, int32_t carry, int32_t* cell) {
  const SpreadOut out = SpreadLeavingNext(spreadClass, error, carry, cell);
  cell[1] = WrapAdd(cell[1], out.nextDot);
  return out.carry;
}

}  // namespace pzn::onebit
