// One row of the four-ink engine: grid lookup with dithered node choice,
// ordered dither for large and medium dots, error diffusion for small dots
// of inks 3, 0 and 1.
#include "api/wrapping.h"
#include "engines/mode10/band.h"
#include "engines/mode10/spread_patterns.h"
#include "engines/mode10/tables.h"

namespace pzn::mode10 {

namespace {

constexpr int kPixelBytes = 4;
constexpr uint8_t kFirstGridAttribute = 0x55;
constexpr int kBlankSum = 3 * 255;
constexpr int kPlanes = 4;
constexpr int kDitheredInk = 2;
constexpr int kDiffusedInks = 3;
// Inks 3, 0 and 1 in the order they are decided, with their error rows,
// the sign of the threshold modulation and the matrix cell each uses:
// cells are taken from the dot's row (or 24 rows further) at a column
// offset, so that the inks do not share a pattern.
constexpr int kDiffusedInk[kDiffusedInks] = {3, 0, 1};
constexpr int kDiffusedErrorSlot[kDiffusedInks] = {kInk3ErrorSlot, kInk0ErrorSlot, kInk1ErrorSlot};
constexpr int kThresholdSign[kDiffusedInks] = {+1, +1, -1};
constexpr bool kUsesShiftedRow[kDiffusedInks] = {true, false, true};
constexpr uint32_t kDiffusedColumn[kDiffusedInks] = {40, 0, 16};
constexpr uint32_t kDitherColumn = 24;
constexpr uint32_t kInk2Column = 48;
constexpr int32_t kShiftedRows = 24;
constexpr uint32_t kHistoryStart = 0x10;
constexpr uint32_t kHistoryNewest = 0x10;
constexpr uint32_t kSmallDotClassLimit = 15;
constexpr int32_t kFullDot = 255;
constexpr int32_t kErrorScale = 32;

enum DotCode : uint8_t { kNoDot = 0, kSmall = 1, kMedium = 2, kLarge = 3 };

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

// Large and medium dots where the cell lies below their cell counts.
DotCode DitherLargeMedium(uint32_t cell, uint32_t largeMediumCells) {
  if (cell < LowHalf(largeMediumCells)) return kLarge;
  if (cell < HighHalf(largeMediumCells)) return kMedium;
  return kNoDot;
}

struct Diffusion {
  int32_t* cells;
  int32_t carry;
  uint32_t history;
};

// The matrix row of a page row; negative rows wrap as unsigned numbers.
const uint16_t* MatrixRow(const HalftoneInstance& in, int32_t row) {
  const uint32_t r = static_cast<uint32_t>(row) % static_cast<uint32_t>(in.matrixHeight);
  return MatrixCells(in) + r * static_cast<uint32_t>(in.matrixWidth);
}

class RowWriter {
 public:
  RowWriter(uint8_t* output, int32_t planeStride, int32_t bitOffset)
      : output_(output), stride_(planeStride), shift_(6 - 2 * bitOffset) {
    const uint8_t kept = static_cast<uint8_t>(0xFF00u >> (2 * bitOffset));
    for (int k = 0; k < kPlanes; ++k) bytes_[k] = Plane(k)[0] & kept;
  }

  void Put(const DotCode codes[kPlanes]) {
    for (int k = 0; k < kPlanes; ++k) bytes_[k] |= static_cast<uint8_t>(codes[k] << shift_);
    shift_ -= 2;
    if (shift_ < 0) {
      Store();
      ++output_;
      shift_ = 6;
      for (uint8_t& b : bytes_) b = 0;
    }
  }

  void Finish() {
    if (shift_ != 6) Store();
  }

 private:
  uint8_t* Plane(int k) const { return output_ + static_cast<intptr_t>(k) * stride_; }
  void Store() {
    for (int k = 0; k < kPlanes; ++k) Plane(k)[0] = bytes_[k];
  }

  uint8_t* output_;
  int32_t stride_;
  int shift_;
  uint8_t bytes_[kPlanes];
};

}  // namespace

void Mode10Row(const HalftoneInstance& in, const uint8_t* pixels, const uint8_t* attributes,
               uint8_t* output, int32_t planeStride, int32_t bitOffset, int32_t count,
               int32_t start, int32_t rowNumber) {
  const CoverageTables& coverage = *Coverage(in);
  const int16_t* thresholds = ThresholdTable(in);
  const uint8_t* nodeWeights = NodeWeightTable(in);
  const uint16_t* row = MatrixRow(in, rowNumber);
  const uint16_t* shiftedRow = MatrixRow(in, WrapAdd(rowNumber, kShiftedRows));
  const uint32_t columnMask = static_cast<uint32_t>(in.matrixWidth) - 1;
  const int ditherShift = SignificantBits((static_cast<uint32_t>(in.matrixCells) + 1) / 512);
  const int32_t pixelRepeat = in.params.pixelRepeat;

  Diffusion inks[kDiffusedInks];
  for (int n = 0; n < kDiffusedInks; ++n) {
    inks[n] = Diffusion{ErrorCells(in, kDiffusedErrorSlot[n]) + kErrorMargin, 0, kHistoryStart};
  }
  bool havePrevious = false;
  int previousNode[3] = {};
  uint32_t previousAmount[kPlanes] = {};
  int32_t repeat = 0;
  RowWriter writer(output, planeStride, bitOffset);

  for (int32_t dot = start; dot < start + count; ++dot) {
    const uint32_t x = static_cast<uint32_t>(dot);
    const uint8_t component[3] = {pixels[0], pixels[1], pixels[2]};
    const uint8_t attribute = attributes != nullptr ? *attributes : kFirstGridAttribute;
    if (++repeat > pixelRepeat) {
      repeat = 0;
      pixels += kPixelBytes;
      if (attributes != nullptr) ++attributes;
    }

    DotCode codes[kPlanes] = {kNoDot, kNoDot, kNoDot, kNoDot};
    if (component[0] + component[1] + component[2] == kBlankSum) {
      // Nothing prints here, and the error waiting for this dot is dropped.
      for (Diffusion& ink : inks) {
        ink.cells[x] = ink.carry;
        ink.carry = 0;
      }
      writer.Put(codes);
      continue;
    }

    const uint32_t ditherCell = row[(x + kDitherColumn) & columnMask];
    const bool oddCell = (ditherCell & 1) != 0;
    const uint32_t ditherIndex = (ditherCell >> ditherShift) & 0xFE;
    const int32_t modulation = Modulation(ditherIndex);

    int node[3];
    bool nearPrevious = havePrevious;
    for (int axis = 0; axis < 3; ++axis) {
      const uint8_t* entry = nodeWeights + 2 * component[axis];
      node[axis] = entry[0] + (ditherIndex >= entry[1] ? 1 : 0);
      const int step = node[axis] - previousNode[axis];
      if (step < -1 || step > 1) nearPrevious = false;
    }
    const CmLut& lut = in.luts[attribute == kFirstGridAttribute ? 0 : 1];
    const uint8_t* gridNode = lut.gridData + kPixelBytes * (kGridNodes * kGridNodes * node[0] +
                                                            kGridNodes * node[1] + node[2]);
    uint32_t amount[kPlanes];
    const uint32_t rounding = oddCell ? 0 : 1;
    for (int k = 0; k < kPlanes; ++k) {
      amount[k] = nearPrevious ? (gridNode[k] + previousAmount[k] + rounding) >> 1 : gridNode[k];
      previousAmount[k] = amount[k];
    }
    for (int axis = 0; axis < 3; ++axis) previousNode[axis] = node[axis];
    havePrevious = true;

    const uint32_t ink2Cell = row[(x + kInk2Column) & columnMask];
    const uint32_t ink2Amount = amount[kDitheredInk];
    if (ink2Cell < coverage.allDotCells[ink2Amount]) {
      const DotCode large = DitherLargeMedium(ink2Cell, coverage.largeMediumCells[ink2Amount]);
      codes[kDitheredInk] = large != kNoDot ? large : kSmall;
    }

    for (int n = 0; n < kDiffusedInks; ++n) {
      Diffusion& ink = inks[n];
      const uint32_t level = amount[kDiffusedInk[n]];
      const uint16_t* cellRow = kUsesShiftedRow[n] ? shiftedRow : row;
      const uint32_t cell = cellRow[(x + kDiffusedColumn[n]) & columnMask];
      const uint32_t largeMedium = coverage.largeMediumCells[level];
      const uint32_t small = LowHalf(coverage.smallTotal[level]);
      int32_t& errorCell = ink.cells[x];
      ink.history >>= 1;
      if (small != 0) ink.history |= kHistoryNewest;
      DotCode code = DitherLargeMedium(cell, largeMedium);
      if (ink.history == 0) {
        // A run of inks without small dots stops diffusing.
        errorCell = ink.carry;
        ink.carry = 0;
      } else {
        const int32_t total =
            static_cast<int32_t>(HighHalf(coverage.smallTotal[level])) + errorCell / kErrorScale;
        const int32_t threshold = thresholds[level] + kThresholdSign[n] * modulation;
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
      }
      codes[kDiffusedInk[n]] = code;
    }
    writer.Put(codes);
  }
  writer.Finish();
}

}  // namespace pzn::mode10
