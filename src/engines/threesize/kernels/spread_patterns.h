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
  kAOdd,
  kAEven,
  kB,
  kCOdd,
  kCEven,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kROdd,
  kREven,
  kS,
  kT,
  kU,
  kV,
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

// clang-format off
inline constexpr SpreadPattern kPatternAOdd  = MakePattern(PatternId::kAOdd, {{-10, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 9, 1}, {11, 11, 1}});
inline constexpr SpreadPattern kPatternAEven = MakePattern(PatternId::kAEven, {{-10, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 10, 1}});
inline constexpr SpreadPattern kPatternB     = MakePattern(PatternId::kB, {{-7, -6, 1}, {-5, -2, 2}, {-1, 0, 3}}, 3, {{1, 3, 3}, {4, 7, 1}});
inline constexpr SpreadPattern kPatternCOdd  = MakePattern(PatternId::kCOdd, {{-4, -2, 2}, {-1, -1, 4}, {0, 0, 6}}, 4, {{1, 2, 4}, {3, 4, 2}});
inline constexpr SpreadPattern kPatternCEven = MakePattern(PatternId::kCEven, {{-4, -2, 2}, {-1, 0, 4}}, 4, {{1, 2, 4}, {3, 5, 2}});
inline constexpr SpreadPattern kPatternD     = MakePattern(PatternId::kD, {{-2, -1, 4}, {0, 0, 8}}, 4, {{1, 1, 8}, {2, 2, 4}});
inline constexpr SpreadPattern kPatternE     = MakePattern(PatternId::kE, {{-2, -2, 4}, {-1, 0, 8}}, 0, {{1, 1, 8}, {2, 2, 4}});
inline constexpr SpreadPattern kPatternF     = MakePattern(PatternId::kF, {{-2, -1, 4}, {0, 0, 12}}, 0, {{1, 1, 8}, {2, 2, 4}});
inline constexpr SpreadPattern kPatternG     = MakePattern(PatternId::kG, {{-9, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 11, 1}});
inline constexpr SpreadPattern kPatternH     = MakePattern(PatternId::kH, {{-4, -2, 2}, {-1, -1, 4}, {0, 0, 8}}, 6, {{1, 4, 2}});
inline constexpr SpreadPattern kPatternI     = MakePattern(PatternId::kI, {{-2, -2, 2}, {-1, -1, 4}, {0, 0, 16}}, 4, {{1, 1, 4}, {2, 2, 2}});
inline constexpr SpreadPattern kPatternJ     = MakePattern(PatternId::kJ, {{-1, 0, 8}}, 8, {{1, 2, 4}});
inline constexpr SpreadPattern kPatternK     = MakePattern(PatternId::kK, {{-1, -1, 8}, {0, 0, 16}}, 0, {{1, 1, 8}});
inline constexpr SpreadPattern kPatternL     = MakePattern(PatternId::kL, {{-11, -5, 1}, {-4, 0, 2}}, 2, {{1, 4, 2}, {5, 9, 1}});
inline constexpr SpreadPattern kPatternM     = MakePattern(PatternId::kM, {{-6, -2, 2}, {-1, 0, 4}}, 0, {{1, 2, 4}, {3, 6, 2}});
inline constexpr SpreadPattern kPatternN     = MakePattern(PatternId::kN, {{-4, -3, 2}, {-2, 0, 4}}, 4, {{1, 2, 4}, {3, 4, 2}});
inline constexpr SpreadPattern kPatternO     = MakePattern(PatternId::kO, {{-3, -1, 2}, {0, 0, 4}}, 2, {{1, 1, 16}, {2, 3, 2}});
inline constexpr SpreadPattern kPatternP     = MakePattern(PatternId::kP, {{-10, -6, 1}, {-5, 0, 2}}, 0, {{1, 5, 2}, {6, 10, 1}});
inline constexpr SpreadPattern kPatternQ     = MakePattern(PatternId::kQ, {{-7, -6, 1}, {-5, -4, 2}, {-3, -1, 3}, {0, 0, 2}}, 0, {{1, 3, 3}, {4, 5, 2}, {6, 7, 1}});
inline constexpr SpreadPattern kPatternROdd  = MakePattern(PatternId::kROdd, {{-2, -2, 4}, {-1, 0, 8}}, 0, {{1, 3, 4}});
inline constexpr SpreadPattern kPatternREven = MakePattern(PatternId::kREven, {{-3, -1, 4}, {0, 0, 8}}, 0, {{1, 1, 8}, {2, 2, 4}});
inline constexpr SpreadPattern kPatternS     = MakePattern(PatternId::kS, {{-23, -10, kHalf}, {-9, -1, 1}, {0, 0, kHalf}}, kHalf, {{1, 9, 1}, {10, 21, kHalf}});
inline constexpr SpreadPattern kPatternT     = MakePattern(PatternId::kT, {{-13, -2, 1}, {-1, 0, 2}}, 2, {{1, 1, 2}, {2, 13, 1}});
inline constexpr SpreadPattern kPatternU     = MakePattern(PatternId::kU, {{-4, -1, 2}, {0, 0, 4}}, 0, {{1, 1, 16}, {2, 3, 2}});
inline constexpr SpreadPattern kPatternV     = MakePattern(PatternId::kV, {{-4, 0, 2}}, 0, {{1, 2, 8}, {3, 3, 4}, {4, 4, 2}});
// clang-format on

}  // namespace pzn::threesize
