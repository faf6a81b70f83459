/*
 * Runs the shared row loop with patterns chosen by fixed level cuts.
 */
#include "engines/threesize/kernels/extra_wide_kernel.h"

#include "engines/threesize/kernels/row_loop.h"

namespace pzn::threesize {

void ExtraWideKernel(const RowJob& job) { RunRow<ExtraWideRules>(job); }

}  // namespace pzn::threesize
