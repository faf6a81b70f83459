// The reference numbers in their short binary form: an optional parameter
// type byte, then one reference number per ink channel of the table.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/ink_control/ink_control_record.h"

namespace pzn {

// True when a first byte of this value starts the binary form.
bool IsBinaryReference(uint8_t firstByte);

// Fills tableIds, correction, printerIds and correctionMode.
// RC_BAD_RESOURCE when the resource is shorter than its numbers.
int32_t ReadBinaryReference(const ResourceView& resource, InkControl* record);

}  // namespace pzn
