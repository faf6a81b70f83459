#include "engines/threesize/setup/replication.h"

#include "T_pzn73q.h"
#include "engines/shared/input_expansion.h"
#include "engines/shared/shared_records.h"
#include "engines/threesize/setup/tables.h"

namespace pzn::threesize {

int32_t SetUpReplication(HalftoneInstance* instance) {
  const int32_t repeat = instance->params.pixelRepeat;
  if (repeat < 2) {
    instance->replicate = 1;
    return RC_OK;
  }
  // Each input pixel still covers repeat + 1 dots.
  if (repeat % 2 == 1) {
    instance->params.pixelRepeat = 1;
    instance->replicate = static_cast<int32_t>((int64_t{repeat} + 1) / 2);
  } else {
    instance->params.pixelRepeat = 0;
    instance->replicate = repeat + 1;
  }
  // The error rows, allocated first, already hold width to a size whose
  // multiples by a pixel size stay in range.
  return AllocBlock(instance, kReplicationSlot,
                    BytesPerPixel(instance->params.inputFormat) * BandLimit(instance), false);
}

}  // namespace pzn::threesize
