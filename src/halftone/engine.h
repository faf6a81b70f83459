// The engines behind the halftone modes, one row per mode: the limits of its
// bands, and the resource step, sequence completion and band entry of the
// engine that serves it. HalftoneNew looks the
// row up once and keeps it in the instance; HalftoneSetResource and
// Halftone call through it.
#pragma once

#include <cstdint>

#include "api/resource_view.h"
#include "engines/shared/instance.h"

namespace pzn {

struct HalftoneEngine {
  int32_t mode;
  BandLimits bandLimits;
  int32_t (*resourceStep)(HalftoneInstance* instance, const ResourceView& resource,
                          int32_t* nextResource);
  // Run once when the last step has succeeded (choosing the band kernel);
  // null for engines with nothing to do then.
  void (*completeSequence)(HalftoneInstance* instance);
  int32_t (*band)(HalftoneInstance* instance, const BandArgs& band);
};

// The row of a mode HalftoneNew can choose; null for any other value.
const HalftoneEngine* EngineOfMode(int32_t mode);

}  // namespace pzn
