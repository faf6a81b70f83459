// What both colour-table formats share.
#include "api/memory.h"
#include "cm/tables/table_readers.h"

namespace pzn {

bool KeepsTableGray(const CmInstance& instance) {
  if (instance.settings.colourVariant == 1) return true;
  // Reached only for other colour variants; both conditions must hold.
  return instance.params.inputFormat != 0 && instance.settings.grayRule != 50;
}

int32_t ReleaseCurveSet(CmLut* lut) {
  if (lut->curveSetHandle == 0) return RC_OK;
  const int32_t rc = ReleaseLocked(lut->curveSetHandle);
  if (rc != RC_OK) return rc;
  // Cleared only after a successful release, so a failed one keeps its handle and a repeated call
  // does nothing.
  lut->curveSetHandle = 0;
  lut->curveSet = nullptr;
  return RC_OK;
}

}  // namespace pzn
