// One row of the four-ink engine: grid lookup with dithered node choice,
// ordered dither for large and medium dots, error diffusion for small dots
// of inks 3, 0 and 1.
#include "api/wrapping.h"
#include "engines/mode10/band.h"
#include "engines/mode10/plane_writer.h"
#include "engines/mode10/spread_patterns.h"
#include "engines/mode10/tables.h"

namespace pzn::mode10 {

namespace {

constexpr int kPixelBytes = 4;
constexpr int kAxes = 3;
constexpr uint8_t kFirstGridAttribute = 0x55;
constexpr int kBlankSum = 3 * 255;
constexpr int kDitheredInk = 2;
constexpr int kDiffusedInks = 3;
// Inks 3, 0 and 1 in the order they are decided, with their error rows,
// the sign of their threshold modulation and where their matrix cell lies
// (the dot's row or 24 rows further, at a column offset), so that no two
// inks share a dither pattern.
constexpr int kDiffusedInk[kDiffusedInks] = {3, 0, 1};
constexpr int kDiffusedErrorSlot[kDiffusedInks] = {kInk3ErrorSlot, kInk0ErrorSlot, kInk1ErrorSlot};
constexpr int32_t kThresholdSign[kDiffusedInks] = {+1, +1, -1};
constexpr bool kUsesShiftedRow[kDiffusedInks] = {true, false, true};
constexpr uint32_t kDiffusedColumn[kDiffusedInks] = {40, 0, 16};
constexpr uint32_t kDitherColumn = 24;
constexpr uint32_t kInk2Column = 48;
constexpr int32_t kShiftedRows = 24;
// Bit 4 records a small-dot amount at the newest dot; after five dots
// without one the history is empty and the ink stops diffusing.
constexpr uint32_t kHistoryStart = 0x10;
constexpr uint32_t kHistoryNewest = 0x10;
constexpr uint32_t kSmallDotClassLimit = 15;
constexpr int32_t kFullDot = 255;
constexpr int32_t kErrorScale = 32;

int SignificantBits(uint32_t v) {
  int bits = 0;
  for (; v != 0; v >>= 1) ++bits;
  return bits;
}

int32_t Modulation(uint32_t ditherIndex) {
  if (ditherIndex <= 7) return 24;
  if (ditherIndex <= 128) return 20;
  if (ditherIndex <= 247) return -20;
  return -24;
}

DotCode DitherLargeMedium(uint32_t cell, uint32_t largeMediumCells) {
  if (cell < LowHalf(largeMediumCells)) return kLarge;
  if (cell < HighHalf(largeMediumCells)) return kMedium;
  return kNoDot;
}

// The matrix row of a page row; negative rows wrap as unsigned numbers.
const uint16_t* MatrixRow(const HalftoneInstance& in, int32_t row) {
  const uint32_t r = static_cast<uint32_t>(row) % static_cast<uint32_t>(in.matrixHeight);
  return MatrixCells(in) + r * static_cast<uint32_t>(in.matrixWidth);
}

// The four ink amounts of a pixel, smoothed with the previous pixel's when
// both lie in neighbouring grid nodes.
class AmountLookup {
 public:
  explicit AmountLookup(const HalftoneInstance& in)
      : grids_{in.luts[0].gridData, in.luts[1].gridData}, nodeWeights_(NodeWeightTable(in)) {}

  void Look(const uint8_t component[kAxes], uint8_t attribute, uint32_t ditherIndex, bool oddCell,
            uint32_t amount[kPlanes]) {
    int node[kAxes];
    bool nearPrevious = havePrevious_;
    for (int axis = 0; axis < kAxes; ++axis) {
      const uint8_t* entry = nodeWeights_ + 2 * component[axis];
      node[axis] = entry[0] + (ditherIndex >= entry[1] ? 1 : 0);
      const int step = node[axis] - previousNode_[axis];
      if (step < -1 || step > 1) nearPrevious = false;
      previousNode_[axis] = node[axis];
    }
    const uint8_t* grid = grids_[attribute == kFirstGridAttribute ? 0 : 1];
    const uint8_t* gridNode =
        grid + kPixelBytes * (kGridNodes * kGridNodes * node[0] + kGridNodes * node[1] + node[2]);
    const uint32_t rounding = oddCell ? 0 : 1;
    for (int k = 0; k < kPlanes; ++k) {
      amount[k] = nearPrevious ? (gridNode[k] + previous_[k] + rounding) >> 1 : gridNode[k];
      previous_[k] = amount[k];
    }
    havePrevious_ = true;
  }

 private:
  // Held here rather than read through the instance per dot: the error
  // stores of the row could alias it and force a reload.
  const uint8_t* grids_[2];
  const uint8_t* nodeWeights_;
  bool havePrevious_ = false;
  int previousNode_[kAxes] = {};
  uint32_t previous_[kPlanes] = {};
};

struct Diffusion {
  int32_t* cells;
  int32_t carry;
  uint32_t history;
};

// Large and medium dots from the dither; a small dot where the small-dot
// amount and the error it has gathered reach the threshold.
DotCode DiffuseSmallDots(Diffusion& ink, uint32_t x, uint32_t cell, uint32_t level,
                         int32_t threshold, bool oddCell, const CoverageTables& coverage) {
  const uint32_t largeMedium = coverage.largeMediumCells[level];
  const uint32_t small = LowHalf(coverage.smallTotal[level]);
  int32_t& errorCell = ink.cells[x];
  ink.history >>= 1;
  if (small != 0) ink.history |= kHistoryNewest;
  DotCode code = DitherLargeMedium(cell, largeMedium);
  if (ink.history == 0) {
    errorCell = ink.carry;
    ink.carry = 0;
    return code;
  }
  const int32_t total =
      static_cast<int32_t>(HighHalf(coverage.smallTotal[level])) + errorCell / kErrorScale;
  if (code == kNoDot && small != 0 && total >= threshold) code = kSmall;
  const int32_t error = code != kNoDot ? total - kFullDot : total;
  SpreadClass spreadClass = SpreadClass::kK5;
  if (HighHalf(largeMedium) != 0 || small > kSmallDotClassLimit) {
    spreadClass = SpreadClass::kK1;
  } else if (code == kNoDot) {
    spreadClass = SpreadClass::kK2;
  } else if (small >= 4) {
    spreadClass = SpreadClass::kK3;
  } else if (small >= 2) {
    spreadClass = SpreadClass::kK4;
  }
  SpreadError(&errorCell, error, spreadClass, oddCell, &ink.carry);
  return code;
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

  Diffusion inks[kDiffusedInks];
  for (int n = 0; n < kDiffusedInks; ++n) {
    inks[n] = Diffusion{ErrorCells(in, kDiffusedErrorSlot[n]) + kErrorMargin, 0, kHistoryStart};
  }
  AmountLookup lookup(in);
  int32_t repeat = 0;
  PlaneWriter writer(output, planeStride, bitOffset);

  for (int32_t dot = start; dot < start + count; ++dot) {
    const uint32_t x = static_cast<uint32_t>(dot);
    const uint8_t component[kAxes] = {pixels[0], pixels[1], pixels[2]};
    const uint8_t attribute = attributes != nullptr ? *attributes : kFirstGridAttribute;
    if (++repeat > pixelRepeat) {
      repeat = 0;
      pixels += kPixelBytes;
      if (attributes != nullptr) ++attributes;
    }

    if (component[0] + component[1] + component[2] == kBlankSum) {
      // Nothing prints here, and the error waiting for this dot is dropped.
      for (Diffusion& ink : inks) {
        ink.cells[x] = ink.carry;
        ink.carry = 0;
      }
      writer.Put(PlaneCodes(kNoDot, kNoDot, kNoDot, kNoDot));
      continue;
    }

    const uint32_t ditherCell = row[(x + kDitherColumn) & columnMask];
    const bool oddCell = (ditherCell & 1) != 0;
    const uint32_t ditherIndex = (ditherCell >> ditherShift) & 0xFE;
    const int32_t modulation = Modulation(ditherIndex);
    uint32_t amount[kPlanes];
    lookup.Look(component, attribute, ditherIndex, oddCell, amount);

    const uint32_t ink2Cell = row[(x + kInk2Column) & columnMask];
    const uint32_t ink2Amount = amount[kDitheredInk];
    DotCode codes[kPlanes] = {kNoDot, kNoDot, kNoDot, kNoDot};
    if (ink2Cell < coverage.allDotCells[ink2Amount]) {
      const DotCode code = DitherLargeMedium(ink2Cell, coverage.largeMediumCells[ink2Amount]);
      codes[kDitheredInk] = code != kNoDot ? code : kSmall;
    }

    for (int n = 0; n < kDiffusedInks; ++n) {
      const uint32_t level = amount[kDiffusedInk[n]];
      const uint16_t* cellRow = kUsesShiftedRow[n] ? shiftedRow : row;
      const uint32_t cell = cellRow[(x + kDiffusedColumn[n]) & columnMask];
      const int32_t threshold = thresholds[level] + kThresholdSign[n] * modulation;
      codes[kDiffusedInk[n]] =
          DiffuseSmallDots(inks[n], x, cell, level, threshold, oddCell, coverage);
    }
    writer.Put(PlaneCodes(codes[0], codes[1], codes[2], codes[3]));
  }
  writer.Finish();
}

}  // namespace pzn::mode10
