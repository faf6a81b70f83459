// Input pixel sizes and the expansion of input rows into the replication
// buffers, so that the engines' dot loops see at most two dots per pixel.
#include "engines/shared/input_expansion.h"

#include <cstring>

#include "api/wrapping.h"

namespace pzn {

int32_t BytesPerPixel(int32_t inputFormat) {
  switch (inputFormat) {
    case 0:
      return 1;
    case 1:
    case 2:
    case 5:
      return 3;
    case 6:
      return 6;
    case 8:
      return 8;
    default:
      return 4;
  }
}

uint32_t InputPixelCount(const HalftoneInstance* instance, int32_t dotCount) {
  const uint32_t dotsPerPixel = static_cast<uint32_t>(WrapAdd(KernelPixelRepeat(instance), 1)) *
                                static_cast<uint32_t>(instance->replicate);
  // pixelRepeat -1 (two values per dot) never comes with replication; no
  // pixel is expanded then rather than dividing by zero.
  if (dotsPerPixel == 0) return 0;
  return static_cast<uint32_t>(dotCount) / dotsPerPixel;
}

void ReplicatePixels(uint8_t* destination, const uint8_t* source, uint32_t pixelCount,
                     int32_t bytesPerPixel, int32_t repeat) {
  const size_t pixelBytes = static_cast<size_t>(bytesPerPixel);
  for (uint32_t p = 0; p < pixelCount; ++p) {
    for (int32_t r = 0; r < repeat; ++r) {
      std::memcpy(destination, source, pixelBytes);
      destination += pixelBytes;
    }
    source += pixelBytes;
  }
}

ReplicatePixelsFn* ReplicatePixelsFor(SimdTarget target) {
#if PZN_SIMD
  return SimdReplicatePixels(target);
#else
  static_cast<void>(target);
  return &ReplicatePixels;
#endif
}

const uint8_t* ExpandInputRow(const uint8_t* source, uint8_t* buffer,
                              const HalftoneInstance* instance, int32_t bytesPerPixel,
                              int32_t dotCount) {
  if (instance->replicate == 1) return source;
  const int32_t pixelBytes =
      bytesPerPixel != 0 ? bytesPerPixel : BytesPerPixel(instance->params.inputFormat);
  const uint32_t wholePixels = InputPixelCount(instance, dotCount);
  // Chosen per row rather than once per instance: a switch on one byte,
  // against a row of copies.
  ReplicatePixelsFn* const replicate = ReplicatePixelsFor(instance->simdTarget);
  replicate(buffer, source, wholePixels, pixelBytes, instance->replicate);
  // A band that ends inside an input pixel reads that pixel for its last
  // dots, as it does without replication: the expanded row is completed with
  // copies of it, as many as those dots need, rather than left with whatever
  // an earlier band put there.
  const uint32_t dotsPerExpandedPixel =
      static_cast<uint32_t>(WrapAdd(KernelPixelRepeat(instance), 1));
  if (dotsPerExpandedPixel == 0) return buffer;
  const uint32_t expandedNeeded =
      (static_cast<uint32_t>(dotCount) + dotsPerExpandedPixel - 1) / dotsPerExpandedPixel;
  const uint32_t expandedWhole = wholePixels * static_cast<uint32_t>(instance->replicate);
  if (expandedNeeded > expandedWhole) {
    const size_t offset = static_cast<size_t>(pixelBytes);
    replicate(buffer + expandedWhole * offset, source + wholePixels * offset, 1, pixelBytes,
              static_cast<int32_t>(expandedNeeded - expandedWhole));
  }
  return buffer;
}

}  // namespace pzn
