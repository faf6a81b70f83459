// The ink-control tail of the colour-conversion sequence: it corrects the
// finished table where the installed inks differ from the reference inks.
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "api/resource_view.h"
#include "cm/cm_instance.h"

namespace pzn {

// Starts the sequence after the colour table: writes 980 through
// nextResource when the caller identifies its inks, -1 otherwise, and keeps
// the sequence record in *slot.
int32_t StartInkControl(CmInstance* instance, int32_t* nextResource, InkControl** slot);

// One resource of the sequence; writes the next number wanted or -1.
int32_t InkControlStep(InkControl* record, const ResourceView& resource, int32_t* nextResource);

// Releases the sequence record and its curve buffer; results are ignored.
void ReleaseInkControl(InkControl* record);

}  // namespace pzn
