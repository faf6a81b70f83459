// ReplicatePixels for the SIMD targets: each pixel is broadcast across a
// vector and stored once for every vector's worth of its copies. Where the
// copies are fewer than a vector holds, the store runs on into the next
// pixel's copies, which that pixel's own store then overwrites; the last
// pixels, whose store would pass the end of the row, are copied as the
// plain code does.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engines/shared/input_expansion_simd.cpp"
#include <algorithm>
#include <cstring>

#include "engines/shared/input_expansion.h"
#include "engines/shared/simd_dispatch.h"
#include "hwy/foreach_target.h"  // before highway.h
#include "hwy/highway.h"

#if PZN_SIMD_PASS
HWY_BEFORE_NAMESPACE();
namespace pzn::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Pixels of sizeof(Lane) bytes, each a lane.
template <typename Lane>
void ReplicateLanes(uint8_t* destination, const uint8_t* source, uint32_t pixelCount,
                    uint32_t repeat) {
  const hn::ScalableTag<Lane> lanes;
  const hn::Repartition<uint8_t, decltype(lanes)> bytes;
  const size_t laneCount = hn::Lanes(lanes);
  const size_t pixelBytes = sizeof(Lane);
  const size_t copyBytes = pixelBytes * repeat;
  const size_t vectorBytes = pixelBytes * laneCount;
  const size_t rowBytes = copyBytes * pixelCount;
  size_t written = 0;
  uint32_t p = 0;
  for (; p < pixelCount && written + std::max(copyBytes, vectorBytes) <= rowBytes; ++p) {
    Lane pixel;
    std::memcpy(&pixel, source + p * pixelBytes, pixelBytes);
    const auto copies = hn::BitCast(bytes, hn::Set(lanes, pixel));
    // Whole vectors of copies, then one more ending at the last copy,
    // overlapping the one before.
    size_t offset = 0;
    for (; offset + vectorBytes <= copyBytes; offset += vectorBytes) {
      hn::StoreU(copies, bytes, destination + written + offset);
    }
    if (offset < copyBytes) {
      const size_t last = copyBytes >= vectorBytes ? copyBytes - vectorBytes : 0;
      hn::StoreU(copies, bytes, destination + written + last);
    }
    written += copyBytes;
  }
  ReplicatePixels(destination + written, source + p * pixelBytes, pixelCount - p,
                  static_cast<int32_t>(pixelBytes), static_cast<int32_t>(repeat));
}

void ReplicatePixelsSimd(uint8_t* destination, const uint8_t* source, uint32_t pixelCount,
                         int32_t bytesPerPixel, int32_t repeat) {
  if (repeat <= 0) return;
  const uint32_t copies = static_cast<uint32_t>(repeat);
  switch (bytesPerPixel) {
    case 1:
      return ReplicateLanes<uint8_t>(destination, source, pixelCount, copies);
    case 2:
      return ReplicateLanes<uint16_t>(destination, source, pixelCount, copies);
    case 4:
      return ReplicateLanes<uint32_t>(destination, source, pixelCount, copies);
    case 8:
      return ReplicateLanes<uint64_t>(destination, source, pixelCount, copies);
    default:
      return ReplicatePixels(destination, source, pixelCount, bytesPerPixel, repeat);
  }
}

}  // namespace pzn::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
namespace pzn {

ReplicatePixelsFn* SimdReplicatePixels(SimdTarget target) {
  return PZN_CHOOSE_SIMD(target, &ReplicatePixels, ReplicatePixelsSimd);
}

}  // namespace pzn
#endif
