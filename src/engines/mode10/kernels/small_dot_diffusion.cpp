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

// One ink inside the chunk's loop: the chunk's first error cell and codes,
// and the dot's own cell, held from the dot before: its total waits on it,
// and reading it back would wait on the store.
struct ChunkInk {
  int32_t* cells;
  uint8_t* codes;
  int32_t carry;
  uint32_t history;
  int32_t ownCell;
};

int32_t* FirstCell(const HalftoneInstance& in, const InkPlacement& placement) {
  return ErrorCells(in) + kDotStep * kErrorMargin + placement.errorLane;
}

template <const InkPlacement& placement>
ChunkInk EnterChunk(const InkRun& run, DotChunk& chunk) {
  int32_t* cells = run.cells + kDotStep * chunk.firstDot;
  return ChunkInk{cells, chunk.codes[placement.ink], run.carry, run.history, *cells};
}

void LeaveChunk(const ChunkInk& ink, InkRun& run) {
  run.carry = ink.carry;
  run.history = ink.history;
}

// Nothing prints at dot i, and the error waiting for it is dropped.
[[gnu::always_inline]] inline void DropDot(ChunkInk& ink, int32_t i, uint8_t code) {
  ink.cells[kDotStep * i] = ink.carry;
  ink.carry = 0;
  ink.ownCell = ink.cells[kDotStep * (i + 1)];
  ink.codes[i] = code;
}

template <const InkPlacement& placement>
[[gnu::always_inline]] inline void DiffuseDot(ChunkInk& ink, const InkLevel* levels,
                                              const uint16_t* matrixRow, uint32_t column,
                                              const DotChunk& chunk, int32_t i) {
  constexpr int kAmountShift = 8 * placement.ink;
  const uint32_t level = chunk.amounts[i] >> kAmountShift & 0xFFu;
  const InkLevel& amount = levels[level];
  const uint32_t largeMedium = amount.largeMediumCells;
  const uint32_t matrixCell = matrixRow[column];
  const uint32_t large = matrixCell < LowHalf(largeMedium) ? 1 : 0;
  // Large counts are within large plus medium counts: this is 1 for large
  // dots too.
  const uint32_t largeOrMedium = matrixCell < HighHalf(largeMedium) ? 1 : 0;
  const uint32_t largeMediumCode = large * (kLarge - kMedium) + largeOrMedium * kMedium;
  ink.history = ink.history >> 1 | amount.historyBit;
  if (ink.history == 0) {
    DropDot(ink, i, static_cast<uint8_t>(largeMediumCode));
    return;
  }
  int32_t* const cell = ink.cells + kDotStep * i;
  const int32_t threshold =
      amount.smallDotThreshold + placement.thresholdSign * chunk.modulation[i];
  const int32_t total = amount.total + ink.ownCell / kErrorScale;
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
    ink.ownCell = SpreadNear(cell, error, amount.nearSpread == 0, &ink.carry);
  } else {
    ink.carry = SpreadLightInkError(cell, error, amount.small, chunk.oddCell[i] != 0, ink.carry);
    ink.ownCell = cell[kDotStep];
  }
  ink.codes[i] = static_cast<uint8_t>(largeMediumCode | smallDot * kSmall);
}

// Every dot of the chunk is blank: nothing prints, and every dot drops the
// error waiting for it: the first takes the carry, the others none.
template <const InkPlacement& placement>
void DropChunk(InkRun& run, DotChunk& chunk) {
  int32_t* cell = run.cells + kDotStep * chunk.firstDot;
  uint8_t* const codes = chunk.codes[placement.ink];
  *cell = run.carry;
  for (int32_t i = 1; i < chunk.count; ++i) cell[kDotStep * i] = 0;
  std::fill(codes, codes + chunk.count, kNoDot);
  run.carry = 0;
}

}  // namespace

SmallDotDiffusion::SmallDotDiffusion(const HalftoneInstance& in, const InkLevel* levels,
                                     const uint16_t* row, const uint16_t* shiftedRow)
    : ink0_{FirstCell(in, kInk0Placement), 0, kHistoryStart},
      ink1_{FirstCell(in, kInk1Placement), 0, kHistoryStart},
      ink3_{FirstCell(in, kInk3Placement), 0, kHistoryStart},
      matrixRow_(row),
      shiftedRow_(shiftedRow),
      columnMask_(static_cast<uint32_t>(in.matrixWidth) - 1),
      levels_(levels) {}

void SmallDotDiffusion::Diffuse(DotChunk& chunk) {
  static_assert(!kInk0Placement.shiftedRow && kInk1Placement.shiftedRow &&
                kInk3Placement.shiftedRow);
  if (chunk.blankDots == chunk.count) {
    DropChunk<kInk3Placement>(ink3_, chunk);
    DropChunk<kInk0Placement>(ink0_, chunk);
    DropChunk<kInk1Placement>(ink1_, chunk);
    return;
  }
  const uint16_t* const row = matrixRow_;
  const uint16_t* const shiftedRow = shiftedRow_;
  const uint32_t columnMask = columnMask_;
  const InkLevel* const levels = levels_;
  ChunkInk ink3 = EnterChunk<kInk3Placement>(ink3_, chunk);
  ChunkInk ink0 = EnterChunk<kInk0Placement>(ink0_, chunk);
  ChunkInk ink1 = EnterChunk<kInk1Placement>(ink1_, chunk);
  const int32_t count = chunk.count;
  uint32_t x = chunk.firstDot;
  for (int32_t i = 0; i < count; ++i, ++x) {
    if (chunk.blank[i] != 0) {
      DropDot(ink3, i, kNoDot);
      DropDot(ink0, i, kNoDot);
      DropDot(ink1, i, kNoDot);
      continue;
    }
    DiffuseDot<kInk3Placement>(ink3, levels, shiftedRow, (x + kInk3Placement.column) & columnMask,
                               chunk, i);
    DiffuseDot<kInk0Placement>(ink0, levels, row, (x + kInk0Placement.column) & columnMask, chunk,
                               i);
    DiffuseDot<kInk1Placement>(ink1, levels, shiftedRow, (x + kInk1Placement.column) & columnMask,
                               chunk, i);
  }
  LeaveChunk(ink3, ink3_);
  LeaveChunk(ink0, ink0_);
  LeaveChunk(ink1, ink1_);
}

}  // namespace pzn::mode10
