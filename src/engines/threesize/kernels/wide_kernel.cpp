/*
 * Instantiates the shared row loop with the wide rules as one plain function of type RowKernel.
 */
#include "engines/threesize/kernels/wide_kernel.h"

#include "engines/threesize/kernels/row_loop.h"

namespace pzn::threesize {

void WideKernel(const RowJob& job) { RunRow<WideRules>(job); }

}  // namespace pzn::threesize
