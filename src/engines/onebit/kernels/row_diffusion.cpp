#include "engines/onebit/kernels/row_diffusion.h"

#include "engines/onebit/kernels/plain_row_loop.h"

namespace pzn::onebit {

// The square loop is in square_row_diffusion.cpp.
void DiffuseWideRow(const RowContext& row) { DiffusePlainRow<WideClasses>(row); }

RowDiffusion SquareRowDiffusion(SimdTarget) { return DiffuseSquareRow; }

RowDiffusion WideRowDiffusion(SimdTarget target) {
#if PZN_SIMD
  return SimdWideRowDiffusion(target);
#else
  static_cast<void>(target);
  return DiffuseWideRow;
#endif
}

}  // namespace pzn::onebit
