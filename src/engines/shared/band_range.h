// The range check of a band, one for every engine: the dots start ..
// start + count - 1 must lie within the band limit (BandLimit of the
// instance), and the first dot's bit offset within the engine's first
// output byte or word. Each engine states its limits in its public header;
// its row of the engine table carries them into the instance
// (HalftoneInstance::bandLimits), where the band checks read them.
#pragma once

#include <cstdint>
#include <initializer_list>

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

// A set of pixelRepeat values from -1 to 30, as data an engine states.
class PixelRepeatSet {
 public:
  constexpr PixelRepeatSet(std::initializer_list<int32_t> repeats) {
    for (int32_t repeat : repeats) bits_ |= uint32_t{1} << (repeat + 1);
  }
  constexpr bool Has(int32_t repeat) const {
    return repeat >= -1 && repeat <= 30 && ((bits_ >> (repeat + 1)) & 1) != 0;
  }

 private:
  uint32_t bits_ = 0;
};

constexpr bool BitOffsetFits(int32_t bitOffset, const BandLimits& limits) {
  return bitOffset >= 0 && bitOffset <= limits.lastBitOffset;
}

}  // namespace pzn
