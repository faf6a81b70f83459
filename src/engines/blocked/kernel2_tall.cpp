#include "engines/blocked/kernels.h"

namespace pzn {

int32_t TwoBitKernelTall(HalftoneInstance*, const KernelArgs&) { return RC_UNSUPPORTED; }

}  // namespace pzn
