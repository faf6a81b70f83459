/*
 * Runs the shared row loop with the extra-wide rules.
 */
#include "engines/threesize/extra_wide_kernel.h"

#include "engines/threesize/row_loop.h"

namespace pzn::threesize {

void ExtraWideKernel(const RowJob& job) { RunRow<ExtraWideRules>(job); }

}  // namespace pzn::threesize
