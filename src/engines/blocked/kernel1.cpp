#include "engines/blocked/kernels.h"

namespace pzn {

int32_t OneBitKernel(HalftoneInstance*, const KernelArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
