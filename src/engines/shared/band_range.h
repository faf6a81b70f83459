// The range check of a band, one for every engine: the dots start ..
// start + count - 1 must lie within the band limit (BandLimit of the
// instance), and the first dot's bit offset within the
// engine's first output byte or word. Each engine names its own limit on
// the bit offset.
#pragma once

#include <cstdint>

namespace pzn {

struct BandLimits {
  int32_t lastBitOffset;  // the largest bit offset the engine's output unit allows
};

// Negative starts and counts are refused; the end is worked out in 64 bits,
// so that no sum wraps past the limit.
constexpr bool BandSpanFits(int32_t start, int32_t count, int32_t width) {
  if (start < 0 || count < 0) return false;
  return static_cast<int64_t>(start) + count <= width;
}

constexpr bool BitOffsetFits(int32_t bitOffset, const BandLimits& limits) {
  return bitOffset >= 0 && bitOffset <= limits.lastBitOffset;
}

}  // namespace pzn
