#include "engines/mode10/kernels/small_dot_diffusion.h"

#include <algorithm>

#include "engines/mode10/band.h"
#include "engines/mode10/kernels/spread_patterns.h"

namespace pzn::mode10 {

namespace {

// After five dots without a small-dot amount the history is empty and the
// ink stops diffusing.
constexpr uint32_t kHistoryStart = kHistoryNewest;
constexpr int32_t kFullDot = 255;
constexpr int32_t kErrorScale = 32;

// Spreads with the classes for light inks that printed, which reach further,
// and returns the new carry. Rare where inks are dense, so kept out of the
// loop; the carry goes by value so that the loop's stays in a register.
[[gnu::noinline]] int32_t SpreadLightInkError(int32_t* cell, int32_t error, uint32_t small,
                                              bool oddCell, int32_t carry) {
  const SpreadClass spreadClass = small >= 4 ? SpreadClass::kLightInkManySmall
                                             : (small >= 2 ? SpreadClass::kLightInkSomeSmall
                                                           : SpreadClass::kLightInkFewestSmall);
  SpreadError(cell, error, spreadClass, oddCell, &carry);
  return carry;
}

}  // namespace

template <const InkPlacement& placement>
SmallDotDiffusion<placement>::SmallDotDiffusion(const HalftoneInstance& in, const InkLevel* levels,
                                                const uint16_t* row, const uint16_t* shiftedRow)
    : cells_(ErrorCells(in, placement.errorSlot) + kErrorMargin),
      history_(kHistoryStart),
      matrixRow_(placement.shiftedRow ? shiftedRow : row),
      columnMask_(static_cast<uint32_t>(in.matrixWidth) - 1),
      levels_(levels) {}

template <const InkPlacement& placement>
void SmallDotDiffusion<placement>::Diffuse(DotChunk& chunk) {
  constexpr int kAmountShift = 8 * placement.ink;
  int32_t carry = carry_;
  uint32_t history = history_;
  const uint16_t* const matrixRow = matrixRow_;
  const uint32_t columnMask = columnMask_;
  const InkLevel* const levels = levels_;
  uint8_t* const codes = chunk.codes[placement.ink];
  const int32_t count = chunk.count;

  int32_t* cell = cells_ + chunk.firstDot;
  if (chunk.blankDots == count) {
    // Nothing prints, and every dot drops the error waiting for it: the
    // first takes the carry, the others none.
    *cell = carry;
    std::fill(cell + 1, cell + count, 0);
    std::fill(codes, codes + count, kNoDot);
    carry_ = 0;
    return;
  }
  uint32_t x = chunk.firstDot;
  // The dot's own cell, held from the dot before: its total waits on it,
  // and reading it back would wait on the store.
  int32_t ownCell = *cell;
  for (int32_t i = 0; i < count; ++i, ++cell, ++x) {
    if (chunk.blank[i] != 0) {
      // Nothing prints here, and the error waiting for this dot is dropped.
      *cell = carry;
      carry = 0;
      ownCell = cell[1];
      codes[i] = kNoDot;
      continue;
    }
    const uint32_t level = chunk.amounts[i] >> kAmountShift & 0xFFu;
    const InkLevel& amount = levels[level];
    const uint32_t largeMedium = amount.largeMediumCells;
    const uint32_t matrixCell = matrixRow[(x + placement.column) & columnMask];
    const uint32_t large = matrixCell < LowHalf(largeMedium) ? 1 : 0;
    // Large counts are within large plus medium counts: this is 1 for large
    // dots too.
    const uint32_t largeOrMedium = matrixCell < HighHalf(largeMedium) ? 1 : 0;
    const uint32_t largeMediumCode = large * (kLarge - kMedium) + largeOrMedium * kMedium;
    history = history >> 1 | amount.historyBit;
    if (history == 0) {
      *cell = carry;
      carry = 0;
      ownCell = cell[1];
      codes[i] = static_cast<uint8_t>(largeMediumCode);
      continue;
    }
    const int32_t threshold =
        amount.smallDotThreshold + placement.thresholdSign * chunk.modulation[i];
    const int32_t total = amount.total + ownCell / kErrorScale;
    // In 0/1 arithmetic rather than branches: the threshold test is a coin
    // toss. The sign bit of threshold - 1 - total is set when total reaches
    // it, which it never does for an amount without small dots.
    const uint32_t reached = static_cast<uint32_t>(threshold - 1 - total) >> 31;
    const uint32_t smallDot = reached & (largeOrMedium ^ 1);
    const uint32_t printed = largeOrMedium | smallDot;
    const int32_t error = total - kFullDot * static_cast<int32_t>(printed);
    // One test of both, in arithmetic: whether a dot printed is a coin
    // toss, and only with light amounts does it matter.
    if ((amount.nearSpread | (printed ^ 1)) != 0) {
      ownCell = SpreadNear(cell, error, amount.nearSpread == 0, &carry);
    } else {
      carry = SpreadLightInkError(cell, error, amount.small, chunk.oddCell[i] != 0, carry);
      ownCell = cell[1];
    }
    codes[i] = static_cast<uint8_t>(largeMediumCode | smallDot * kSmall);
  }

  carry_ = carry;
  history_ = history;
}

template class SmallDotDiffusion<kInk0Placement>;
template class SmallDotDiffusion<kInk1Placement>;
template class SmallDotDiffusion<kInk3Placement>;

}  // namespace pzn::mode10
