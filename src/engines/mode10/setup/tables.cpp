#include "engines/mode10/kernels/ink_levels.h"
#include "engines/mode10/setup/resource_steps.h"
#include "engines/shared/shared_records.h"

namespace pzn::mode10 {

namespace {
// The ink levels' records are read as vectors: their offset is a multiple
// of 16, as is the block's start.
constexpr int32_t kInkLevelOffset = 8704;
constexpr int32_t kTablesSize = kInkLevelOffset + static_cast<int32_t>(sizeof(InkLevelTable));
constexpr int32_t kThresholdOffset = 3072;
constexpr int32_t kNodeWeightOffset = 4096;
constexpr int32_t kDotSplitOffset = 4608;
constexpr int64_t kErrorRowMarginBytes = 2 * 40 * 4;
}  // namespace

int32_t AllocMode10ErrorRows(HalftoneInstance* instance, int32_t width) {
  // A negative band limit would let every band pass the range check while
  // the rows hold fewer cells than it claims.
  const int64_t rowSize = 4 * static_cast<int64_t>(width) + kErrorRowMarginBytes;
  if (width < 0 || rowSize * kErrorRowCount > INT32_MAX) return RC_BAD_ARG1;
  const int32_t rc =
      AllocBlock(instance, kErrorRowSlot, static_cast<int32_t>(rowSize * kErrorRowCount), true);
  if (rc != RC_OK) return rc;
  // The other slots view the block a row's size apart, as if the rows lay
  // one after another, so that the instance accounts for them as before.
  auto* rows = static_cast<uint8_t*>(instance->blocks[kErrorRowSlot].ptr);
  for (int row = 1; row < kErrorRowCount; ++row) {
    ViewBlock(instance, kErrorRowSlot + row, rows + row * rowSize, 0,
              static_cast<int32_t>(rowSize));
  }
  return RC_OK;
}

int32_t AllocMode10Tables(HalftoneInstance* instance) {
  const int32_t rc = AllocBlock(instance, kCoverageSlot, kTablesSize, true);
  if (rc != RC_OK) return rc;
  uint8_t* base = static_cast<uint8_t*>(instance->blocks[kCoverageSlot].ptr);
  ViewBlock(instance, kThresholdSlot, base + kThresholdOffset, 0,
            kNodeWeightOffset - kThresholdOffset);
  ViewBlock(instance, kNodeWeightSlot, base + kNodeWeightOffset, 0,
            kDotSplitOffset - kNodeWeightOffset);
  ViewBlock(instance, kDotSplitSlot, base + kDotSplitOffset, 0, kInkLevelOffset - kDotSplitOffset);
  ViewBlock(instance, kInkLevelSlot, base + kInkLevelOffset, 0, kTablesSize - kInkLevelOffset);
  return RC_OK;
}

}  // namespace pzn::mode10
