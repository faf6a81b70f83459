#include "engines/threesize/kernel_choice.h"

#include "engines/shared/resolution_ratio.h"
#include "engines/threesize/kernels/extra_wide_kernel.h"
#include "engines/threesize/kernels/low_res_wide_kernel.h"
#include "engines/threesize/kernels/square_kernel.h"
#include "engines/threesize/kernels/tall_kernel.h"
#include "engines/threesize/kernels/wide_kernel.h"

namespace pzn::threesize {

RowKernel ChooseRowKernel(int32_t hRes, int32_t vRes) {
  if (IsResolution(hRes, vRes, k2880By720)) return ExtraWideKernel;
  if (IsResolution(hRes, vRes, k720By360)) return LowResWideKernel;
  const ResolutionRatio ratio = ClassifyResolutionRatio(hRes, vRes);
  if (ratio == ResolutionRatio::kTwiceAsWide) return WideKernel;
  if (ratio == ResolutionRatio::kTwiceAsTall) return TallKernel;
  // Equal resolutions, 0 x 0 (equal before any other ratio) and the 4 : 1
  // pairs besides 2880 x 720 that the spread limits let through.
  return SquareKernel;
}

}  // namespace pzn::threesize
