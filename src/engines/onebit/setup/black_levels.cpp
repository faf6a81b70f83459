#include "engines/onebit/setup/black_levels.h"

#include <cmath>

#include "engines/shared/shared_records.h"

namespace pzn {

namespace {

constexpr int kBlackChannel = 5;
constexpr int32_t kTableBytes = 512;

// The level table holds 256 entries, and every byte read must lie inside the
// grid: node k of the first axis, every other axis at node 0.
bool FirstAxisReadable(const CmLut& lut) {
  const int32_t nodes = lut.gridPoints[0];
  if (lut.gridData == nullptr || nodes < 1 || nodes > kTableBytes / 2) return false;
  uint64_t gridBytes = lut.outChannels;
  for (int32_t axisNodes : lut.gridPoints) {
    if (axisNodes < 1) return false;
    gridBytes *= static_cast<uint64_t>(axisNodes);
  }
  const uint64_t lastByte =
      kBlackChannel + static_cast<uint64_t>(nodes - 1) * static_cast<uint64_t>(lut.outChannels);
  return lastByte < gridBytes;
}

// Exact product (in double precision), truncated toward zero; the result
// indexes tables, so it is held to 0 .. 255 (NaN counts as 0).
int16_t ScaleLevel(uint8_t level, float dutyK) {
  const double scaled = std::trunc(static_cast<double>(level) * static_cast<double>(dutyK));
  if (!(scaled > 0.0)) return 0;
  if (scaled > 255.0) return 255;
  return static_cast<int16_t>(scaled);
}

}  // namespace

int32_t BuildBlackLevels(HalftoneInstance* instance, int slot, const CmLut& lut) {
  if (!FirstAxisReadable(lut)) return RC_BAD_ARG1;
  const int32_t result = AllocBlock(instance, slot, kTableBytes, false);
  if (result != RC_OK) return result;
  auto* levels = static_cast<int16_t*>(instance->blocks[slot].ptr);
  for (int32_t k = 0; k < lut.gridPoints[0]; ++k) {
    const uint8_t level = lut.gridData[kBlackChannel + static_cast<size_t>(k) * lut.outChannels];
    levels[k] = lut.dutyK == 1.0f ? level : ScaleLevel(level, lut.dutyK);
  }
  return RC_OK;
}

}  // namespace pzn
