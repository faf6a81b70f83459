#include "engines/blocked/kernels.h"

namespace pzn {

int32_t TwoBitKernel2880(HalftoneInstance*, const KernelArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
