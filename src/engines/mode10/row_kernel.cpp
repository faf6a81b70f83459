// One row of the four-ink engine: grid lookup with dithered node choice,
// ordered dither for large and medium dots, error diffusion for small dots
// of inks 3, 0 and 1.
#include <array>

#include "api/wrapping.h"
#include "engines/mode10/amount_lookup.h"
#include "engines/mode10/band.h"
#include "engines/mode10/dither_codes.h"
#include "engines/mode10/plane_writer.h"
#include "engines/mode10/small_dot_diffusion.h"
#include "engines/mode10/tables.h"

namespace pzn::mode10 {

namespace {

constexpr int kPixelBytes = 4;
constexpr int kBlankSum = 3 * 255;
// Where each ink's matrix cell lies: the dot's row or 24 rows further, at
// a column offset, so that no two inks share a dither pattern. Ink 1's
// threshold modulation has the opposite sign of inks 3 and 0.
constexpr uint32_t kDitherColumn = 24;
constexpr uint32_t kInk0Column = 0;
constexpr uint32_t kInk1Column = 16;
constexpr uint32_t kInk2Column = 48;
constexpr uint32_t kInk3Column = 40;
constexpr int32_t kShiftedRows = 24;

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

// The dither index is even; a table of half its range replaces the
// comparisons, whose outcome follows the matrix and defeats prediction.
constexpr std::array<int8_t, 128> kModulationByHalfIndex = [] {
  std::array<int8_t, 128> table{};
  for (uint32_t i = 0; i < table.size(); ++i) table[i] = static_cast<int8_t>(Modulation(2 * i));
  return table;
}();

// The matrix row of a page row; negative rows wrap as unsigned numbers.
const uint16_t* MatrixRow(const HalftoneInstance& in, int32_t row) {
  const uint32_t r = static_cast<uint32_t>(row) % static_cast<uint32_t>(in.matrixHeight);
  return MatrixCells(in) + r * static_cast<uint32_t>(in.matrixWidth);
}

SmallDotInk StartInk(const HalftoneInstance& in, int errorSlot) {
  return SmallDotInk{ErrorCells(in, errorSlot) + kErrorMargin, 0, kHistoryStart};
}

}  // namespace

void Mode10Row(const HalftoneInstance& in, const uint8_t* pixels, const uint8_t* attributes,
               uint8_t* output, int32_t planeStride, int32_t bitOffset, int32_t count,
               int32_t start, int32_t rowNumber) {
  const CoverageTables& coverage = *Coverage(in);
  const int16_t* thresholds = ThresholdTable(in);
  const uint16_t* row = MatrixRow(in, rowNumber);
  const uint16_t* shiftedRow = MatrixRow(in, WrapAdd(rowNumber, kShiftedRows));
  const uint32_t columnMask = static_cast<uint32_t>(in.matrixWidth) - 1;
  const int ditherShift = SignificantBits((static_cast<uint32_t>(in.matrixCells) + 1) / 512);
  const int32_t pixelRepeat = in.params.pixelRepeat;

  SmallDotInk ink0 = StartInk(in, kInk0ErrorSlot);
  SmallDotInk ink1 = StartInk(in, kInk1ErrorSlot);
  SmallDotInk ink3 = StartInk(in, kInk3ErrorSlot);
  AmountLookup lookup(in);
  int32_t repeat = 0;
  PlaneWriter writer(output, planeStride, bitOffset);

  for (int32_t dot = start; dot < start + count; ++dot) {
    const uint32_t x = static_cast<uint32_t>(dot);
    const uint8_t component[AmountLookup::kAxes] = {pixels[0], pixels[1], pixels[2]};
    const uint8_t attribute = attributes != nullptr ? *attributes : kFirstGridAttribute;
    if (++repeat > pixelRepeat) {
      repeat = 0;
      pixels += kPixelBytes;
      if (attributes != nullptr) ++attributes;
    }

    if (component[0] + component[1] + component[2] == kBlankSum) {
      SkipBlankDot(ink3, x);
      SkipBlankDot(ink0, x);
      SkipBlankDot(ink1, x);
      writer.Put(PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot));
      continue;
    }

    const uint32_t ditherCell = row[(x + kDitherColumn) & columnMask];
    const bool oddCell = (ditherCell & 1) != 0;
    const uint32_t ditherIndex = (ditherCell >> ditherShift) & 0xFE;
    const int32_t modulation = kModulationByHalfIndex[ditherIndex >> 1];
    const PackedAmounts amounts = lookup.Look(component, attribute, ditherIndex, oddCell);

    const uint32_t level2 = AmountOf(amounts, 2);
    const uint32_t code2 =
        AllSizesCode(row[(x + kInk2Column) & columnMask], coverage.largeMediumCells[level2],
                     coverage.allDotCells[level2]);
    const uint32_t level3 = AmountOf(amounts, 3);
    const uint32_t code3 =
        DiffuseSmallDots(ink3, x, shiftedRow[(x + kInk3Column) & columnMask], level3,
                         thresholds[level3] + modulation, oddCell, coverage);
    const uint32_t level0 = AmountOf(amounts, 0);
    const uint32_t code0 = DiffuseSmallDots(ink0, x, row[(x + kInk0Column) & columnMask], level0,
                                            thresholds[level0] + modulation, oddCell, coverage);
    const uint32_t level1 = AmountOf(amounts, 1);
    const uint32_t code1 =
        DiffuseSmallDots(ink1, x, shiftedRow[(x + kInk1Column) & columnMask], level1,
                         thresholds[level1] - modulation, oddCell, coverage);
    writer.Put(PlaneCodes(code0, code1, code2, code3));
  }
  writer.Finish();
}

}  // namespace pzn::mode10
