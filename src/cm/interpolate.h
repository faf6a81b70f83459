// Tetrahedral interpolation over a colour-table grid whose node lists are
// usable (see IsUsableNodeList).
#pragma once

#include <cstdint>

#include "T_pzn73q.h"
#include "cm/cm_instance.h"

namespace pzn {

// Converts count pixels, laid out by the instance's pixel layout, into
// outChannels bytes each.
int32_t Interpolate3(const CmInstance& instance, int32_t count, const uint8_t* pixels,
                     uint8_t* out);

// One four-input value into outChannels bytes; c and d both lie on the
// axis-3 node list.
int32_t Interpolate4(const CmLut& lut, uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t* out);

}  // namespace pzn
