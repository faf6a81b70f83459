#include "engines/onebit/kernels/row_diffusion.h"

#include "api/wrapping.h"
#include "engines/onebit/setup/tables.h"

namespace pzn::onebit {

namespace {

// The matrix cell's low byte pushes the threshold: low cells make a dot
// harder, high cells easier.
constexpr int32_t ModulationOf(int32_t low) {
  if (low <= 7) return 24;
  if (low <= 128) return 20;
  if (low <= 247) return -20;
  return -24;
}

// Neighbouring cells fall on either side of the steps at random, so the
// loop looks the push up rather than branching on the cell.
struct ModulationTable {
  int8_t byLowByte[256];
  constexpr ModulationTable() : byLowByte{} {
    for (int32_t low = 0; low < 256; ++low) byLowByte[low] = static_cast<int8_t>(ModulationOf(low));
  }
};
constexpr ModulationTable kModulation;

int32_t ThresholdModulation(uint16_t matrixCell) {
  return kModulation.byLowByte[matrixCell & 0xFF];
}

// Node indexes are bytes: a start this far away is never within one.
constexpr int32_t kNoPreviousNode = -1000;

struct SquareClasses {
  static SquareClass Choose(int32_t level, bool dot, uint16_t matrixCell, const int32_t limits[4]) {
    return ChooseSquareClass(level, dot, matrixCell, limits);
  }
};

struct WideClasses {
  static WideClass Choose(int32_t level, bool dot, uint16_t, const int32_t limits[4]) {
    return ChooseWideClass(level, dot, limits);
  }
};

// Compiled once per kernel, so that the class choice and every pattern's
// cells are inlined into the dot loop.
template <typename Classes>
void DiffuseRow(const RowContext& row) {
  // Everything the loop reads is held in locals: the stores into the error
  // cells could otherwise alias the context and force a reload per dot.
  int32_t* const cells = row.errorRow + kMarginCells;
  const int16_t* const blackLevels = row.blackLevels;
  const uint8_t* const nodeWeights = row.nodeWeights;
  const int16_t* const ramp = row.ramp;
  const int16_t* const thresholds = row.thresholds;
  const uint16_t* const matrixRow = row.matrixRow;
  const uint32_t columnMask = row.matrixColumnMask;
  const int32_t limits[4] = {row.limits[0], row.limits[1], row.limits[2], row.limits[3]};
  const int32_t pixelRepeat = row.pixelRepeat;
  const uint32_t start = row.start;
  const uint32_t count = row.count;
  int32_t carry = 0;
  // No node is near this one, so the first dot of the call is not smoothed.
  int32_t previousNode = kNoPreviousNode;
  int32_t smoothing = 0;
  // Dots left before the input moves on. A pixelRepeat of -1 (or below)
  // starts it at 0 or less, where it never reaches 1: every dot of the row
  // then reads the first input byte. That is kept, as it never reads past
  // the first byte whatever ratio the caller meant.
  int32_t repeatLeft = WrapAdd(pixelRepeat, 1);
  const uint8_t* input = row.input;
  uint8_t* output = row.output;
  uint8_t mask = static_cast<uint8_t>(0x80 >> row.bitOffset);
  uint8_t assembled = static_cast<uint8_t>(output[0] & ~(0xFF >> row.bitOffset));

  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t x = start + i;
    int32_t* cell = cells + x;
    const uint8_t level = *input;
    const uint16_t matrixCell = matrixRow[x & columnMask];

    const uint8_t lowerNode = nodeWeights[2 * level];
    const uint8_t lowerWeight = nodeWeights[2 * level + 1];
    const int32_t node = (matrixCell & 0xFE) >= lowerWeight ? lowerNode + 1 : lowerNode;
    int32_t u = blackLevels[node];

    // One unsigned test: the node differs from the previous one by at most 1.
    const bool nearPrevious = static_cast<uint32_t>(node - previousNode + 1) <= 2u;
    const int32_t smoothed = (smoothing >> 1) + u;
    smoothing = nearPrevious ? smoothed : 2 * u;
    u = nearPrevious ? (smoothed + 1) >> 1 : u;
    previousNode = node;

    if (level == 0) {
      // No ink here: the error stops at this dot.
      *cell = 0;
      carry = 0;
    } else {
      const int32_t s = WrapAdd(u, Sar(*cell, 5));
      const bool dot = s >= thresholds[u] + ThresholdModulation(matrixCell);
      // The decision is close to random on a photo: the dot's weight and
      // bit are masked in rather than branched on.
      const int32_t dotMask = -static_cast<int32_t>(dot);
      const int32_t error = WrapSub(s, ramp[u] & dotMask);
      carry = Spread(Classes::Choose(u, dot, matrixCell, limits), error, carry, cell);
      assembled = static_cast<uint8_t>(assembled | (mask & dotMask));
    }

    if (mask == 1) {
      *output++ = assembled;
      assembled = 0;
      mask = 0x80;
    } else {
      mask >>= 1;
    }

    if (repeatLeft == 1) {
      ++input;
      repeatLeft = WrapAdd(pixelRepeat, 1);
    } else {
      repeatLeft = WrapSub(repeatLeft, 1);
    }
  }
  if (mask != 0x80) *output = assembled;
}

}  // namespace

void DiffuseSquareRow(const RowContext& row) { DiffuseRow<SquareClasses>(row); }

void DiffuseWideRow(const RowContext& row) { DiffuseRow<WideClasses>(row); }

}  // namespace pzn::onebit
