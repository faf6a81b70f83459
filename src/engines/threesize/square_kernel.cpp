/*
 * Instantiates the shared dot loop with the equal-resolution rules.
 */
#include "engines/threesize/square_kernel.h"

#include "engines/threesize/row_loop.h"

namespace pzn::threesize {

void SquareKernel(const RowJob& job) { RunRow<SquareRules>(job); }

}  // namespace pzn::threesize
