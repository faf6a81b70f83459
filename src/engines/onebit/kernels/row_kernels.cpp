#include "engines/onebit/kernels/row_kernels.h"

#include <cstddef>

#include "engines/onebit/kernels/row_diffusion.h"
#include "engines/onebit/setup/tables.h"
#include "engines/shared/band_range.h"

namespace pzn {

namespace {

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

}  // namespace pzn
