// Input pixel layout and the expansion of input rows whose pixels cover
// several dots.
#pragma once

#include <cstdint>

#include "engines/shared/instance.h"
#include "engines/shared/simd_target.h"

namespace pzn {

int32_t BytesPerPixel(int32_t inputFormat);
uint32_t InputPixelCount(const HalftoneInstance* instance, int32_t dotCount);
// Writes each of pixelCount pixels repeat times in a row: the plain code.
void ReplicatePixels(uint8_t* destination, const uint8_t* source, uint32_t pixelCount,
                     int32_t bytesPerPixel, int32_t repeat);
using ReplicatePixelsFn = void(uint8_t* destination, const uint8_t* source, uint32_t pixelCount,
                               int32_t bytesPerPixel, int32_t repeat);
// ReplicatePixels, or its SIMD twin for target, which writes the same bytes
// and nothing beyond them.
ReplicatePixelsFn* ReplicatePixelsFor(SimdTarget target);
#if PZN_SIMD
// The SIMD variant for target (input_expansion_simd.cpp).
ReplicatePixelsFn* SimdReplicatePixels(SimdTarget target);
#endif
// Returns the row to use: source itself when replicate is 1, else buffer,
// written with the instance's SIMD target.
const uint8_t* ExpandInputRow(const uint8_t* source, uint8_t* buffer,
                              const HalftoneInstance* instance, int32_t bytesPerPixel,
                              int32_t dotCount);

}  // namespace pzn
