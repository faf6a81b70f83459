// The correction itself: one curve per output channel, chosen by how far
// the printer's identification numbers lie from the reference numbers, is
// applied to every grid byte and to the CurveSet values.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "cm/ink_control/ink_control_record.h"

namespace pzn {

// Builds the curves from the curve resource (consecutive 256-byte curves)
// and applies them. RC_BAD_RESOURCE, with the table unchanged, for an
// idStep of 0, a curve number outside the resource or a CurveSet whose
// valueBits cannot be applied.
int32_t ApplyInkCorrection(const ResourceView& curves, InkControl* record);

}  // namespace pzn
