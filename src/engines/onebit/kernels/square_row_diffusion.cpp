// The square kernel's plain loop, in a file of its own for its build flags
// (see CMakeLists.txt): its usual spread writes two neighbouring cells of
// the next row, which the compiler would otherwise join into one 8-byte
// load and store. The next dot's 8-byte load then meets the 4-byte store of
// this dot's own cell, cannot take its value from the store queue and
// waits for the store to reach the cache, on every dot.
#include "engines/onebit/kernels/plain_row_loop.h"
#include "engines/onebit/kernels/row_diffusion.h"

namespace pzn::onebit {

void DiffuseSquareRow(const RowContext& row) { DiffusePlainRow<SquareClasses>(row); }

}  // namespace pzn::onebit
