/*
 * Instantiates the shared dot loop with the doubled-horizontal-resolution rules.
 */
#include "engines/threesize/wide_kernel.h"

#include "engines/threesize/row_loop.h"

namespace pzn::threesize {

void WideKernel(const RowJob& job) { RunRow<WideRules>(job); }

}  // namespace pzn::threesize
