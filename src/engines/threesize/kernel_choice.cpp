#include "engines/threesize/kernel_choice.h"

#include "engines/threesize/kernels/extra_wide_kernel.h"
#include "engines/threesize/kernels/low_res_wide_kernel.h"
#include "engines/threesize/kernels/square_kernel.h"
#include "engines/threesize/kernels/tall_kernel.h"
#include "engines/threesize/kernels/wide_kernel.h"

namespace pzn::threesize {

RowKernel ChooseRowKernel(int32_t hRes, int32_t vRes) {
  const int64_t h = hRes;
  const int64_t v = vRes;
  if (h == 2880 && v == 720) return ExtraWideKernel;
  if (h == 720 && v == 360) return LowResWideKernel;
  if (h == v) return SquareKernel;
  if (h == 2 * v) return WideKernel;
  if (v == 2 * h) return TallKernel;
  return SquareKernel;
}

}  // namespace pzn::threesize
