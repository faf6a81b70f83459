#include "api/wrapping.h"
#include "engines/onebit/kernels/row_kernels.h"
#include "engines/onebit/onebit.h"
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

}  // namespace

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
