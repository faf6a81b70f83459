// The reference numbers as "ic_data" text: four 'z' bytes, then an element
// tree of value elements, comments and one "mode" block.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/ink_control/ink_control_record.h"

namespace pzn {

// Fills the record from the text. RC_BAD_RESOURCE for a text that breaks
// the form or ends (a NUL or the end of the resource) before the closing
// tag of "ic_data".
int32_t ReadReferenceText(const ResourceView& resource, InkControl* record);

}  // namespace pzn
