/*
 * Instantiates the shared dot loop with the doubled-vertical-resolution rules.
 */
#include "engines/threesize/tall_kernel.h"

#include "engines/threesize/row_loop.h"

namespace pzn::threesize {

void TallKernel(const RowJob& job) { RunRow<TallRules>(job); }

}  // namespace pzn::threesize
