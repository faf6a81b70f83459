// The error-spread patterns of the three-size kernels, written as runs of
// equal weights, each in three parts: next-row cells (offsets up to 0),
// carry weight, same-row cells (offsets above 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pzn::threesize {

// A weight that stands for the error shifted right by one instead of a
// multiple of it.
inline constexpr int8_t kHalf = -1;

// Widest reach of any pattern: x - 23 to x + 21.
inline constexpr int kMaxPatternSpan = 48;

struct WeightRun {
  int8_t from;
  int8_t to;
  int8_t weight;
};

// Every pattern's name, so that a spread can be dispatched to code written
// out for that pattern.
enum class PatternId : int8_t {
  kSquarePaleOddCell,
  kSquarePaleEvenCell,
  kSquareLight,
  kSquareMidOddCell,
  kSquareMidEvenCell,
  kSquareDark,
  kSquareMediumNoDot,
  kSquareSmallNoDot,
  kTallPale,
  kTallLight,
  kTallMid,
  kTallDark,
  kTallNoDotLight,
  kElevenBackNineAhead,
  kLowResWideMid,
  kWideDark,
  kLowResWideNoDot,
  kTenEachWay,
  kWideMid,
  kWideNoDotOddCell,
  kWideNoDotEvenCell,
  kExtraWidePalest,
  kExtraWidePale,
  kExtraWideNoDotLight,
  kExtraWideNoDotDark,
};

// Flattened pattern: weights[i] applies to cell x + first + i; the span
// always includes cell x itself.
struct SpreadPattern {
  PatternId id;
  int8_t first;
  int8_t length;
  int8_t weights[kMaxPatternSpan];
  int8_t carry;
  bool hasHalves;  // any weight (carry included) is kHalf
};

template <size_t N, size_t M>
constexpr SpreadPattern MakePattern(PatternId id, const WeightRun (&nextRow)[N], int8_t carry,
                                    const WeightRun (&sameRow)[M]) {
  int lowest = 0;
  int highest = 0;
  for (const WeightRun& run : nextRow) lowest = run.from < lowest ? run.from : lowest;
  for (const WeightRun& run : sameRow) highest = run.to > highest ? run.to : highest;
  SpreadPattern pattern{};
  pattern.id = id;
  pattern.first = static_cast<int8_t>(lowest);
  pattern.length = static_cast<int8_t>(highest - lowest + 1);
  pattern.carry = carry;
  for (const WeightRun& run : nextRow) {
    for (int k = run.from; k <= run.to; ++k) pattern.weights[k - lowest] = run.weight;
  }
  for (const WeightRun& run : sameRow) {
    for (int k = run.from; k <= run.to; ++k) pattern.weights[k - lowest] = run.weight;
  }
  pattern.hasHalves = carry == kHalf;
  for (const int8_t weight : pattern.weights) pattern.hasHalves |= weight == kHalf;
  return pattern;
}

// The patterns, in 32nds of the error: X is the dot, the cell below it in
// the next row is its own, h stands for half the error, and the cell of
// the next row after the dot's own takes the carry. The limits are the
// spread limits, first the highest.

// clang-format off
// The square kernel (equal resolutions).

// A dot at a level up to the third limit, odd matrix cell.
//   this row  2 at +1..+4, 1 at +5..+9, 1 at +11
//   next row  1 at -10..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kSquarePaleOddCell = MakePattern(PatternId::kSquarePaleOddCell, {{-10, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 9, 1}, {11, 11, 1}});

// The same on an even cell.
//   this row  2 at +1..+4, 1 at +5..+10
//   next row  1 at -10..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kSquarePaleEvenCell = MakePattern(PatternId::kSquarePaleEvenCell, {{-10, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 10, 1}});

// A dot at a level above the third limit, up to the second.
//   this row  3 at +1..+3, 1 at +4..+7
//   next row  1 at -7..-6, 2 at -5..-2, 3 at -1, 3 under the dot
//             3 carried to the cell after the dot
inline constexpr SpreadPattern kSquareLight = MakePattern(PatternId::kSquareLight, {{-7, -6, 1}, {-5, -2, 2}, {-1, 0, 3}}, 3, {{1, 3, 3}, {4, 7, 1}});

// A dot at a level above the second limit, up to the first, odd cell.
//   this row   .  .  .  .  X  4  4  2  2
//   next row   2  2  2  4  6  4  .  .  .
inline constexpr SpreadPattern kSquareMidOddCell = MakePattern(PatternId::kSquareMidOddCell, {{-4, -2, 2}, {-1, -1, 4}, {0, 0, 6}}, 4, {{1, 2, 4}, {3, 4, 2}});

// The same on an even cell.
//   this row   .  .  .  .  X  4  4  2  2  2
//   next row   2  2  2  4  4  4  .  .  .  .
inline constexpr SpreadPattern kSquareMidEvenCell = MakePattern(PatternId::kSquareMidEvenCell, {{-4, -2, 2}, {-1, 0, 4}}, 4, {{1, 2, 4}, {3, 5, 2}});

// A dot at a level above the first limit; no dot on the large plane at
// any level above 0, or on the medium plane above the first limit.
//   this row   .  .  X  8  4
//   next row   4  4  8  4  .
inline constexpr SpreadPattern kSquareDark = MakePattern(PatternId::kSquareDark, {{-2, -1, 4}, {0, 0, 8}}, 4, {{1, 1, 8}, {2, 2, 4}});

// No dot on the medium plane at a level above 0, up to the first limit.
//   this row   .  .  X  8  4
//   next row   4  8  8  .  .
inline constexpr SpreadPattern kSquareMediumNoDot = MakePattern(PatternId::kSquareMediumNoDot, {{-2, -2, 4}, {-1, 0, 8}}, 0, {{1, 1, 8}, {2, 2, 4}});

// No dot on the small plane, at any level.
//   this row   .  .  X  8  4
//   next row   4  4 12  .  .
inline constexpr SpreadPattern kSquareSmallNoDot = MakePattern(PatternId::kSquareSmallNoDot, {{-2, -1, 4}, {0, 0, 12}}, 0, {{1, 1, 8}, {2, 2, 4}});

// The tall kernel (vertical resolution twice the horizontal).

// A dot at a level up to the third limit.
//   this row  2 at +1..+4, 1 at +5..+11
//   next row  1 at -9..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kTallPale = MakePattern(PatternId::kTallPale, {{-9, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 11, 1}});

// A dot at a level above the third limit, up to the second.
//   this row   .  .  .  .  X  2  2  2  2
//   next row   2  2  2  4  8  6  .  .  .
inline constexpr SpreadPattern kTallLight = MakePattern(PatternId::kTallLight, {{-4, -2, 2}, {-1, -1, 4}, {0, 0, 8}}, 6, {{1, 4, 2}});

// A dot at a level above the second limit, up to the first; no dot at a
// level above the second limit.
//   this row   .  .  X  4  2
//   next row   2  4 16  4  .
inline constexpr SpreadPattern kTallMid = MakePattern(PatternId::kTallMid, {{-2, -2, 2}, {-1, -1, 4}, {0, 0, 16}}, 4, {{1, 1, 4}, {2, 2, 2}});

// A dot at a level above the first limit.
//   this row   .  X  4  4
//   next row   8  8  8  .
inline constexpr SpreadPattern kTallDark = MakePattern(PatternId::kTallDark, {{-1, 0, 8}}, 8, {{1, 2, 4}});

// No dot at a level up to the second limit.
//   this row   .  X  8
//   next row   8 16  .
inline constexpr SpreadPattern kTallNoDotLight = MakePattern(PatternId::kTallNoDotLight, {{-1, -1, 8}, {0, 0, 16}}, 0, {{1, 1, 8}});

// The wide kernel (horizontal resolution twice the vertical).

// A dot at a level above the first limit; the 720 x 360 kernel's dot
// above 11.
//   this row   .  .  .  .  X  4  4  2  2
//   next row   2  2  4  4  4  4  .  .  .
inline constexpr SpreadPattern kWideDark = MakePattern(PatternId::kWideDark, {{-4, -3, 2}, {-2, 0, 4}}, 4, {{1, 2, 4}, {3, 4, 2}});

// A dot at a level above the second limit, up to the first.
//   this row  3 at +1..+3, 2 at +4..+5, 1 at +6..+7
//   next row  1 at -7..-6, 2 at -5..-4, 3 at -3..-1, 2 under the dot
inline constexpr SpreadPattern kWideMid = MakePattern(PatternId::kWideMid, {{-7, -6, 1}, {-5, -4, 2}, {-3, -1, 3}, {0, 0, 2}}, 0, {{1, 3, 3}, {4, 5, 2}, {6, 7, 1}});

// No dot, at any level, odd cell; the 2880 x 720 kernel's at levels
// 0 and 1.
//   this row   .  .  X  4  4  4
//   next row   4  8  8  .  .  .
inline constexpr SpreadPattern kWideNoDotOddCell = MakePattern(PatternId::kWideNoDotOddCell, {{-2, -2, 4}, {-1, 0, 8}}, 0, {{1, 3, 4}});

// The same on an even cell.
//   this row   .  .  .  X  8  4
//   next row   4  4  4  8  .  .
inline constexpr SpreadPattern kWideNoDotEvenCell = MakePattern(PatternId::kWideNoDotEvenCell, {{-3, -1, 4}, {0, 0, 8}}, 0, {{1, 1, 8}, {2, 2, 4}});

// The 720 x 360 kernel.

// A dot at levels 7 to 11, the only spread of more than 32 in all.
//   this row   .  .  .  .  .  .  X  4  4  2  2  2  2
//   next row   2  2  2  2  2  4  4  .  .  .  .  .  .
inline constexpr SpreadPattern kLowResWideMid = MakePattern(PatternId::kLowResWideMid, {{-6, -2, 2}, {-1, 0, 4}}, 0, {{1, 2, 4}, {3, 6, 2}});

// No dot, at any level.
//   this row   .  .  .  X 16  2  2
//   next row   2  2  2  4  2  .  .
inline constexpr SpreadPattern kLowResWideNoDot = MakePattern(PatternId::kLowResWideNoDot, {{-3, -1, 2}, {0, 0, 4}}, 2, {{1, 1, 16}, {2, 3, 2}});

// The 2880 x 720 kernel.

// A dot at levels 0 and 1, the only spread in halves.
//   this row  1 at +1..+9, h at +10..+21
//   next row  h at -23..-10, 1 at -9..-1, h under the dot
//             h carried to the cell after the dot
inline constexpr SpreadPattern kExtraWidePalest = MakePattern(PatternId::kExtraWidePalest, {{-23, -10, kHalf}, {-9, -1, 1}, {0, 0, kHalf}}, kHalf, {{1, 9, 1}, {10, 21, kHalf}});

// A dot at levels 2 to 5.
//   this row  2 at +1, 1 at +2..+13
//   next row  1 at -13..-2, 2 at -1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kExtraWidePale = MakePattern(PatternId::kExtraWidePale, {{-13, -2, 1}, {-1, 0, 2}}, 2, {{1, 1, 2}, {2, 13, 1}});

// No dot at levels 2 to 15.
//   this row   .  .  .  .  X 16  2  2
//   next row   2  2  2  2  4  .  .  .
inline constexpr SpreadPattern kExtraWideNoDotLight = MakePattern(PatternId::kExtraWideNoDotLight, {{-4, -1, 2}, {0, 0, 4}}, 0, {{1, 1, 16}, {2, 3, 2}});

// No dot at a level above 15.
//   this row   .  .  .  .  X  8  8  4  2
//   next row   2  2  2  2  2  .  .  .  .
inline constexpr SpreadPattern kExtraWideNoDotDark = MakePattern(PatternId::kExtraWideNoDotDark, {{-4, 0, 2}}, 0, {{1, 2, 8}, {3, 3, 4}, {4, 4, 2}});

// Shared by two kernels, for dots of different levels.

// The 720 x 360 kernel's dot at levels up to 6 and the 2880 x 720
// kernel's at 6 to 15.
//   this row  2 at +1..+4, 1 at +5..+9
//   next row  1 at -11..-5, 2 at -4..-1, 2 under the dot
//             2 carried to the cell after the dot
inline constexpr SpreadPattern kElevenBackNineAhead = MakePattern(PatternId::kElevenBackNineAhead, {{-11, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 9, 1}});

// The wide kernel's dot at a level up to the second limit and the
// 2880 x 720 kernel's above 15.
//   this row  2 at +1..+5, 1 at +6..+10
//   next row  1 at -10..-6, 2 at -5..-1, 2 under the dot
inline constexpr SpreadPattern kTenEachWay = MakePattern(PatternId::kTenEachWay, {{-10, -6, 1}, {-5, 0, 2}}, 0, {{1, 5, 2}, {6, 10, 1}});
// clang-format on

}  // namespace pzn::threesize
