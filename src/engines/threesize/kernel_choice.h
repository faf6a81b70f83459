// Which row kernel serves a resolution pair.
#pragma once

#include <cstdint>

#include "engines/threesize/row_job.h"

namespace pzn::threesize {

RowKernel ChooseRowKernel(int32_t hRes, int32_t vRes);

}  // namespace pzn::threesize
