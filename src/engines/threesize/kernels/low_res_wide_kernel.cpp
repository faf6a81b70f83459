/*
 * Runs the shared row loop with rules that band every level.
 */
#include "engines/threesize/kernels/low_res_wide_kernel.h"

#include "engines/threesize/kernels/row_loop.h"

namespace pzn::threesize {

void LowResWideKernel(const RowJob& job) { RunRow<LowResWideRules>(job); }

}  // namespace pzn::threesize
