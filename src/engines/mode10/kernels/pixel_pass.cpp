#include "engines/mode10/kernels/pixel_pass.h"

#include <array>

#include "engines/mode10/kernels/dither_codes.h"
#include "engines/mode10/setup/tables.h"

namespace pzn::mode10 {

namespace {

constexpr int kPixelBytes = 4;
constexpr int kBlankSum = 3 * 255;
constexpr int kDitheredInk = 2;
// Matrix columns of the dither index and of ink 2, offset from the dot's.
constexpr uint32_t kDitherColumn = 24;
constexpr uint32_t kInk2Column = 48;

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

}  // namespace

PixelPass::PixelPass(const HalftoneInstance& in, const uint8_t* pixels, const uint8_t* attributes,
                     const uint16_t* matrixRow)
    : pixels_(pixels),
      attributes_(attributes),
      matrixRow_(matrixRow),
      columnMask_(static_cast<uint32_t>(in.matrixWidth) - 1),
      ditherShift_(SignificantBits((static_cast<uint32_t>(in.matrixCells) + 1) / 512)),
      pixelRepeat_(KernelPixelRepeat(&in)),
      coverage_(*Coverage(in)),
      lookup_(in) {}

void PixelPass::Read(DotChunk& chunk) {
  // Locals, so that the stores into the chunk cannot be taken to change
  // them.
  const uint8_t* pixels = pixels_;
  const uint8_t* attributes = attributes_;
  int32_t repeat = repeat_;
  AmountLookup lookup = lookup_;
  const uint16_t* const matrixRow = matrixRow_;
  const uint32_t columnMask = columnMask_;
  const int ditherShift = ditherShift_;
  const int32_t pixelRepeat = pixelRepeat_;
  const CoverageTables& coverage = coverage_;

  int32_t blankDots = 0;
  uint32_t x = chunk.firstDot;
  for (int32_t i = 0; i < chunk.count; ++i, ++x) {
    const uint8_t component[AmountLookup::kAxes] = {pixels[0], pixels[1], pixels[2]};
    const uint8_t attribute = attributes != nullptr ? *attributes : kFirstGridAttribute;
    if (++repeat > pixelRepeat) {
      repeat = 0;
      pixels += kPixelBytes;
      if (attributes != nullptr) ++attributes;
    }

    const bool blank = component[0] + component[1] + component[2] == kBlankSum;
    chunk.blank[i] = blank ? 1 : 0;
    blankDots += blank ? 1 : 0;
    if (blank) {
      chunk.oddCell[i] = 0;
      chunk.modulation[i] = 0;
      chunk.amounts[i] = 0;
      chunk.planeCodes[i] = PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot);
      continue;
    }
    const uint32_t ditherCell = matrixRow[(x + kDitherColumn) & columnMask];
    const bool oddCell = (ditherCell & 1) != 0;
    const uint32_t ditherIndex = (ditherCell >> ditherShift) & 0xFE;
    chunk.oddCell[i] = oddCell ? 1 : 0;
    chunk.modulation[i] = kModulationByHalfIndex[ditherIndex >> 1];
    const PackedAmounts amounts = lookup.Look(component, attribute, ditherIndex, oddCell);
    chunk.amounts[i] = amounts;
    const uint32_t level2 = AmountOf(amounts, kDitheredInk);
    // The diffused inks add their codes to the others' bytes.
    chunk.planeCodes[i] = PlaneCodes(
        kNoDot, kNoDot,
        AllSizesCode(matrixRow[(x + kInk2Column) & columnMask], coverage.largeMediumCells[level2],
                     coverage.allDotCells[level2]),
        kNoDot);
  }

  chunk.blankDots = blankDots;
  pixels_ = pixels;
  attributes_ = attributes;
  repeat_ = repeat;
  lookup_ = lookup;
}

}  // namespace pzn::mode10
