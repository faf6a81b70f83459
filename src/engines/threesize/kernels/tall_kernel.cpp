/*
 * Instantiates the shared row loop with the tall rules as one plain function of type RowKernel.
 */
#include "engines/threesize/kernels/tall_kernel.h"

#include "engines/threesize/kernels/row_loop.h"

namespace pzn::threesize {

void TallKernel(const RowJob& job) { RunRow<TallRules>(job); }

}  // namespace pzn::threesize
