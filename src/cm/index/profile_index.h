// The profile index table: selects the profile row for the instance's
// settings and stores that row's resource numbers in the instance.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/cm_instance.h"

namespace pzn {

// Returns the selected row's profileId; 0 when no row matches or the text
// is refused; -1 when the scratch block cannot be had. Works on whatever
// instance it is given, so a caller can hand it a copy.
int32_t ReadProfileIndex(CmInstance* instance, const ResourceView& text);

}  // namespace pzn
