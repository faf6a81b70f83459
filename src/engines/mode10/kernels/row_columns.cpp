#include "engines/mode10/kernels/row_columns.h"

#include <array>

#include "engines/mode10/kernels/amount_lookup.h"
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

// The dither index is even: a table of half its range replaces the
// comparisons.
constexpr std::array<int8_t, 128> kModulationByHalfIndex = [] {
  std::array<int8_t, 128> table{};
  for (uint32_t i = 0; i < table.size(); ++i) table[i] = static_cast<int8_t>(Modulation(2 * i));
  return table;
}();

// One diffused ink's cell and modulation at column x; the placement is
// fixed at compile time, so that the row and offset are too.
template <const InkPlacement& placement>
void PlaceInk(const uint16_t* row, const uint16_t* shiftedRow, uint32_t columnMask, uint32_t x,
              int32_t modulation, InkCells& cells, ThresholdModulation& modulations) {
  const uint16_t* matrixRow = placement.shiftedRow ? shiftedRow : row;
  cells.lane[placement.ink] = matrixRow[(x + placement.column) & columnMask];
  modulations.lane[placement.ink] = placement.thresholdSign * modulation;
}

}  // namespace

void BuildRowColumns(const RowJob& job, const uint16_t* row, const uint16_t* shiftedRow,
                     RowColumns& columns) {
  const uint32_t columnMask = static_cast<uint32_t>(job.matrixWidth) - 1;
  const int ditherShift = SignificantBits((static_cast<uint32_t>(job.matrixCells) + 1) / 512);
  for (uint32_t x = 0; x < kRowColumns; ++x) {
    InkCells& cells = columns.inkCells[x];
    cells.lane[kDitheredInk] = row[(x + kInk2Column) & columnMask];
    const uint32_t ditherCell = row[(x + kDitherColumn) & columnMask];
    const uint32_t ditherIndex = (ditherCell >> ditherShift) & 0xFE;
    const bool oddCell = (ditherCell & 1) != 0;
    columns.dither[x] =
        DitherColumn{static_cast<uint8_t>(ditherIndex), oddCell ? uint8_t{1} : uint8_t{0},
                     AmountLookup::RoundUpBytes(oddCell)};
    ThresholdModulation& modulation = columns.modulation[x];
    modulation.lane[kDitheredInk] = 0;
    const int32_t dotModulation = kModulationByHalfIndex[ditherIndex >> 1];
    PlaceInk<kInk0Placement>(row, shiftedRow, columnMask, x, dotModulation, cells, modulation);
    PlaceInk<kInk1Placement>(row, shiftedRow, columnMask, x, dotModulation, cells, modulation);
    PlaceInk<kInk3Placement>(row, shiftedRow, columnMask, x, dotModulation, cells, modulation);
  }
}

}  // namespace pzn::mode10
