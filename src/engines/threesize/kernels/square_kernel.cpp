/*
 * Runs the shared row loop with patterns picked by spread limits.
 */
#include "engines/threesize/kernels/square_kernel.h"

#include "engines/threesize/kernels/row_loop.h"

namespace pzn::threesize {

void SquareKernel(const RowJob& job) { RunRow<SquareRules>(job); }

}  // namespace pzn::threesize
