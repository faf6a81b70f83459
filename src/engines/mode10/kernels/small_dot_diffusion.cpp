#include "engines/mode10/kernels/small_dot_diffusion.h"

#include <algorithm>

#include "engines/mode10/kernels/dither_codes.h"
#include "engines/mode10/kernels/spread_patterns.h"

namespace pzn::mode10 {

namespace {

// After five dots without a small-dot amount the history is empty and the
// ink stops diffusing.
constexpr uint32_t kHistoryStart = kHistoryNewest;
constexpr int32_t kFullDot = 255;
constexpr int32_t kErrorScale = 32;

// One ink inside the chunk's loop: its first error cell in the chunk, and
// the dot's own cell, held from the dot before: its total waits on it, and
// reading it back would wait on the store.
struct ChunkInk {
  int32_t* cells;
  int32_t carry;
  uint32_t history;
  int32_t ownCell;
};

template <const InkPlacement& placement>
ChunkInk EnterChunk(const DiffusionTables& tables, const DiffusionState& state,
                    const DotChunk& chunk) {
  int32_t* cells = tables.errorCells + kDotStep * chunk.firstDot + placement.ink;
  return ChunkInk{cells, state.carry[placement.ink], state.history[placement.ink], *cells};
}

template <const InkPlacement& placement>
void LeaveChunk(const ChunkInk& ink, DiffusionState& state) {
  state.carry[placement.ink] = ink.carry;
  state.history[placement.ink] = ink.history;
}

// Nothing prints at dot i, and the error waiting for it is dropped.
[[gnu::always_inline]] inline void DropDot(ChunkInk& ink, int32_t i) {
  ink.cells[kDotStep * i] = ink.carry;
  ink.carry = 0;
  ink.ownCell = ink.cells[kDotStep * (i + 1)];
}

// The ink's dot code at dot i, in its plane's byte.
template <const InkPlacement& placement>
[[gnu::always_inline]] inline uint32_t DiffuseDot(ChunkInk& ink, const DiffusionTables& tables,
                                                  const DotChunk& chunk, int32_t i) {
  constexpr int kAmountShift = 8 * placement.ink;
  const uint32_t level = chunk.amounts[i] >> kAmountShift & 0xFFu;
  const InkLevel& amount = tables.levels->diffused[level];
  const uint32_t largeMedium = amount.largeMediumCells;
  const uint32_t column = (chunk.firstDot + static_cast<uint32_t>(i)) & kRowColumnMod;
  const auto matrixCell =
      static_cast<uint32_t>(tables.columns->inkCells[column].lane[placement.ink]);
  const DitherColumn& dither = tables.columns->dither[column];
  const uint32_t large = matrixCell < LowHalf(largeMedium) ? 1 : 0;
  // Large counts are within large plus medium counts: this is 1 for large
  // dots too.
  const uint32_t largeOrMedium = matrixCell < HighHalf(largeMedium) ? 1 : 0;
  const uint32_t largeMediumCode = large * (kLarge - kMedium) + largeOrMedium * kMedium;
  ink.history = ink.history >> 1 | HistoryBit(amount);
  if (ink.history == 0) {
    DropDot(ink, i);
    return largeMediumCode << kAmountShift;
  }
  int32_t* const cell = ink.cells + kDotStep * i;
  const int32_t scaledCell = ink.ownCell / kErrorScale;
  const int32_t total = amount.eightTotal / 8 + scaledCell;
  // In 0/1 arithmetic rather than branches: the threshold test is a coin
  // toss. The total reaches the threshold where the scaled cell exceeds the
  // limit (which it never does for an amount without small dots), so that
  // the sign bit of their difference is set.
  const int32_t limit =
      amount.smallDotLimit + tables.columns->modulation[column].lane[placement.ink];
  const uint32_t reached = static_cast<uint32_t>(limit - scaledCell) >> 31;
  const uint32_t smallDot = reached & (largeOrMedium ^ 1);
  const uint32_t printed = largeOrMedium | smallDot;
  const int32_t error = total - kFullDot * static_cast<int32_t>(printed);
  // One test of both, in arithmetic: whether a dot printed is a coin
  // toss, and only with light amounts does it matter.
  const uint32_t nearSpread = NearSpread(amount);
  if ((nearSpread | (printed ^ 1)) != 0) {
    ink.ownCell = SpreadNear(cell, error, nearSpread == 0, &ink.carry);
  } else {
    ink.carry =
        SpreadLightInkError(cell, error, SmallAmount(amount), dither.oddCell != 0, ink.carry);
    ink.ownCell = cell[kDotStep];
  }
  return (largeMediumCode | smallDot * kSmall) << kAmountShift;
}

// Ink 2's dot at dot i, in its plane's byte.
uint32_t DitheredDot(const DiffusionTables& tables, const DotChunk& chunk, int32_t i) {
  constexpr int kDitheredInk = 2;
  const uint32_t column = (chunk.firstDot + static_cast<uint32_t>(i)) & kRowColumnMod;
  const InkLevel& amount = tables.levels->dithered[chunk.amounts[i] >> 16 & 0xFFu];
  const auto cell = static_cast<uint32_t>(tables.columns->inkCells[column].lane[kDitheredInk]);
  return AllSizesCode(cell, amount.largeMediumCells, static_cast<uint32_t>(amount.smallDotLimit))
         << (8 * kDitheredInk);
}

// Every dot of the chunk is blank: nothing prints, and every dot drops the
// error waiting for it: the first takes the carry, the others none.
template <const InkPlacement& placement>
void DropChunk(const DiffusionTables& tables, DiffusionState& state, const DotChunk& chunk) {
  int32_t* cell = tables.errorCells + kDotStep * chunk.firstDot + placement.ink;
  *cell = state.carry[placement.ink];
  for (int32_t i = 1; i < chunk.count; ++i) cell[kDotStep * i] = 0;
  state.carry[placement.ink] = 0;
}

}  // namespace

// Rare where inks are dense, so kept out of the loops; the carry goes by
// value so that the loop's stays in a register.
[[gnu::noinline]] int32_t SpreadLightInkError(int32_t* cell, int32_t error, uint32_t small,
                                              bool oddCell, int32_t carry) {
  const SpreadClass spreadClass = small >= 4 ? SpreadClass::kLightInkManySmall
                                             : (small >= 2 ? SpreadClass::kLightInkSomeSmall
                                                           : SpreadClass::kLightInkFewestSmall);
  SpreadError(cell, error, spreadClass, oddCell, &carry);
  return carry;
}

void DiffuseChunkPlain(const DiffusionTables& tables, DiffusionState& state, DotChunk& chunk) {
  if (chunk.blankDots == chunk.count) {
    DropChunk<kInk3Placement>(tables, state, chunk);
    DropChunk<kInk0Placement>(tables, state, chunk);
    DropChunk<kInk1Placement>(tables, state, chunk);
    std::fill(chunk.planeCodes, chunk.planeCodes + chunk.count,
              PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot));
    return;
  }
  ChunkInk ink3 = EnterChunk<kInk3Placement>(tables, state, chunk);
  ChunkInk ink0 = EnterChunk<kInk0Placement>(tables, state, chunk);
  ChunkInk ink1 = EnterChunk<kInk1Placement>(tables, state, chunk);
  const int32_t* nextBlank = chunk.blankDotList;
  for (int32_t i = 0; i < chunk.count; ++i) {
    if (i == *nextBlank) {
      ++nextBlank;
      DropDot(ink3, i);
      DropDot(ink0, i);
      DropDot(ink1, i);
      chunk.planeCodes[i] = PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot);
      continue;
    }
    const uint32_t ink3Code = DiffuseDot<kInk3Placement>(ink3, tables, chunk, i);
    const uint32_t ink0Code = DiffuseDot<kInk0Placement>(ink0, tables, chunk, i);
    const uint32_t ink1Code = DiffuseDot<kInk1Placement>(ink1, tables, chunk, i);
    chunk.planeCodes[i] = ink0Code | ink1Code | DitheredDot(tables, chunk, i) | ink3Code;
  }
  LeaveChunk<kInk3Placement>(ink3, state);
  LeaveChunk<kInk0Placement>(ink0, state);
  LeaveChunk<kInk1Placement>(ink1, state);
}

DiffusionKernel ChooseDiffusionKernel(SimdTarget target) {
#if PZN_SIMD
  return SimdDiffusionKernel(target);
#else
  static_cast<void>(target);
  return DiffuseChunkPlain;
#endif
}

SmallDotDiffusion::SmallDotDiffusion(const RowJob& job, const RowColumns& columns)
    : tables_{job.inkLevels, &columns, job.errorCells},
      // Ink 2's lane starts without history, so that it never diffuses.
      state_{{0, 0, 0, 0}, {kHistoryStart, kHistoryStart, 0, kHistoryStart}},
      kernel_(job.diffusion) {}

}  // namespace pzn::mode10
