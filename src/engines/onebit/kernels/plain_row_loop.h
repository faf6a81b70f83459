// The plain row loop of the one-bit kernels, written once for both: the
// kernel's spread classes come in as a template argument, so that the class
// choice and every pattern's cells are compiled into each kernel's loop.
#pragma once

#include <cstdint>
#include <cstring>

#include "api/wrapping.h"
#include "engines/onebit/kernels/dot_steps.h"
#include "engines/onebit/kernels/row_diffusion.h"
#include "engines/onebit/setup/tables.h"

namespace pzn::onebit {

// The spread of a dot of class spreadClass. The usual classes of a photo
// (dark spreads for most printed dots, as most levels lie above the first
// limit, and no-dot spreads for the blanks among them) are inlined; the
// rest go through the switch.
template <typename Classes>
[[gnu::always_inline]] inline SpreadOut SpreadOfClass(typename Classes::Class spreadClass,
                                                      int32_t error, int32_t carry, int32_t* cell) {
  if (spreadClass == Classes::kUsual)
    return SpreadFixed<Classes::kUsualPattern>(error, carry, cell);
  if (spreadClass == Classes::kNextUsual) {
    return SpreadFixed<Classes::kNextUsualPattern>(error, carry, cell);
  }
  return SpreadLeavingNext(spreadClass, error, carry, cell);
}

// Each kernel's classes and how a dot is spread. kNodeTablesOnStack: the
// loop copies the node tables to the stack, freeing two registers; the
// square loop runs faster so, the wide one (whose spreads need more
// registers) slower.
struct SquareClasses {
  using Class = SquareClass;
  static constexpr bool kNodeTablesOnStack = true;
  static constexpr SquareClass kUsual = SquareClass::kDark;
  static constexpr const SpreadPattern& kUsualPattern = kSquareDark;
  static constexpr SquareClass kNextUsual = SquareClass::kNoDot;
  static constexpr const SpreadPattern& kNextUsualPattern = kSquareNoDot;

  [[gnu::always_inline]] static SpreadOut SpreadDot(int32_t level, int32_t dotMask,
                                                    uint16_t matrixCell, const int32_t limits[4],
                                                    int32_t error, int32_t carry, int32_t* cell) {
    const SquareClass spreadClass = ChooseSquareClass(level, dotMask != 0, matrixCell, limits);
    return SpreadOfClass<SquareClasses>(spreadClass, error, carry, cell);
  }
};

struct WideClasses {
  using Class = WideClass;
  static constexpr bool kNodeTablesOnStack = false;
  static constexpr WideClass kUsual = WideClass::kDark;
  static constexpr const SpreadPattern& kUsualPattern = kWideDark;
  static constexpr WideClass kNextUsual = WideClass::kNoDot;
  static constexpr const SpreadPattern& kNextUsualPattern = kWideNoDot;

  [[gnu::always_inline]] static SpreadOut SpreadDot(int32_t level, int32_t dotMask, uint16_t,
                                                    const int32_t limits[4], int32_t error,
                                                    int32_t carry, int32_t* cell) {
    // Where a dot takes the dark spread and a blank the no-dot one, both
    // in one code, without a branch on the dot.
    if (level > limits[0] && level > limits[3]) {
      return SpreadWideDarkOrNoDot(error, dotMask, carry, cell);
    }
    const WideClass spreadClass = ChooseWideClass(level, dotMask != 0, limits);
    return SpreadOfClass<WideClasses>(spreadClass, error, carry, cell);
  }
};

template <typename Classes, bool kOneInputPerDot>
void DiffusePlainRowWith(const RowContext& row) {
  // Everything the loop reads is held in locals: the stores into the error
  // cells could otherwise alias the context and force a reload per dot.
  int32_t* const cells = row.errorRow + kMarginCells;
  // The node tables too, where the kernel gains by it (see the classes).
  int16_t blackLevelsCopy[256];
  uint8_t nodeWeightsCopy[512];
  if constexpr (Classes::kNodeTablesOnStack) {
    std::memcpy(blackLevelsCopy, row.blackLevels, sizeof blackLevelsCopy);
    std::memcpy(nodeWeightsCopy, row.nodeWeights, sizeof nodeWeightsCopy);
  }
  const int16_t* const blackLevels =
      Classes::kNodeTablesOnStack ? blackLevelsCopy : row.blackLevels;
  const uint8_t* const nodeWeights =
      Classes::kNodeTablesOnStack ? nodeWeightsCopy : row.nodeWeights;
  // The threshold and the ramp of each level in one word, on the stack: one
  // load a dot for both, and no register held for either table.
  uint32_t thresholdAndRamp[256];
  for (int32_t u = 0; u < 256; ++u) {
    thresholdAndRamp[u] = static_cast<uint16_t>(row.thresholds[u]) |
                          static_cast<uint32_t>(static_cast<uint16_t>(row.ramp[u])) << 16;
  }
  const uint16_t* const matrixRow = row.matrixRow;
  const uint32_t columnMask = row.matrixColumnMask;
  const int32_t limits[4] = {row.limits[0], row.limits[1], row.limits[2], row.limits[3]};
  const uint32_t start = row.start;
  const uint32_t count = row.count;
  int32_t carry = 0;
  // The share the previous dot passed to this one, not yet in its cell.
  int32_t pending = 0;
  LevelSmoother smoother;
  InputWalk input(row.input, row.pixelRepeat);
  // With one input byte a dot, the byte of dot x is at x.
  const uint8_t* const inputByDot = row.input - start;
  BitPacker bits(row.output, row.bitOffset);

  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t x = start + i;
    int32_t* cell = cells + x;
    const uint8_t level = kOneInputPerDot ? inputByDot[x] : input.Level();
    const uint16_t matrixCell = matrixRow[x & columnMask];
    const int32_t u = smoother.Next(level, matrixCell, nodeWeights, blackLevels);

    uint32_t bitMask = 0;
    if (level == 0) {
      // No ink here: the error stops at this dot.
      *cell = 0;
      carry = 0;
      pending = 0;
    } else {
      const int32_t s = WrapAdd(u, Sar(WrapAdd(*cell, pending), 5));
      const uint32_t levelEntry = thresholdAndRamp[u];
      const bool dot = s >= static_cast<int16_t>(levelEntry) + ThresholdModulation(matrixCell);
      // The decision is close to random on a photo: the dot's weight and
      // bit are masked in rather than branched on.
      const int32_t dotMask = -static_cast<int32_t>(dot);
      const int32_t error = WrapSub(s, static_cast<int16_t>(levelEntry >> 16) & dotMask);
      const SpreadOut out = Classes::SpreadDot(u, dotMask, matrixCell, limits, error, carry, cell);
      carry = out.carry;
      pending = out.nextDot;
      bitMask = static_cast<uint32_t>(dotMask);
    }
    bits.Put(bitMask);
    if (!kOneInputPerDot) input.Step();
  }
  bits.Finish();
  // The last dot's share to the dot after it.
  if (count != 0) cells[start + count] = WrapAdd(cells[start + count], pending);
}

template <typename Classes>
void DiffusePlainRow(const RowContext& row) {
  if (row.pixelRepeat == 0) {
    DiffusePlainRowWith<Classes, true>(row);
  } else {
    DiffusePlainRowWith<Classes, false>(row);
  }
}

}  // namespace pzn::onebit
