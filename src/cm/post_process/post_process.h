// The finishing steps of a colour table once it is read.
#pragma once

#include <cstdint>

#include "cm/cm_instance.h"

namespace pzn {

// Duty-corrects every byte of the first N1 x N2 x N3 nodes.
int32_t DutyCorrectGrid(CmInstance* instance);

// Fills grayBlackCurve from the table's black output along the gray axis.
int32_t BuildGrayBlackCurve(CmInstance* instance);

// Scales the table by the caller's output scale (key 768, in 1/1024).
int32_t ApplyOutputScale(CmInstance* instance);

}  // namespace pzn
