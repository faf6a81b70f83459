#include "api/wrapping.h"
#include "engines/onebit/kernels/row_kernels.h"
#include "engines/onebit/onebit.h"

namespace pzn {

// A band of no rows (rowCount 0 or less) processes nothing and succeeds;
// otherwise the first row that fails ends the band with its result, the rows
// before it staying written.
int32_t Mode11Band(HalftoneInstance* instance, const BandArgs& band) {
  const int32_t hRes = instance->params.hRes;
  const int32_t vRes = instance->params.vRes;
  auto* kernel = Mode11RowSquare;
  if (WrapMul(2, vRes) == hRes) {
    kernel = Mode11RowWide;
  } else if (hRes == 2880 && vRes == 720) {
    return RC_UNSUPPORTED;
  }
  for (int32_t r = 0; r < band.rowCount; ++r) {
    const uint8_t* input = band.inputRows != nullptr ? band.inputRows[r] : nullptr;
    uint8_t* output = band.outputRows != nullptr ? band.outputRows[r] : nullptr;
    const int32_t rowNumber = WrapAdd(band.rowNumber, r);
    const int32_t result = kernel(instance, input, output, band.bitOffset, band.count, band.start,
                                  rowNumber, band.reservedArg);
    if (result != RC_OK) return result;
  }
  return RC_OK;
}

}  // namespace pzn
