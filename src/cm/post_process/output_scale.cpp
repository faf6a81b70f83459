// The caller's output scale, in 1/1024 units, applied to the finished
// table. Arithmetic is unsigned 32-bit throughout.
#include <cstring>

#include "cm/duty_curve.h"
#include "cm/grid_geometry.h"
#include "cm/option_list.h"
#include "cm/post_process/post_process.h"

namespace pzn {
namespace {

constexpr uint32_t kUnitScale = 1024;
constexpr uint32_t kMaxCurveValue = 4079;

// Adding 512 rounds to the nearest unit: 101 at scale 512 gives (51712 + 512) >> 10 = 51.
uint32_t Scaled(uint32_t value, uint32_t scale) { return (value * scale + 512u) >> 10; }

// The level map that kind-1 grids and the gray-to-black curve go through.
// False when a duty percentage is 0.
bool BuildLevelMap(const CmLut& lut, uint32_t scale, uint8_t map[256]) {
  uint32_t weighted[256];
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t percent = DutyPercentUnsigned(i, lut.dutyAt0, lut.dutyAt255);
    if (percent == 0) return false;
    // Adding half the divisor rounds the quotient. At a percentage of 100, level 41 becomes (10455
    // + 50) / 100 = 105.
    weighted[i] = (255u * i + percent / 2u) / percent;
  }
  uint32_t lo = 0;
  uint32_t hi = 0;
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t target = Scaled(weighted[v], scale);
    // Searches for the first level whose weighted value reaches the target. When none does, as can
    // happen near the top with a scale above 1024, lo and hi keep the pair found for the previous
    // v.
    for (uint32_t g = 0; g < 256; ++g) {
      if (weighted[g] >= target) {
        lo = g;
        hi = g < 255 ? g + 1 : 255;
        break;
      }
    }
    const uint32_t threshold = weighted[lo] + (weighted[lo] - weighted[hi]) / 2u;
    map[v] = static_cast<uint8_t>(target > threshold ? hi : lo);
  }
  return true;
}

}  // namespace

int32_t ApplyOutputScale(CmInstance* instance) {
  const void* option = FindOption(instance->settings.options, kOptionOutputScale);
  if (option == nullptr) return RC_OK;
  int32_t signedScale;
  // Copying the bytes puts no alignment demand on the caller's address.
  std::memcpy(&signedScale, option, sizeof signedScale);
  const uint32_t scale = static_cast<uint32_t>(signedScale);
  if (scale == kUnitScale) return RC_OK;
  CmLut* lut = instance->lut;
  if (lut->tableKind == 0) return RC_BAD_RESOURCE;

  uint8_t map[256];
  // The map is built before anything is written, so a refusal leaves the table unchanged. It is
  // needed for every kind, because the gray-to-black curve goes through it even where the grid
  // does not.
  if (!BuildLevelMap(*lut, scale, map)) return RC_BAD_RESOURCE;
  for (uint8_t& entry : lut->grayBlackCurve) entry = map[entry];

  const uint64_t bytes = GridBytes(*lut);
  for (uint64_t b = 0; b < bytes; ++b) {
    uint8_t& value = lut->gridData[b];
    if (lut->tableKind == 1) {
      value = map[value];
    } else {
      const uint32_t scaled = Scaled(value, scale);
      // Other kinds are scaled directly and saturate: 200 at scale 1536 would be 300 and is stored
      // as 255. The table is changed in place, so a second call would scale it again.
      value = static_cast<uint8_t>(scaled > 255u ? 255u : scaled);
    }
  }

  const CurveSet* curves = lut->curveSet;
  if (curves != nullptr && curves->values != nullptr) {
    // Only the first outChannels values are scaled, never more than exist.
    const uint64_t stored = static_cast<uint64_t>(curves->entries) * curves->channels;
    const uint64_t count = lut->outChannels < stored ? lut->outChannels : stored;
    for (uint64_t v = 0; v < count; ++v) {
      const uint32_t scaled = Scaled(curves->values[v], scale);
      curves->values[v] = static_cast<uint16_t>(scaled > kMaxCurveValue ? kMaxCurveValue : scaled);
    }
  }
  return RC_OK;
}

}  // namespace pzn
