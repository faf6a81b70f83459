#include "engines/onebit/spread_patterns.h"

#include "api/wrapping.h"

namespace pzn::mode11 {

namespace {

// Square classes; the variants of S3, S5 and S6 depend on the parity of the
// matrix cell (even: bit 0 clear).
constexpr SpreadPattern kS1 = {{{1, 1, 8}, {2, 2, 4}}, {{-2, -1, 4}}, 8, 4};
constexpr SpreadPattern kS2 = {{{1, 1, 8}, {2, 2, 4}}, {{-2, -2, 4}, {-1, -1, 8}}, 8, 0};
constexpr SpreadPattern kS3Even = {{{1, 2, 4}, {3, 5, 2}}, {{-4, -2, 2}, {-1, -1, 4}}, 4, 4};
constexpr SpreadPattern kS3Odd = {{{1, 2, 4}, {3, 4, 2}}, {{-4, -2, 2}, {-1, -1, 4}}, 6, 4};
constexpr SpreadPattern kS4 = {
    {{1, 3, 3}, {4, 7, 1}}, {{-7, -6, 1}, {-5, -2, 2}, {-1, -1, 3}}, 3, 3};
constexpr SpreadPattern kS5Even = {
    {{1, 4, 2}, {5, 9, 1}, {10, 10, 1}}, {{-10, -5, 1}, {-4, -1, 2}}, 2, 2};
constexpr SpreadPattern kS5Odd = {
    {{1, 4, 2}, {5, 9, 1}, {11, 11, 1}}, {{-10, -5, 1}, {-4, -1, 2}}, 2, 2};
// S6 passes on 30/32 of the error; the rest is dropped.
constexpr SpreadPattern kS6Even = {{{1, 14, 1}}, {{-15, -15, 1}, {-13, -1, 1}}, 1, 1};
constexpr SpreadPattern kS6Odd = {{{1, 14, 1}}, {{-14, -1, 1}}, 1, 1};

// Wide classes; only W5 passes a carry.
constexpr SpreadPattern kW1 = {{{1, 1, 16}, {2, 2, 4}, {3, 3, 2}}, {{-3, -1, 2}}, 4, 0};
constexpr SpreadPattern kW2 = {{{1, 1, 12}, {2, 4, 2}}, {{-5, -1, 2}}, 4, 0};
constexpr SpreadPattern kW3 = {{{1, 5, 2}, {6, 10, 1}}, {{-10, -6, 1}, {-5, -1, 2}}, 2, 0};
constexpr SpreadPattern kW4 = {{{1, 5, 2}, {6, 12, 1}}, {{-12, -2, 1}, {-1, -1, 2}}, 2, 0};
constexpr SpreadPattern kW5 = {
    {{1, 13, 1}, {14, 17, kHalf}}, {{-19, -14, kHalf}, {-13, -1, 1}}, kHalf, kHalf};
constexpr SpreadPattern kW6 = {{{1, 6, 1}, {7, 24, kHalf}}, {{-26, -7, kHalf}, {-6, -1, 1}}, 1, 0};

int32_t Share(int8_t weight, int32_t error) {
  return weight == kHalf ? Sar(error, 1) : WrapMul(weight, error);
}

void AddRuns(const WeightRun (&runs)[3], int32_t error, int32_t* cell) {
  for (const WeightRun& run : runs) {
    const int32_t share = Share(run.weight, error);
    for (int offset = run.first; offset <= run.last; ++offset) {
      cell[offset] = WrapAdd(cell[offset], share);
    }
  }
}

}  // namespace

int32_t SpreadError(const SpreadPattern& pattern, int32_t error, int32_t carry, int32_t* cell) {
  AddRuns(pattern.currentRow, error, cell);
  AddRuns(pattern.nextRow, error, cell);
  *cell = WrapAdd(Share(pattern.own, error), carry);
  return Share(pattern.carry, error);
}

const SpreadPattern& ChooseSquarePattern(int32_t level, bool dot, uint16_t matrixCell,
                                         const int32_t limits[4]) {
  const bool odd = (matrixCell & 1) != 0;
  if (level > limits[0]) return kS1;
  if (!dot) return kS2;
  if (level > limits[1]) return odd ? kS3Odd : kS3Even;
  if (level > limits[2]) return kS4;
  if (odd ? level > limits[3] : level > limits[3] - 1) return odd ? kS5Odd : kS5Even;
  return odd ? kS6Odd : kS6Even;
}

const SpreadPattern& ChooseWidePattern(int32_t level, bool dot, uint16_t, const int32_t limits[4]) {
  if (!dot) return level > limits[3] ? kW1 : kW2;
  if (level > limits[0]) return kW3;
  if (level > limits[1]) return kW4;
  if (level > limits[2]) return kW5;
  return kW6;
}

}  // namespace pzn::mode11
