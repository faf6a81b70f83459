#include "engines/mode10/setup/resource_steps.h"
#include "engines/shared/shared_records.h"

namespace pzn::mode10 {

namespace {
constexpr int32_t kTablesSize = 8704;
constexpr int32_t kThresholdOffset = 3072;
constexpr int32_t kNodeWeightOffset = 4096;
constexpr int32_t kDotSplitOffset = 4608;
}  // namespace

int32_t AllocMode10Tables(HalftoneInstance* instance) {
  const int32_t rc = AllocBlock(instance, kCoverageSlot, kTablesSize, true);
  if (rc != RC_OK) return rc;
  uint8_t* base = static_cast<uint8_t*>(instance->blocks[kCoverageSlot].ptr);
  ViewBlock(instance, kThresholdSlot, base + kThresholdOffset, 0,
            kNodeWeightOffset - kThresholdOffset);
  ViewBlock(instance, kNodeWeightSlot, base + kNodeWeightOffset, 0,
            kDotSplitOffset - kNodeWeightOffset);
  ViewBlock(instance, kDotSplitSlot, base + kDotSplitOffset, 0, kTablesSize - kDotSplitOffset);
  return RC_OK;
}

}  // namespace pzn::mode10
