#include "engines/onebit/kernels/row_diffusion.h"

#include "engines/onebit/kernels/plain_row_loop.h"

namespace pzn::onebit {

// The square loop is in square_row_diffusion.cpp.
void DiffuseWideRow(const RowContext& row) { DiffusePlainRow<WideClasses>(row); }

}  // namespace pzn::onebit
