// The channel map resource: which output channel each ink position feeds.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/ink_control/ink_control_record.h"

namespace pzn {

// Writes the numbers of every record whose key byte equals the record's
// key into channelMap from entry 0 on. RC_BAD_RESOURCE when the data ends
// before the list's end byte.
int32_t ReadChannelMap(const ResourceView& resource, InkControl* record);

}  // namespace pzn
