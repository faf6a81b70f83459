#include "engines/mode10/kernels/row_columns.h"

#include <array>

#include "engines/mode10/kernels/small_dot_diffusion.h"

namespace pzn::mode10 {

namespace {

// Matrix columns of the dither index and of ink 2, offset from the dot's.
constexpr uint32_t kDitherColumn = 24;
constexpr uint32_t kInk2Column = 48;
constexpr int kDitheredInk = 2;

int SignificantBits(uint32_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

constexpr int32_t Modulation(uint32_t ditherIndex) {
  if (ditherIndex <= 7) return 24;
  if (ditherIndex <= 128) return 20;
  if (ditherIndex <= 247) return -20;
  return -24;
}

}  // namespace

void BuildRowColumns(const HalftoneInstance& in, const uint16_t* row, const uint16_t* shiftedRow,
                     RowColumns& columns) {
  const uint32_t columnMask = static_cast<uint32_t>(in.matrixWidth) - 1;
  const int ditherShift = SignificantBits((static_cast<uint32_t>(in.matrixCells) + 1) / 512);
  for (uint32_t x = 0; x < kRowColumns; ++x) {
    InkCells& cells = columns.inkCells[x];
    cells.lane[kDitheredInk] = row[(x + kInk2Column) & columnMask];
    const uint32_t ditherCell = row[(x + kDitherColumn) & columnMask];
    const uint32_t ditherIndex = (ditherCell >> ditherShift) & 0xFE;
    columns.dither[x] =
        DitherColumn{static_cast<uint8_t>(ditherIndex), static_cast<uint8_t>(ditherCell & 1)};
    ThresholdModulation& modulation = columns.modulation[x];
    modulation = ThresholdModulation{};
    for (const InkPlacement* placement : {&kInk0Placement, &kInk1Placement, &kInk3Placement}) {
      const uint16_t* matrixRow = placement->shiftedRow ? shiftedRow : row;
      cells.lane[placement->ink] = matrixRow[(x + placement->column) & columnMask];
      modulation.lane[placement->ink] = placement->thresholdSign * Modulation(ditherIndex);
    }
  }
}

}  // namespace pzn::mode10
