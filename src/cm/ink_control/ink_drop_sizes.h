// The drop-size table of dual mode: per level, the share of each of the
// three drop sizes, which weights the printer numbers of the three targets.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/ink_control/ink_control_record.h"

namespace pzn {

// Checks the table and fills levelIds. RC_BAD_RESOURCE for a table that
// fails its checks or whose weighted drop-size sum is 0 at a level from 1
// on; the memory codes when its scratch block cannot be had or released.
int32_t ReadDropSizes(const ResourceView& resource, InkControl* record);

}  // namespace pzn
