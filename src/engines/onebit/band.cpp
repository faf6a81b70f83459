#include "engines/onebit/band.h"

#include <cstddef>

#include "api/wrapping.h"
#include "engines/onebit/kernels/row_diffusion.h"
#include "engines/onebit/onebit.h"
#include "engines/onebit/setup/tables.h"
#include "engines/shared/band_range.h"
#include "engines/shared/resolution_ratio.h"

namespace pzn {

namespace {

// Dots twice as wide as high take the wide kernel (0 x 0 too, 2 : 1 being
// tested first); 2880 x 720 has none, and every other pair takes the square
// one.
onebit::RowDiffusion ChooseRowDiffusion(int32_t hRes, int32_t vRes) {
  const ResolutionRatio ratio = ClassifyResolutionRatio(hRes, vRes);
  if (ratio == ResolutionRatio::kTwiceAsWide || ratio == ResolutionRatio::kZeroByZero) {
    return onebit::DiffuseWideRow;
  }
  if (IsResolution(hRes, vRes, k2880By720)) return nullptr;
  return onebit::DiffuseSquareRow;
}

// Refusals come before anything is written.
int32_t CheckRow(const HalftoneInstance* instance, const uint8_t* inputRow,
                 const uint8_t* outputRow, int32_t bitOffset, int32_t count, int32_t start,
                 int32_t reservedArg) {
  if (reservedArg != 0) return RC_RESERVED_ARG;
  if (!BitOffsetFits(bitOffset, instance->bandLimits) ||
      !BandSpanFits(start, count, BandLimit(instance))) {
    return RC_OUT_OF_RANGE;
  }
  if (inputRow == nullptr) return RC_BAD_ARG2;
  if (outputRow == nullptr) return RC_BAD_ARG3;
  return RC_OK;
}

}  // namespace

int32_t Mode11Row(HalftoneInstance* instance, const uint8_t* inputRow, uint8_t* outputRow,
                  int32_t bitOffset, int32_t count, int32_t start, int32_t rowNumber,
                  int32_t reservedArg, onebit::RowDiffusion diffuse) {
  const int32_t result =
      CheckRow(instance, inputRow, outputRow, bitOffset, count, start, reservedArg);
  if (result != RC_OK) return result;

  const uint32_t matrixRowIndex =
      static_cast<uint32_t>(rowNumber) % static_cast<uint32_t>(instance->matrixHeight);
  const uint32_t matrixWidth = static_cast<uint32_t>(instance->matrixWidth);
  onebit::RowContext row;
  row.blackLevels = onebit::BlackLevels(instance);
  row.nodeWeights = onebit::NodeWeights(instance);
  row.ramp = onebit::RampTable(instance);
  row.thresholds = onebit::Thresholds(instance);
  row.matrixRow = onebit::MatrixCells(instance) + static_cast<size_t>(matrixWidth) * matrixRowIndex;
  row.matrixColumnMask = matrixWidth - 1;
  row.limits = instance->spreadLimits;
  row.errorRow = onebit::ErrorRowCells(instance);
  row.pixelRepeat = KernelPixelRepeat(instance);
  row.input = inputRow;
  row.output = outputRow;
  row.bitOffset = bitOffset;
  row.start = static_cast<uint32_t>(start);
  row.count = static_cast<uint32_t>(count);
  diffuse(row);
  return RC_OK;
}

void Mode11CompleteSequence(HalftoneInstance* instance) {
  instance->bandKernel = reinterpret_cast<void (*)()>(
      ChooseRowDiffusion(instance->params.hRes, instance->params.vRes));
}

// A resolution pair without a kernel refuses every band, even one of no
// rows. Otherwise a band of no rows (rowCount 0 or less) processes nothing
// and succeeds, and the first row that fails ends the band with its result,
// the rows before it staying written.
int32_t Mode11Band(HalftoneInstance* instance, const BandArgs& band) {
  const auto diffuse = reinterpret_cast<onebit::RowDiffusion>(instance->bandKernel);
  if (diffuse == nullptr) return RC_UNSUPPORTED;
  for (int32_t r = 0; r < band.rowCount; ++r) {
    const uint8_t* input = band.inputRows != nullptr ? band.inputRows[r] : nullptr;
    uint8_t* output = band.outputRows != nullptr ? band.outputRows[r] : nullptr;
    const int32_t rowNumber = WrapAdd(band.rowNumber, r);
    const int32_t result = Mode11Row(instance, input, output, band.bitOffset, band.count,
                                     band.start, rowNumber, band.reservedArg, diffuse);
    if (result != RC_OK) return result;
  }
  return RC_OK;
}

}  // namespace pzn
